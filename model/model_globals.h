#pragma once
// The model's process-wide values, shared by every module of the process:
// the song counter (atomic: every reset and every song put in place counts)
// and the pattern map, which only the editor's edits write (renumbering,
// rows moved through the song). What reading or writing a song needs (the
// document's version, the writer's depth, the song's pattern defaults)
// travels with the reader, the writer or the song instead, so that a host's
// save on its own thread shares nothing with the editor's reads.

#include "model/song/pattern.h"

#include <array>
#include <atomic>
#include <cstdint>

// Entry i: the new number of the pattern that was number i before the last
// renumbering (all -1 until then). The pattern editor follows its pattern with it.
using TesselPatternMap = std::array<int32_t, kPatterns>;

struct TesselModelGlobals {
    // Grows by one at every reset of any module; starts at -1. The controls
    // compare it to notice a new song.
    std::atomic<int32_t> songCounter{-1};
    TesselPatternMap patternMap{};

    TesselModelGlobals() { reset(); }
    TesselModelGlobals(const TesselModelGlobals&) = delete;
    TesselModelGlobals& operator=(const TesselModelGlobals&) = delete;

    // Back to the values the process starts with.
    void reset();
};

TesselModelGlobals& modelGlobals();

inline std::atomic<int32_t>& songCounter() { return modelGlobals().songCounter; }
inline TesselPatternMap& patternMap() { return modelGlobals().patternMap; }
TesselPatternMap identityPatternMap();
