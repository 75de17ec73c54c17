/*
 * Writes Pattern Options onto a copy of the pattern through editPatternCopy, with a checkpoint and
 * a rebuild of every timing list. Negative steps become 0, and the length is clamped to
 * 1..kMaxRows.
 */
#include "editing/pattern_options_edit.h"

#include "model/song/pattern.h"

#include <algorithm>

bool applyPatternOptions(TesselSongEditing& editing, const TesselPattern& pattern,
                         const TesselPatternValues& values, const char* label)
{
    TesselEditSteps steps;
    steps.checkpoint = &pattern;
    steps.label = label;
    // A length changes what every list holds of this pattern and after it.
    steps.timing = TesselTimingChange::kEverything;
    return editing.editPatternCopy(pattern, steps, [&](TesselPattern& copy) {
        copy.setLabel(values.label.c_str());
        copy.minorStep = std::max(values.minorStep, 0);
        copy.majorStep = std::max(values.majorStep, 0);
        copy.setLength(std::clamp(values.length, 1, kMaxRows));
    });
}
