/*
 * Builds the per-channel views that region operations work through. Row and subrow spans decide
 * which cells belong to the region. rowList and cellList return pointers to rows or cells,
 * creating them when missing, while rowCopies reads without creating anything. tidyChannel removes
 * what operations left empty, and lastCellFrom walks subrow counts from any position.
 */
#include "model/selection/selection_cells.h"

#include <algorithm>

namespace region {

RowSpan rowSpan(const TesselSelection& region, int length)
{
    // Clamped but not normalised: rows 5..200 of a 64-row track give 5..63, and a region lying
    // outside leaves last below first.
    return {std::max<int>(region.start.row, 0), std::min<int>(region.end.row, length - 1)};
}

TesselSpeedAtRow speedIn(const TesselSelection& region, const TesselPattern& pattern)
{
    // An empty function stands for no per-row speed.
    if (!region.speeds)
        return {};
    // The lambda captures both by reference, so it is usable only while the region and the pattern
    // still exist.
    return [&region, &pattern](int row) { return region.speeds(pattern, row); };
}

SubrowSpan subrowSpan(const TesselSelection& region, int row)
{
    // Only the start row begins at the start subrow, and only the end row stops at the end subrow.
    // Rows between cover every shown line: rows 4..6 with start subrow 2 give 2.., 0..last shown,
    // then ..end subrow.
    const int first = row == region.start.row ? std::max<int>(region.start.subrow, 0) : 0;
    const int last = row == region.end.row ? std::min<int>(region.end.subrow, kMaxSubrows - 1)
                                           : region.subrowCount(row) - 1;
    return {first, last};
}

int cellCount(const TesselSelection& region, int length)
{
    int count = 0;
    const RowSpan span = rowSpan(region, length);
    for (int r = span.first; r <= span.last; ++r) {
        const SubrowSpan subrows = subrowSpan(region, r);
        // The max with 0 keeps an inverted subrow span from subtracting cells.
        count += std::max(subrows.last - subrows.first + 1, 0);
    }
    return count;
}

std::vector<TesselRow*> rowList(const TesselSelection& region, TesselTrack& track)
{
    std::vector<TesselRow*> rows;
    const RowSpan span = rowSpan(region, track.length());
    for (int r = span.first; r <= span.last; ++r)
        rows.push_back(&track.getRow(r));
    return rows;
}

std::vector<TesselRow> rowCopies(const TesselSelection& region, int channel)
{
    const TesselTrack* track = region.pattern()->tracks.trackAt(channel);
    // A missing track is one the pattern would make with its own length.
    const RowSpan span = rowSpan(region, track ? track->length() : region.pattern()->length());
    std::vector<TesselRow> rows;
    rows.reserve(static_cast<size_t>(std::max(span.count(), 0)));
    for (int r = span.first; r <= span.last; ++r)
        rows.emplace_back(track ? track->rowOrBlank(r) : TesselRow::blank());
    return rows;
}

CellList cellList(const TesselSelection& region, TesselTrack& track)
{
    CellList list;
    const RowSpan span = rowSpan(region, track.length());
    for (int r = span.first; r <= span.last; ++r) {
        TesselRow& row = track.getRow(r);
        const SubrowSpan subrows = subrowSpan(region, r);
        for (int j = subrows.first; j <= subrows.last; ++j) {
            list.cells.push_back(&row.subrowAt(j));
            list.positions.push_back({r, j});
        }
    }
    return list;
}

void tidyChannel(TesselTrack& track, RowSpan rows)
{
    // Subrows are pruned first, so a row left with nothing can then be freed as an empty row.
    for (int r = rows.first; r <= rows.last; ++r)
        track.getRow(r).pruneSubrows();
    track.freeEmptyRows();
}

TesselCellPosition lastCellFrom(const TesselSpeedAtRow& speed, int length, TesselCellPosition from, int count)
{
    TesselCellPosition last = from;
    // The walk stops when count runs out or at the track's end. From {3,1} with 2 lines per row
    // and count 3, it visits {3,1}, {4,0} and {4,1}, and returns {4,1}.
    for (int r = std::max(from.row, 0); count > 0 && r < length; ++r)
        for (int j = (r == from.row ? from.subrow : 0); j < subrowsShown(speed, r) && count > 0; ++j, --count)
            last = {r, j};
    return last;
}

} // namespace region
