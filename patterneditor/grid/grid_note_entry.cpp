// Note entry: notes at the note column, digits and letters in the other
// columns, each keystroke one edit of the editing layer (a run of typing in
// one cell joins one checkpoint); the cursor steps after an entry as the
// cursor increment says.
#include "patterneditor/grid/pattern_grid.h"

#include "editing/pattern_edits.h"
#include "pagekit/page_operations.h"
#include "model/song/module.h"
#include "patterneditor/menus/amplify_prompt.h"
#include "patterneditor/grid/grid_checkpoint.h"
#include "patterneditor/menus/edit_commands.h"
#include "platform/key_event.h"
#include "platform/status_text.h"
#include "shell/command_scheme.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace edit_commands;

// Limits for typed values: the highest note pitch, the pitch codes of a note cut and a note off,
// the caps of typed instrument and volume numbers, and the highest tick for a delayed live note.
constexpr int kLastNote = 119;
constexpr int kNoteCutPitch = 254;
constexpr int kNoteOffPitch = 255;
constexpr int kMaxInstrument = 99;
constexpr int kMaxVolume = 64;
constexpr int kLiveTicks = 15;

bool isDigit(int32_t c)
{
    return c >= '0' && c <= '9';
}

bool isPrintable(int32_t c)
{
    // Space, control characters and DEL count as unprintable.
    return c > ' ' && c < 127;
}

// The flow effects the timing lists read: '@' to 'C' and the loop SBx.
bool isTimingEffect(const TesselEffect& effect)
{
    // In ASCII the range '@' to 'C' covers '@', 'A', 'B' and 'C'. An S effect counts only with a
    // parameter from 0xB0 to 0xBF.
    return (effect.command >= '@' && effect.command <= 'C') ||
           (effect.command == 'S' && effect.parameter >= 0xB0 && effect.parameter <= 0xBF);
}

// A two-digit field typed digit by digit; an empty field (-1) counts from 0.
int typedValue(int value, int digit, bool firstDigit, int maximum)
{
    // Suppose the value is 37 and the digit is 5. A first digit gives 7 + 50 = 57, and a second
    // digit gives 30 + 5 = 35. A first digit of 7 on 12 with a maximum of 64 gives 72, capped to
    // 64.
    const int from = std::max(value, 0);
    const int typed = firstDigit ? from % 10 + 10 * digit : 10 * (from / 10) + digit;
    return std::min(typed, maximum);
}

} // namespace

bool TesselPatternUI::amplifyPromptOpen() const
{
    return prompt_ && prompt_->isShown();
}

void TesselPatternUI::closeAmplifyPrompt()
{
    if (prompt_)
        prompt_->close();
}

void TesselPatternUI::previewCell(const TesselSubrow& cell)
{
    // The key map (single track) never plays a preview.
    if (!isSingleTrack())
        editing_->previewCell(cell, view.cursorChannel);
}

void TesselPatternUI::enterNote(const TesselKeyEvent& key)
{
    // Key releases are ignored, as is any key when there is no pattern or it has no rows.
    if (!pattern_ || patternLength() <= 0 || key.keyUp)
        return;
    // While the amplify prompt is open it takes every key. On accept, the selection is amplified
    // by its percent, which is also kept in lastPercent.
    if (amplifyPromptOpen()) {
        if (prompt_->onKey(key) == TesselAmplifyPrompt::kAccepted) {
            lastPercent = prompt_->percent();
            edited(amplifyRegion(*editing_, *pattern_, selection, lastPercent));
        }
        return;
    }
    const uint8_t v = key.virtualKey;
    const bool shift = key.modifiers & kModShift;
    // Shift with a virtual key from 9 to 16 starts a selection at the cursor, unless one is
    // already being marked. State 2 records that Shift started it.
    if (shift && v >= 9 && v <= 16 && (markingState == 0 || !selection.active)) {
        selection.begin(pattern_, cursorPosition());
        markingState = 2;
    }
    // Alt+digit sets the cursor increment, and Shift adds 10, so Alt+Shift+3 gives 13. No edit or
    // cursor move follows.
    if ((key.modifiers & kModAlt) && !(key.modifiers & kModCtrl) && isDigit(key.character)) {
        view.cursorIncrement = key.character - '0' + (shift ? 10 : 0);
        platform::formatStatusText("Cursor Increment set to %d.", static_cast<int>(view.cursorIncrement));
        return;
    }

    // Each key counts up keystrokes_. If the edit below starts or joins a typing run,
    // typingRun_.keystroke equals this count, and typedCursor_ then records where the run may go
    // on.
    ++keystrokes_;
    // A cursor moved by the mouse or a page command ends the run of typing.
    if (!(typedCursor_ == cursorPosition()))
        typingRun_.pattern = -1;
    const TesselCommandScheme& scheme = defaultScheme();
    const int32_t noteId = scheme.findIdInContext(kNoteEntryContext, key, false);
    // The effect before the edit is kept so that a change to or from a timing effect can rebuild
    // the timing lists afterwards.
    const TesselEffect before = cellAtCursor().effect;
    const int channel = view.cursorChannel;
    const int row = view.cursorRow;
    const int subrow = view.cursorSubrow;
    bool done = false;
    // Handlers are tried in order, each only if the one before did not take the key: note column
    // entry, grid commands, cursor keys, then the other columns. A refused edit ends the key
    // without any of the follow-up below.
    if (view.cursorColumn == 0 &&
        typeAtCursor([&](TesselSubrow& cell) { done = enterNoteColumn(noteId, cell); }) == TesselTyped::kRefused)
        return;
    if (!done && executeEdit(scheme.findIdInContext(kGridContext, key, false)))
        done = true;
    if (!done && !moveByKey(key) &&
        typeAtCursor([&](TesselSubrow& cell) { enterInColumn(key, noteId, cell); }) == TesselTyped::kRefused)
        return;

    // While a selection is being marked, a Shift key extends it to the new cursor. A key without
    // Shift ends a marking that Shift started (state 2).
    if (markingState != 0 && selection.marking) {
        if (shift)
            selection.extendTo(cursorPosition());
        else if (markingState == 2)
            markingState = 0;
    }
    if (typingRun_.keystroke == keystrokes_)
        typedCursor_ = cursorPosition();
    // The saved channel and row are used here because the entry may have stepped the cursor.
    markCellDirty(channel, row);
    const TesselEffect after = cellOrBlank(channel, row, subrow).effect;
    if ((after.command != before.command || after.parameter != before.parameter) &&
        (isTimingEffect(before) || isTimingEffect(after)))
        rebuildTiming();
}

// Note column: a note key, NoteClear, NoteOff, NoteCut or NoteAudition.
// Runs inside the keystroke's edit. False for any other key.
bool TesselPatternUI::enterNoteColumn(int32_t noteId, TesselSubrow& cell)
{
    const int octave = host_->octave();
    TesselSubrow& last = view.lastEntered;
    // notePitch is negative for an id that is not a note key. A note above kLastNote consumes the
    // key without writing anything or stepping.
    if (const int note = notePitch(noteId, octave); note >= 0) {
        if (note > kLastNote)
            return true;
        // The pitch also goes to lastEntered so that Space can repeat it.
        cell.pitch = last.pitch = static_cast<int16_t>(note);
        if (view.copyInstrument)
            cell.instrument = last.instrument = static_cast<int16_t>(host_->currentInstrument());
        if (view.copyVolume) {
            // With the volume mark set, all three volume-column values come from the last entry.
            cell.volume = last.volume;
            cell.panning = last.panning;
            cell.depth = last.depth;
        }
        if (view.copyLetter)
            cell.effect.command = last.effect.command;
        if (view.copyParameter)
            cell.effect.parameter = last.effect.parameter;
        // Typed while the pattern follows playback: the note is delayed to
        // the tick it was typed at.
        const TesselPlayback& playback = editing_->playback();
        // Both the letter and parameter marks must be set. A tick from 1 to 15 replaces the effect
        // with S and 0xD0 + tick, so tick 3 gives SD3. Other ticks keep the copied effect.
        if (!isSingleTrack() && playback.followsPattern() && isPlayingState(playback.state()) && view.copyLetter &&
            view.copyParameter) {
            const int tick = playback.playingTick();
            if (tick >= 1 && tick <= kLiveTicks) {
                cell.effect.command = 'S';
                cell.effect.parameter = static_cast<int16_t>(0xD0 + tick);
            }
        }
        previewCell(cell);
        stepCursor();
        return true;
    }
    switch (noteId) {
    case kNoteClear:
        // Clearing empties the pitch and, following each copy mark, the instrument and volume
        // column. The effect is cleared only when both effect marks are set.
        cell.pitch = last.pitch = -1;
        if (view.copyInstrument)
            cell.instrument = 0;
        if (view.copyVolume)
            cell.volume = cell.panning = cell.depth = -1;
        if (view.copyLetter && view.copyParameter) {
            cell.effect.command = '.';
            cell.effect.parameter = 0;
        }
        break;
    case kNoteOff:
        // Note off and note cut clear the instrument and volume but leave panning, depth and the
        // effect.
        cell.pitch = kNoteOffPitch;
        cell.instrument = 0;
        cell.volume = -1;
        // Stopped, or playing with the pattern followed.
        if (!isPlayingState(editing_->playback().state()) || editing_->playback().followsPattern())
            previewCell(cell);
        break;
    case kNoteCut:
        cell.pitch = kNoteCutPitch;
        cell.instrument = 0;
        cell.volume = -1;
        previewCell(cell);
        break;
    case kNoteAudition:
        previewCell(cell);
        break;
    default:
        return false;
    }
    // Clear, off, cut and audition all step the cursor, just as a note does.
    stepCursor();
    return true;
}

// The columns after the note: octave digit, instrument, volume column,
// effect letter and parameter. Runs inside the keystroke's edit.
bool TesselPatternUI::enterInColumn(const TesselKeyEvent& key, int32_t noteId, TesselSubrow& cell)
{
    TesselSubrow& last = view.lastEntered;
    const int32_t c = key.character;
    const int column = view.cursorColumn;
    switch (column) {
    case 1:
        // Only a note takes an octave: not an empty cell, a note off or a cut.
        if (isDigit(c) && cell.pitch >= 0 && cell.pitch <= kLastNote) {
            cell.pitch = last.pitch = static_cast<int16_t>(cell.pitch % 12 + 12 * (c - '0'));
            stepCursor();
            return true;
        }
        return false;
    case 2:
    case 3:
        // With labels shown, an unmodified printable key that is neither NoteClear nor NoteMask
        // types into the label.
        if (view.instrumentLabels && key.modifiers == 0 && noteId != kNoteClear && noteId != kNoteMask &&
            isPrintable(key.printable ? key.printable : c))
            return enterInstrumentLabel(key, cell);
        return enterDigits(key, noteId, cell);
    case 4:
    case 5:
        return enterDigits(key, noteId, cell);
    case 6:
        // Clear sets '.', and the mask toggles copyLetter without stepping. Lower-case letters are
        // stored in upper case, and digits and '@' are stored as typed.
        if (noteId == kNoteClear) {
            cell.effect.command = last.effect.command = '.';
        } else if (noteId == kNoteMask) {
            view.copyLetter = !view.copyLetter;
            return true;
        } else if (key.modifiers & (kModAlt | kModCtrl)) {
            return false;
        } else if (c >= 'a' && c <= 'z') {
            cell.effect.command = last.effect.command = static_cast<char>(c - 'a' + 'A');
        } else if (isDigit(c) || c == '@') {
            cell.effect.command = last.effect.command = static_cast<char>(c);
        } else {
            return false;
        }
        stepCursor();
        return true;
    case 7:
    case 8: {
        // Clearing or masking the parameter does not step the cursor.
        if (noteId == kNoteClear) {
            cell.effect.parameter = last.effect.parameter = 0;
            return true;
        }
        if (noteId == kNoteMask) {
            view.copyParameter = !view.copyParameter;
            return true;
        }
        if (key.modifiers & (kModAlt | kModCtrl))
            return false;
        int digit = -1;
        if (isDigit(c))
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return false;
        // Column 7 sets the high hex digit and column 8 the low one. On 0x3A, a 5 gives 0x5A in
        // column 7 and 0x35 in column 8. The cursor moves between the two columns and steps to the
        // next row only after the low digit.
        const int p = cell.effect.parameter & 0xFF;
        cell.effect.parameter = last.effect.parameter =
            static_cast<int16_t>(column == 7 ? p % 16 + 16 * digit : 16 * (p / 16) + digit);
        view.cursorColumn = static_cast<int16_t>(column == 7 ? 8 : 7);
        if (column == 8)
            stepCursor();
        return true;
    }
    default:
        return false;
    }
}

// Instrument and volume-column digits, NoteClear and NoteMask there.
bool TesselPatternUI::enterDigits(const TesselKeyEvent& key, int32_t noteId, TesselSubrow& cell)
{
    // Columns 2-3 hold the instrument. In columns 4-5 the volume mode picks panning, depth or else
    // volume, both in the cell and in lastEntered.
    const bool instrument = view.cursorColumn <= 3;
    TesselSubrow& last = view.lastEntered;
    int16_t* field = &cell.instrument;
    int16_t* lastField = &last.instrument;
    if (!instrument) {
        field = view.volumeMode == kShowPanning ? &cell.panning : view.volumeMode == kShowDepth ? &cell.depth
                                                                                                : &cell.volume;
        lastField = view.volumeMode == kShowPanning ? &last.panning : view.volumeMode == kShowDepth ? &last.depth
                                                                                                     : &last.volume;
    }
    if (noteId == kNoteClear) {
        *field = *lastField = static_cast<int16_t>(instrument ? 0 : -1);
        if (instrument)
            host_->setCurrentInstrument(0);
        return true;
    }
    if (noteId == kNoteMask) {
        uint8_t& mark = instrument ? view.copyInstrument : view.copyVolume;
        mark = !mark;
        return true;
    }
    if (!isDigit(key.character) || (key.modifiers & (kModAlt | kModCtrl)))
        return false;
    // A first digit (column 2 or 4) moves the cursor to the second. A second digit moves it back
    // to the first and then steps, so the next row starts at its first digit.
    const bool firstDigit = view.cursorColumn == 2 || view.cursorColumn == 4;
    *field = *lastField =
        static_cast<int16_t>(typedValue(*field, key.character - '0', firstDigit, instrument ? kMaxInstrument : kMaxVolume));
    if (instrument)
        host_->setCurrentInstrument(cell.instrument);
    if (firstDigit) {
        ++view.cursorColumn;
    } else {
        --view.cursorColumn;
        stepCursor();
    }
    return true;
}

// Labels shown: the typed character replaces its place of the cell's label
// and the instrument whose label matches best (or the number the text
// reads as) becomes the cell's.
bool TesselPatternUI::enterInstrumentLabel(const TesselKeyEvent& key, TesselSubrow& cell)
{
    // The text starts as "00". For an instrument from 1 to 99 it takes the first two characters of
    // the label, or the two-digit number when the label is empty (7 gives "07"). A one-character
    // label keeps '0' in second place.
    char typed[3] = {'0', '0', 0};
    const int current = cell.instrument;
    if (current >= 1 && current <= kMaxInstrument) {
        const char* label = song_.instruments[static_cast<size_t>(current - 1)].label;
        if (label[0])
            typed[0] = label[0];
        if (label[0] && label[1])
            typed[1] = label[1];
        else if (!label[0])
            std::snprintf(typed, sizeof typed, "%.2d", current);
    }
    // Place 0 is the first label character and place 1 the second.
    const int place = view.cursorColumn - 2;
    typed[place] = static_cast<char>(key.printable ? key.printable : key.character);
    const int found = matchInstrument(song_.instruments, typed, place);
    // With no match, the key is consumed and nothing changes. Only the text "00" lets a result
    // that is not positive reach the cell.
    if (found <= 0 && std::string_view(typed) != "00")
        return true;
    cell.instrument = view.lastEntered.instrument = static_cast<int16_t>(found);
    host_->setCurrentInstrument(found);
    if (place == 0) {
        ++view.cursorColumn;
    } else {
        --view.cursorColumn;
        stepCursor();
    }
    return true;
}
