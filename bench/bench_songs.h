#pragma once
// What the benchmarks' songs are made of: a looped tone and full cells.

#include "bench/vst_bench_host.h"
#include "model/song/module.h"

#include <cmath>

namespace vst_bench {

// A sine of 441 Hz, a tenth of a second long, looped forwards.
inline void giveLoopedSample(TesselSample& sample)
{
    constexpr int frames = 4410;
    constexpr int guard = 6;
    if (!sample.audio.allocate(1, frames + guard))
        return;
    for (int f = 0; f < frames; ++f)
        sample.audio.buffers[0][f] = static_cast<float>(8000.0 * std::sin(f * 2.0 * M_PI * 441.0 / kRate));
    sample.audio.holdFrom(frames - 1);
    sample.length = frames;
    sample.channels = 1;
    sample.bits = 16;
    sample.speed = kRate;
    sample.pitch = 60;
    sample.loop.type = 1;
    sample.loop.setBegin(0);
    sample.loop.setEnd(frames);
}

// A note, an instrument, a volume and, with `effect`, a slide in the cell.
inline void fillCell(TesselModule& song, int pattern, int channel, int row, int instrument, bool effect)
{
    TesselRow& cell = song.patterns[static_cast<size_t>(pattern)].tracks.getTrack(channel).getRow(row);
    cell.pitch = static_cast<int16_t>(36 + (channel * 5 + row) % 48);
    cell.instrument = static_cast<int16_t>(instrument);
    cell.volume = static_cast<int16_t>(16 + (channel + row) % 48);
    if (effect) {
        cell.effect.command = 'D';
        cell.effect.parameter = 0x01;
    }
}

} // namespace vst_bench
