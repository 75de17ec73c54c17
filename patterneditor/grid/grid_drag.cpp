// The mouse over the grid: a press moves the cursor and starts a selection
// (or, inside the selection, a drag of its block), moving with the button
// held extends it or carries the block, and the release ends the marking
// or drops the block: moved or copied, inserted, mixed or overwriting.
#include "patterneditor/grid/pattern_grid.h"

#include "model/selection/clipboard.h"
#include "model/song/module.h"
#include "patterneditor/grid/grid_checkpoint.h"
#include "patterneditor/menus/amplify_prompt.h"
#include "shell/usage_log.h"

#include <algorithm>
#include <string>

namespace {

// Bits of the buttons word: the left button, then the Shift, Control and Alt modifiers.
constexpr int32_t kLeftButton = 1;
constexpr int32_t kShiftBit = 8;
constexpr int32_t kControlBit = 16;
constexpr int32_t kAltBit = 32;

// Values sent to the usage log with kCmdMouse: marking, block drag, copy or move, and the drop
// mode.
constexpr int32_t kMouseSelects = 39;
constexpr int32_t kMouseDrags = 40;
constexpr int32_t kMouseCopy = 17;
constexpr int32_t kMouseMove = 18;
constexpr int32_t kMouseInsert = 19;
constexpr int32_t kMouseOverwrite = 20;
constexpr int32_t kMouseMix = 22;

void logMouse(int32_t value)
{
    logUsageAction(kCmdMouse, value);
}

// The cursor column of a pixel inside a cell.
int columnAt(const TesselColumnTable& table, int x)
{
    // Finds the last text position from 1 on whose pixel start is at or left of x, then the last
    // cursor column starting at or before that position; both loops rely on ascending tables.
    int place = 1;
    for (int p = 1; p < kCellTextLength; ++p)
        if (table.positions[size_t(p)] <= x)
            place = p;
    int column = 0;
    for (int c = 0; c < kColumnsPerChannel; ++c)
        if (kCursorColumnPosition[c] <= place)
            column = c;
    return column;
}

// Compares channel, row and subrow only, so a move within a single cell counts as staying put.
bool sameCell(const TesselGridPosition& a, const TesselGridPosition& b)
{
    return a.channel == b.channel && a.row == b.row && a.subrow == b.subrow;
}

} // namespace

// Shift and Alt become drag flags; Control is read separately as the copy switch.
uint8_t TesselPatternUI::dragKeys(int32_t buttons)
{
    return static_cast<uint8_t>(((buttons & kShiftBit) ? kDragShift : 0) | ((buttons & kAltBit) ? kDragAlt : 0));
}

// Maps a pixel through lines_, so it needs the lines rebuilt for the current view. Below the last
// line it takes the last line; a line outside the pattern gives its clamped row with subrow 0.
// Left of the grid gives channel -1, the row-number column. Past the last channel it clamps to it,
// and subrows after the first use their own column metrics. False above the grid or with nothing
// drawn.
bool TesselPatternUI::cellUnder(int x, int y, TesselGridPosition& cell) const
{
    const platform::Point origin = gridOrigin();
    const int gx = x - origin.x;
    const int gy = y - origin.y;
    if (lines_.empty() || view.rowHeight <= 0 || view.channelWidth <= 0 || gy < 0 || patternLength() <= 0)
        return false;
    const TesselGridLine& line = lines_[std::min<size_t>(size_t(gy / view.rowHeight), lines_.size() - 1)];
    cell.row = static_cast<int16_t>(std::clamp(line.row, 0, patternLength() - 1));
    cell.subrow = static_cast<int16_t>(line.row == cell.row ? line.subrow : 0);
    if (gx < 0) {
        cell.channel = -1;
        cell.column = 0;
        return true;
    }
    const int slot = gx / view.channelWidth;
    cell.channel = static_cast<int16_t>(std::min(view.firstChannel + slot, channels_ - 1));
    cell.column = static_cast<int16_t>(columnAt(cell.subrow > 0 ? metrics_.further : metrics_.own,
                                                gx - slot * view.channelWidth));
    return true;
}

// Within two rows of the bottom or one of the top, or a channel's width of
// the sides, the view moves on by one and the pointer back by as much.
void TesselPatternUI::scrollWhileDragging(int x, int y)
{
    // Line index of the pointer in the grid; the pointer is moved back after each scroll so it
    // stays over the same cell.
    const platform::Point origin = gridOrigin();
    const int line = view.rowHeight > 0 ? (y - origin.y) / view.rowHeight : 0;
    const int rows = visibleRowsForCursor();
    if (line >= rows - 2 && view.firstRow + rows - 1 < patternLength()) {
        ++view.firstRow;
        host_->movePointerBy(0, -view.rowHeight);
    } else if (y >= origin.y && line < 1 && view.firstRow > 0) {
        --view.firstRow;
        host_->movePointerBy(0, view.rowHeight);
    }
    const int gx = x - origin.x;
    // The right trigger is the last visible slot; the left one only the first half of the first
    // slot.
    if (channels_ > 1 && view.channelWidth > 0) {
        const int slot = gx / view.channelWidth;
        if (slot >= view.visibleChannels - 1 && view.firstChannel + view.visibleChannels - 1 < channels_) {
            ++view.firstChannel;
            host_->movePointerBy(-view.channelWidth, 0);
        } else if (gx >= 0 && gx < view.channelWidth / 2 && view.firstChannel > 0) {
            --view.firstChannel;
            host_->movePointerBy(view.channelWidth, 0);
        }
    }
    // Rebuilt so that the following cellUnder reads the scrolled view.
    rebuildLines();
}

// Three phases: a press, moves with the button held, and the release. Returns kLeftButton while
// the left button is down and 0 otherwise, including when there is no pattern.
int32_t TesselPatternUI::dragSelection(int x, int y, int32_t buttons, bool freshPress)
{
    const bool left = buttons & kLeftButton;
    // An open amplify prompt takes every mouse event.
    if (amplifyPromptOpen()) {
        prompt_->onMouse(x, y, buttons);
        return left ? kLeftButton : 0;
    }
    if (!pattern_)
        return 0;
    // Edge scrolling only on held moves after the press, while marking or carrying a block.
    if (left && pressed_ && !freshPress && (markingState == 1 || selection.dragging))
        scrollWhileDragging(x, y);
    TesselGridPosition cell;
    const bool found = cellUnder(x, y, cell);
    // While the button is held the cursor follows without scrolling the view.
    const auto cursorTo = [this](const TesselGridPosition& at) {
        view.cursorChannel = std::max<int16_t>(at.channel, 0);
        view.cursorColumn = at.column;
        view.cursorRow = at.row;
        view.cursorSubrow = at.subrow;
    };

    // A press, or a button found held without a recorded press; a press off the grid records
    // nothing.
    if (left && (freshPress || !pressed_)) {
        if (!found)
            return kLeftButton;
        pressed_ = true;
        pressCell_ = cell;
        // A press in the row-number column marks whole rows, with no cursor move or block drag.
        markingRows_ = cell.channel < 0;
        if (markingRows_) {
            // The row-number column marks whole rows over every channel.
            selection.begin(pattern_, {0, 0, cell.row, 0});
            selection.extendTo({static_cast<int16_t>(channels_ - 1), 8, cell.row, 0});
            markingState = 1;
            logMouse(kMouseSelects);
            host_->gridChanged();
            return kLeftButton;
        }
        cursorTo(cell);
        // Pressing a new cell outside the active selection drops it; inside it, the selection
        // stays.
        if (!(cell == dragAnchor)) {
            dragAnchor = cell;
            if (selection.active && !selection.contains(cell))
                selection.active = 0;
        }
        // A press inside the active selection carries its block instead of starting a new marking.
        if (selection.active && selection.contains(dragAnchor)) {
            selection.dragging = 1;
            logMouse(kMouseDrags);
            host_->dragChanged(true);
        } else {
            selection.begin(pattern_, dragAnchor);
            markingState = 1;
            logMouse(kMouseSelects);
        }
        host_->gridChanged();
        return kLeftButton;
    }

    // Held phase: a carried block moves the cursor to column 0 of the cell under the pointer; a
    // marking extends the selection.
    if (left) {
        if (!found)
            return kLeftButton;
        if (selection.dragging) {
            cursorTo({std::max<int16_t>(cell.channel, 0), 0, cell.row, cell.subrow});
            host_->dragChanged(true);
        } else if (markingState == 1) {
            if (markingRows_) {
                selection.extendTo({static_cast<int16_t>(channels_ - 1), 8, cell.row, cell.subrow});
            } else {
                cell.channel = std::max<int16_t>(cell.channel, 0);
                selection.extendTo(cell);
                cursorTo(cell);
            }
        }
        host_->gridChanged();
        return kLeftButton;
    }

    // Release without a recorded press is ignored.
    if (!pressed_)
        return 0;
    pressed_ = false;
    // A block released on its start cell is not dropped and the selection goes; a marking click on
    // one cell also clears it, but a single marked row stays.
    const bool samePlace = found && sameCell(cell, pressCell_);
    if (selection.dragging) {
        selection.dragging = 0;
        host_->dragChanged(false);
        if (samePlace)
            selection.active = 0;
        else
            dropBlock(dragKeys(buttons), (buttons & kControlBit) != 0);
    } else if (markingState == 1) {
        if (samePlace && !markingRows_)
            selection.active = 0;
        selection.marking = 0;
        markingState = 0;
    }
    markingRows_ = false;
    // The held phase moved the cursor without scrolling; the view catches up here.
    ensureCursorVisible();
    host_->gridChanged();
    return 0;
}

// The selection's block at the cursor.
void TesselPatternUI::dropBlock(uint8_t keys, bool copy)
{
    // Without Alt the block overwrites, or is inserted with Shift; with Alt it mixes, or with
    // Shift as well fills only gaps. The drop happens at column 0 of the cursor's row, and the
    // usage log records it only when the edit succeeds.
    const bool shift = keys & kDragShift;
    const bool alt = keys & kDragAlt;
    std::string message = copy ? "Mouse copy" : "Mouse move";
    message += alt ? (shift ? " (mix fields)." : " (mix).") : shift ? "  (insert)." : "  (overwrite).";
    const TesselGridPosition at{view.cursorChannel, 0, view.cursorRow, 0};
    const int mode = alt ? (shift ? kPasteFillGaps : kPasteMix) : kPasteOverwrite;
    if (!pattern_ || !edited(dropRegion(*editing_, *pattern_, selection, at, copy,
                                        {message.c_str(), shift && !alt, mode, 0})))
        return;
    logMouse(copy ? kMouseCopy : kMouseMove);
    logMouse(alt ? kMouseMix : shift ? kMouseInsert : kMouseOverwrite);
}
