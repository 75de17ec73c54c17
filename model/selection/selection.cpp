// The region record: setting its corners and fitting it to its pattern.
#include "model/selection/selection.h"

#include "model/selection/selection_cells.h"
#include "model/song/pattern.h"

#include <utility>

void TesselSelection::setStart(TesselGridPosition position)
{
    start = position;
    normalise();
}

void TesselSelection::setEnd(TesselGridPosition position)
{
    end = position;
    normalise();
}

void TesselSelection::extendTo(TesselGridPosition position)
{
    // Only an active region is re-cornered from the anchor; an inactive one ignores the position,
    // and normalise just resets its columns.
    if (active) {
        start = anchor;
        end = position;
    }
    normalise();
}

void TesselSelection::begin(const TesselPattern* regionPattern, TesselGridPosition position)
{
    setPattern(regionPattern);
    active = 1;
    marking = 1;
    // The anchor is the fixed corner that later extendTo calls reopen the region from.
    anchor = start = end = position;
    normalise();
}

void TesselSelection::begin(TesselPattern* regionPattern, TesselGridPosition position)
{
    begin(static_cast<const TesselPattern*>(regionPattern), position);
    // The const overload clears cells_ through setPattern, so the writable pointer can only be set
    // afterwards.
    cells_ = regionPattern;
}

void TesselSelection::select(TesselPattern* regionPattern, TesselGridPosition from, TesselGridPosition to)
{
    select(static_cast<const TesselPattern*>(regionPattern), from, to);
    cells_ = regionPattern;
}

void TesselSelection::select(const TesselPattern* regionPattern, TesselGridPosition from, TesselGridPosition to)
{
    setPattern(regionPattern);
    active = 1;
    marking = 0;
    start = from;
    end = to;
    normalise();
}

int TesselSelection::normalise()
{
    // Columns always span the whole channel, even when the region is inactive or has no pattern.
    start.column = 0;
    end.column = kColumnsPerChannel - 1;
    if (!active || !pattern_)
        return start.channel;
    const int length = pattern_->length();
    // A region with nothing inside is made inactive rather than clamped: for example, rows 70..80
    // of a 64-row pattern.
    if (end.row < 0 || start.row >= length || start.channel > kLastChannel || end.channel < 0) {
        active = 0;
        return start.channel;
    }
    // Partly outside rows are clamped instead: rows -3..100 of a 64-row pattern become 0..63.
    end.row = static_cast<int16_t>(std::min<int>(end.row, length - 1));
    start.row = std::max<int16_t>(start.row, 0);
    // A region drawn upwards: the rows change places before the end subrow
    // is taken, so that it ends on the last subrow of its real last row.
    if (end.row < start.row)
        std::swap(start.row, end.row);
    start.subrow = 0;
    // The end subrow becomes the last shown line of the end row: a row showing 6 lines ends the
    // region on subrow 5.
    end.subrow = static_cast<int16_t>(subrowCount(end.row) - 1);
    start.channel = std::max<int16_t>(start.channel, 0);
    end.channel = std::min<int16_t>(end.channel, kLastChannel);
    if (end.channel < start.channel)
        std::swap(start.channel, end.channel);
    return start.channel;
}

bool TesselSelection::contains(TesselGridPosition p) const
{
    const auto place = [](int16_t a, int16_t b) { return std::pair<int16_t, int16_t>(a, b); };
    // Pairs compare lexicographically: (channel, column) against the corners, then (row, subrow).
    // After normalise the columns run 0..8, so the first test is in effect a channel range.
    return active && place(start.channel, start.column) <= place(p.channel, p.column) &&
           place(p.channel, p.column) <= place(end.channel, end.column) &&
           place(start.row, start.subrow) <= place(p.row, p.subrow) &&
           place(p.row, p.subrow) <= place(end.row, end.subrow);
}

bool TesselSelection::spansAllChannels() const
{
    // True only when the width covers every channel.
    return active && end.channel - start.channel + 1 == kChannels;
}

int TesselSelection::subrowCount(int row) const
{
    // Without a pattern, every row counts as one line.
    return pattern_ ? subrowsShown(region::speedIn(*this, *pattern_), row) : 1;
}
