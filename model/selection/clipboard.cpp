/*
 * The pattern editor's clipboard. copyFrom takes a region's rows into the clipboard's own pattern
 * and points the stored region at that pattern, so pasteInto can later replay the same region onto
 * any target.
 */
#include "model/selection/clipboard.h"

#include <utility>

void TesselClipboard::copyFrom(const TesselSelection& region)
{
    if (!region.active || !region.pattern())
        return;
    selection = region;
    // From here the stored region reads the clipboard's rows, not the source's.
    selection.setPattern(&pattern);
    // The copy keeps the source's number, so subrow counts looked up by
    // pattern stay those of the rows it came from.
    pattern.index = region.pattern()->index;
    // The rows are copied at region.start, so they keep their own channel and row positions.
    region.copyRowsTo(pattern, region.start, false, kPasteOverwrite);
    majorStep = region.pattern()->majorStep;
    minorStep = region.pattern()->minorStep;
}

TesselGridPosition TesselClipboard::pasteInto(TesselPattern& target, TesselGridPosition cursor, bool insert,
                                              int mode) const
{
    if (isEmpty())
        return cursor;
    return selection.copyRowsTo(target, cursor, insert, mode);
}

void TesselClipboard::applyHighlights(TesselPattern& target) const
{
    target.majorStep = majorStep;
    target.minorStep = minorStep;
}

void TesselClipboard::swap(TesselClipboard& other) noexcept
{
    pattern.swap(other.pattern);
    std::swap(selection, other.selection);
    // std::swap leaves each region pointing at the other clipboard's pattern; these two calls put
    // each back on its own.
    selection.setPattern(&pattern);
    other.selection.setPattern(&other.pattern);
    std::swap(majorStep, other.majorStep);
    std::swap(minorStep, other.minorStep);
}
