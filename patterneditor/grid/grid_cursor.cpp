// The grid's cursor: clamping, carrying columns into channels, stepping
// after an entry, scrolling to keep it in view, and the cells and timing
// entries it reads.
#include "patterneditor/grid/pattern_grid.h"

#include "editing/song_editing.h"
#include "engine/timing/playlist.h"
#include "model/song/blanks.h"
#include "model/song/module.h"

#include <algorithm>
#include <cmath>

namespace {

// Highest column index inside one channel; ensureCursorVisible carries any column past it into the
// next channel.
constexpr int kLastColumn = kColumnsPerChannel - 1;
// Wheel distances beyond this many rows move no further: a pattern has 256.
constexpr float kMaxWheelRows = 1024.0f;

// Integer division rounded toward minus infinity for a positive b, so a negative column carries
// into the channel before it: with b = 5, floorDiv(-1, 5) = -(5 / 5) = -1, where plain -1 / 5
// would give 0.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// Returns the stored subrow, or the shared blank one when there is no pattern, the channel or row
// is out of range, or the track, row or subrow is absent, so callers can read fields without
// checking.
const TesselSubrow& TesselPatternUI::cellOrBlank(int channel, int row, int subrow) const
{
    if (!pattern_ || channel < 0 || channel >= kChannels || row < 0 || row >= patternLength())
        return blankSubrow();
    const TesselTrack* track = pattern_->tracks.trackAt(channel);
    const TesselRow* found = track ? track->rowAt(row) : nullptr;
    const TesselSubrow* cell = found ? found->findSubrow(subrow) : nullptr;
    return cell ? *cell : blankSubrow();
}

const TesselSubrow& TesselPatternUI::cellAtCursor() const
{
    return cellOrBlank(view.cursorChannel, view.cursorRow, view.cursorSubrow);
}

// Searches this pattern's timing list from playback in order and returns the first entry for the
// row; null without a pattern, a list or a matching entry.
const TesselPlaylistEntry* TesselPatternUI::findTimingEntry(int row) const
{
    if (!pattern_)
        return nullptr;
    const TesselPlaylist* list = editing_->playback().patternTiming(pattern_->index);
    if (!list)
        return nullptr;
    for (int32_t i = 0; i < list->count; ++i)
        if (list->entries()[i].row == row)
            return &list->entries()[i];
    return nullptr;
}

// Rows without a timing entry fall back to the song's resolution.
int TesselPatternUI::speedAtRow(int row) const
{
    const TesselPlaylistEntry* entry = findTimingEntry(row);
    return subrowCountFromSpeed((entry ? entry->speed : song_.resolution) + 0.1);
}

// Unlike speedAtRow, a row with no timing entry gives the cursor a single subrow.
int TesselPatternUI::cursorSubrows(int row) const
{
    const TesselPlaylistEntry* entry = findTimingEntry(row);
    return entry ? subrowCountFromSpeed(entry->speed + 0.1) : 1;
}

// A covering panel hides its height in rows plus one more: 30 visible rows, 100 pixels covered and
// 16-pixel rows leave 30 - 6 - 1 = 23.
int TesselPatternUI::visibleRowsForCursor() const
{
    const int covered = host_->coveringPanelHeight();
    if (covered <= 0 || view.rowHeight <= 0)
        return view.visibleRows;
    return view.visibleRows - covered / view.rowHeight - 1;
}

// Keeps firstChannel in 0..channels_ - visible + 1, with zero visible channels counted as one; 8
// channels with 4 visible allow 0..5.
void TesselPatternUI::clampFirstChannel()
{
    const int visible = std::max(view.visibleChannels, 1);
    view.firstChannel = std::clamp(view.firstChannel, 0, std::max(0, channels_ - visible + 1));
}

// Normalises the cursor (row into the pattern, subrow into a neighbouring row, column into a
// channel, channel into range), scrolls both axes to show it, rebuilds the lines and returns the
// first row. Length is at least 1, so an empty pattern leaves the cursor on row 0.
int TesselPatternUI::ensureCursorVisible()
{
    TesselPatternView& v = view;
    const int length = std::max(patternLength(), 1);
    int channel = v.cursorChannel;
    int column = v.cursorColumn;
    int row = v.cursorRow;
    int subrow = v.cursorSubrow;

    // A row clamped at either end also resets its subrow.
    if (row < 0) {
        row = 0;
        subrow = 0;
    } else if (row >= length) {
        row = length - 1;
        subrow = 0;
    }
    // A subrow off either end moves at most one row: subrow -1 on row 5 becomes row 4's last
    // subrow, while row 0 stays at subrow 0 and the last row stops at its last subrow.
    if (subrow < 0) {
        if (row > 0) {
            --row;
            subrow = cursorSubrows(row) - 1;
        } else {
            subrow = 0;
        }
    } else if (subrow >= cursorSubrows(row)) {
        if (row < length - 1) {
            ++row;
            subrow = 0;
        } else {
            subrow = cursorSubrows(row) - 1;
        }
    }

    // Column -1 carries -1 into the channel and lands on kLastColumn of the channel before;
    // kColumnsPerChannel + 2 carries 1 and leaves column 2.
    if (column < 0 || column > kLastColumn) {
        const int carry = floorDiv(column, kColumnsPerChannel);
        channel += carry;
        column -= carry * kColumnsPerChannel;
    }
    const int visible = std::max(v.visibleChannels, 1);
    // Past the left edge the cursor goes to the first column; past the right to the last column,
    // with firstChannel possibly negative until clampFirstChannel.
    if (channel < 0) {
        channel = 0;
        column = 0;
        v.firstChannel = 0;
    } else if (channel >= channels_) {
        channel = channels_ - 1;
        column = kLastColumn;
        v.firstChannel = channels_ - visible;
    }
    // The cursor is kept out of the last visible slot: first 0, 4 visible and channel 3 give
    // firstChannel 3 - 4 + 2 = 1.
    if (channels_ > 1) {
        if (channel < v.firstChannel)
            v.firstChannel = channel;
        else if (channel >= v.firstChannel + visible - 1)
            v.firstChannel = channel - visible + 2;
    }
    // With more visible channels than there are, the steps above go negative.
    clampFirstChannel();

    // The values are narrowed only after clamping, so they fit the 16-bit fields.
    v.cursorChannel = static_cast<int16_t>(channel);
    v.cursorColumn = static_cast<int16_t>(column);
    v.cursorRow = static_cast<int16_t>(row);
    v.cursorSubrow = static_cast<int16_t>(subrow);

    // Scrolls as little as needed to keep row + subrow at most on line h - 2: h 20, row 30,
    // firstRow 0 give 0 + 18 < 30, so firstRow becomes 12. Centred mode holds the cursor mid-view,
    // except while the mouse selects, when the view stays put.
    if (!v.centralised) {
        const int h = visibleRowsForCursor();
        if (row < v.firstRow)
            v.firstRow = row;
        if (v.firstRow + h - 2 < row + subrow)
            v.firstRow = row + subrow - h + 2;
        v.firstRow = std::max(v.firstRow, 0);
    } else if (!isMouseSelecting()) {
        // Rows above the pattern show empty (or the song rows before it).
        v.firstRow = row - v.visibleRows / 2;
    }
    // lines_ must follow the new first row and channel, as cellUnder maps pixels through it.
    rebuildLines();
    return v.firstRow;
}

// -1 leaves that coordinate as it is; columnIndex counts columns across channels, so 2 *
// kColumnsPerChannel + 1 gives channel 2, column 1. The clamps only keep the 16-bit fields in
// range; ensureCursorVisible does the real clamping.
void TesselPatternUI::moveCursorTo(int columnIndex, int row)
{
    if (columnIndex != -1) {
        const int channel = floorDiv(columnIndex, kColumnsPerChannel);
        view.cursorChannel = static_cast<int16_t>(std::clamp(channel, -1, kChannels));
        view.cursorColumn = static_cast<int16_t>(columnIndex - channel * kColumnsPerChannel);
    }
    if (row != -1)
        view.cursorRow = static_cast<int16_t>(std::clamp(row, -1, kRowsCap));
    ensureCursorVisible();
}

// Relative move; the column offset carries into the channel through floorDiv, so a negative offset
// borrows from the channel before.
void TesselPatternUI::moveCursorBy(int columns, int rows)
{
    // Carried here so that the 16-bit fields never overflow.
    const int column = view.cursorColumn + std::clamp(columns, -kColumnsPerChannel * 65, kColumnsPerChannel * 65);
    const int channel = view.cursorChannel + floorDiv(column, kColumnsPerChannel);
    view.cursorChannel = static_cast<int16_t>(std::clamp(channel, -1, kChannels));
    view.cursorColumn = static_cast<int16_t>(column - floorDiv(column, kColumnsPerChannel) * kColumnsPerChannel);
    // The row offset is limited to ±1024 before being added, then clamped to -1..kRowsCap.
    view.cursorRow = static_cast<int16_t>(std::clamp(view.cursorRow + std::clamp(rows, -1024, 1024), -1, kRowsCap));
    ensureCursorVisible();
}

// Skipped while playback runs and the host follows it. A positive increment moves down only when
// the whole step stays inside the pattern: length 64, step 4, row 60 stays at 60. Zero moves one
// channel right; a negative increment leaves the cursor where it is.
void TesselPatternUI::stepCursor()
{
    if (isPlayingState(editing_->playback().state()) && host_->followsPlayback())
        return;
    const int n = view.cursorIncrement;
    if (n > 0) {
        if (view.cursorRow < patternLength() - n)
            view.cursorRow = static_cast<int16_t>(view.cursorRow + n);
    } else if (n == 0) {
        view.cursorChannel = static_cast<int16_t>(view.cursorChannel + 1);
    }
    ensureCursorVisible();
}

// Positive distance scrolls up. NaN is ignored and the value truncates toward zero, so under one
// row does nothing. The cursor is kept within [first, first + h - 2], moving with the view in
// centred mode: first 10, distance 3 and h 20 give first 7 and bottom 25, so a cursor on 30 goes
// to 25.
void TesselPatternUI::scrollRows(int /*x*/, int /*y*/, float distance)
{
    if (std::isnan(distance))
        return;
    const int steps = static_cast<int>(std::clamp(distance, -kMaxWheelRows, kMaxWheelRows));
    const int first = view.firstRow - steps;
    if (first == view.firstRow)
        return;
    view.firstRow = first;
    int row = view.cursorRow;
    if (view.centralised)
        row -= steps;
    // Inside the rows that ensureCursorVisible leaves alone, so that the
    // view keeps the distance it was moved by.
    const int bottom = first + std::max(visibleRowsForCursor() - 2, 0);
    row = std::clamp(row, first, bottom);
    view.cursorRow = static_cast<int16_t>(std::clamp(row, -1, kRowsCap));
    ensureCursorVisible();
}
