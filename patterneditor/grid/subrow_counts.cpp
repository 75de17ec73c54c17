/*
 * Maps each pattern row to a subrow count from the playback's speed there; the playback must
 * outlive the returned callable.
 */
#include "patterneditor/grid/subrow_counts.h"

#include "editing/playback.h"
#include "model/song/pattern.h"

TesselPatternSpeed editorSubrowCounts(const TesselPlayback& playback)
{
    return [&playback](const TesselPattern& pattern, int row) {
        return subrowCountFromSpeed(playback.speedAtRow(pattern.index, row));
    };
}
