#pragma once
// What every module importer promises for any input: a known result, and
// sample lengths and loops inside the bytes it was given, and audio no more
// than the load weighed from the same bytes before the import.

#include "model/import/import_cost.h"
#include "model/import/import_result.h"
#include "model/song/module.h"

#include <cstddef>
#include <cstdint>

// Whether the weighing covers every slot's audio the import made.
inline bool weighedCovers(const TesselImportCost& weighed, const TesselModule& song)
{
    uint64_t audio = 0;
    for (const TesselSample& sample : song.samples)
        if (sample.audio.channel(0))
            audio += uint64_t{static_cast<uint32_t>(sample.audio.channels)} * sample.audio.frames * sizeof(float);
    return audio <= weighed.audio;
}

template <typename Import, typename Weigh>
int fuzzModuleImport(const uint8_t* data, size_t size, Import import, Weigh weigh)
{
    if (size > 1u << 20)
        return 0;
    static TesselModule song;
    const TesselImportCost weighed = weigh(data, size);
    const int result = import(data, size, song);
    if (!weighedCovers(weighed, song))
        __builtin_trap();
    if (result != kImportLoaded && result != kImportUnreadable)
        __builtin_trap();
    for (const TesselSample& sample : song.samples)
        if (sample.length < 0 || static_cast<size_t>(sample.length) > size || sample.loop.end > sample.length ||
            (sample.loop.type != 0 && sample.loop.end <= sample.loop.begin))
            __builtin_trap();
    return 0;
}
