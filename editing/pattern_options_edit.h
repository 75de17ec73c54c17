#pragma once
// Pattern Options applied to a pattern: its label, highlight steps and length
// as one edit with its checkpoint, or nothing at all while the song stays
// busy (a save's copy reads the label and steps under the song lock).
// GUI thread only.

#include "editing/song_editing.h"

#include <cstdint>
#include <string>

class TesselPattern;

struct TesselPatternValues {
    std::string label;
    int32_t minorStep = 4;
    int32_t majorStep = 16;
    int32_t length = 64;
};

// `label` names the checkpoint. The length is kept to 1..256 rows, the steps
// to 0 or more. False when the lock stayed busy.
bool applyPatternOptions(TesselSongEditing& editing, const TesselPattern& pattern,
                         const TesselPatternValues& values, const char* label);
