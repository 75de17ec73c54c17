#include "editing/pattern_options_edit.h"

#include "model/song/pattern.h"

#include <algorithm>

bool applyPatternOptions(TesselSongEditing& editing, TesselPattern& pattern, const TesselPatternValues& values,
                         const char* label)
{
    TesselEditSteps steps;
    steps.checkpoint = &pattern;
    steps.label = label;
    // A length changes what every list holds of this pattern and after it.
    steps.timing = TesselTimingChange::kEverything;
    return editing.edit(steps, [&] {
        pattern.setLabel(values.label.c_str());
        pattern.minorStep = std::max(values.minorStep, 0);
        pattern.majorStep = std::max(values.majorStep, 0);
        pattern.setLength(std::clamp(values.length, 1, kMaxRows));
    });
}
