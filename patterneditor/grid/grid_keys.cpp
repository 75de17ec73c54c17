// The grid's named keys: cursor moves, row inserts and deletes, and the
// repeat of the last entry with Space.
#include "patterneditor/grid/pattern_grid.h"

#include "editing/pattern_edits.h"
#include "model/song/module.h"
#include "patterneditor/grid/grid_checkpoint.h"
#include "platform/key_event.h"

#include <algorithm>

namespace {

// Index of a channel's last column; End moves the cursor to it before it moves across channels or
// rows.
constexpr int kLastColumn = kColumnsPerChannel - 1;

} // namespace

// False when the key is none of the table's.
bool TesselPatternUI::moveByKey(const TesselKeyEvent& key)
{
    const uint8_t mods = key.modifiers;
    const bool shift = mods & kModShift;
    const bool alt = mods & kModAlt;
    const bool control = mods & kModCtrl;
    TesselPatternView& v = view;
    const int length = patternLength();
    const TesselTrack* track = pattern_->tracks.trackAt(v.cursorChannel);
    const int trackRows = track ? track->length() : length;
    // Ctrl without Alt makes a delete do nothing. Any other insert or delete goes to
    // changePatternRows at the cursor's channel, row and subrow, with the delete, Alt and Shift
    // flags, and its result goes to edited.
    const auto rowChange = [&](bool deleting) {
        if (deleting && !alt && control)
            return;
        const TesselRowChange change{v.cursorChannel, {v.cursorRow, v.cursorSubrow}, deleting, alt, shift};
        edited(changePatternRows(*editing_, *pattern_, change));
    };

    switch (key.virtualKey) {
    // Backspace moves the cursor up one row and then deletes at that row. On row 0 nothing
    // changes, but the key still counts as handled.
    case kVkBack:
        if (v.cursorRow > 0) {
            --v.cursorRow;
            ensureCursorVisible();
            rowChange(true);
        }
        return true;
    case kVkDelete:
        rowChange(true);
        return true;
    case kVkInsert:
        rowChange(false);
        return true;
    case kVkTab:
        // Shift+Tab goes to the channel's first column, or to the previous channel when already
        // there. Plain Tab goes to the next channel's first column. Tab with any other modifier
        // only scrolls the cursor into view.
        if (shift) {
            if (v.cursorColumn > 0)
                v.cursorColumn = 0;
            else
                --v.cursorChannel;
        } else if (mods == 0) {
            ++v.cursorChannel;
            v.cursorColumn = 0;
        }
        ensureCursorVisible();
        return true;
    case kVkSpace:
        typeAtCursor([&](TesselSubrow& cell) { repeatLastEntry(cell); });
        return true;
    // Each press of End goes one stage further: to the channel's last column, then to the last
    // column of the last channel, then to the track's last row. Ctrl+End moves one row down
    // instead.
    case kVkEnd:
        if (control)
            moveCursorBy(0, 1);
        else if (v.cursorColumn < kLastColumn)
            moveCursorTo(v.cursorChannel * kColumnsPerChannel + kLastColumn, -1);
        else if (v.cursorChannel < channels_ - 1)
            moveCursorTo((channels_ - 1) * kColumnsPerChannel + kLastColumn, -1);
        else
            moveCursorTo(-1, trackRows - 1);
        return true;
    // Home mirrors End: first the channel's first column, then channel 0, then row 0. Ctrl+Home
    // moves one row up.
    case kVkHome:
        if (control)
            moveCursorBy(0, -1);
        else if (v.cursorColumn > 0)
            moveCursorTo(v.cursorChannel * kColumnsPerChannel, -1);
        else if (v.cursorChannel > 0)
            moveCursorTo(0, -1);
        else
            moveCursorTo(-1, 0);
        return true;
    case kVkLeft:
    case kVkRight: {
        const int step = key.virtualKey == kVkLeft ? -1 : 1;
        // With Shift or Alt, Left and Right move by a whole channel and keep the column.
        if (shift || alt) {
            v.cursorChannel = static_cast<int16_t>(v.cursorChannel + step);
            ensureCursorVisible();
        } else {
            moveCursorBy(step, 0);
        }
        return true;
    }
    case kVkUp:
    case kVkDown: {
        // Rows move by the cursor increment, but at least one, so an increment of 0 still steps 1.
        // Alt always steps a single row.
        const int rows = alt ? 1 : std::max<int>(v.cursorIncrement, 1);
        moveCursorBy(0, key.virtualKey == kVkUp ? -rows : rows);
        return true;
    }
    case kVkPageUp:
    case kVkPageDown: {
        const bool up = key.virtualKey == kVkPageUp;
        // Alt scrolls the view by one row and leaves the cursor alone. Downward it stops once
        // firstRow reaches trackRows - visibleRows, so with 64 rows and 32 visible it stops at 32.
        if (alt) {
            if (up)
                v.firstRow = std::max(v.firstRow - 1, 0);
            else if (v.firstRow < trackRows - v.visibleRows)
                ++v.firstRow;
            rebuildLines();
            return true;
        }
        // PageUp and PageDown move by the major step, at least 1. PageUp from the last row moves
        // one row fewer: with a step of 16 on a 64-row track, row 63 goes to 48.
        int rows = std::max<int>(v.majorStep, 1);
        if (up && v.cursorRow == trackRows - 1)
            rows = std::max(rows - 1, 1);
        moveCursorBy(0, up ? -rows : rows);
        return true;
    }
    default:
        // Unlisted keys return false, so the caller can hand them to column entry.
        return false;
    }
}

// Space: the last entry again in the cursor's field.
void TesselPatternUI::repeatLastEntry(TesselSubrow& cell)
{
    const TesselSubrow& last = view.lastEntered;
    // Columns 0-1 are the note, 2-3 the instrument, 4-5 the volume column, 6 the effect letter,
    // and anything higher the parameter.
    switch (view.cursorColumn) {
    case 0:
    case 1:
        // The pitch is always copied. Instrument, volume and letter are copied only when their
        // copy mark is set and the cell's own field is empty (0, negative or '.').
        cell.pitch = last.pitch;
        if (view.copyInstrument && cell.instrument == 0)
            cell.instrument = last.instrument;
        if (view.copyVolume && cell.volume < 0)
            cell.volume = last.volume;
        if (view.copyLetter && cell.effect.command == '.')
            cell.effect.command = last.effect.command;
        break;
    case 2:
    case 3:
        cell.instrument = last.instrument;
        break;
    case 4:
    case 5:
        // All three volume-column values are copied, whichever of them the volume mode shows.
        cell.volume = last.volume;
        cell.panning = last.panning;
        cell.depth = last.depth;
        break;
    case 6:
        cell.effect.command = last.effect.command;
        break;
    default:
        cell.effect.parameter = last.effect.parameter;
        break;
    }
    // On a field's second digit the cursor goes back to its first.
    if (view.cursorColumn == 1 || view.cursorColumn == 3 || view.cursorColumn == 5 || view.cursorColumn == 8)
        --view.cursorColumn;
    // The cell is marked dirty so its cached text is formatted again, and then the cursor steps as
    // after any entry.
    markCellDirty(view.cursorChannel, view.cursorRow);
    stepCursor();
}
