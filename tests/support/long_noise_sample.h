#pragma once
// Minutes of stereo noise in a sample slot: what makes a song take seconds
// to load, as a song of a few hundred megabytes does. The caller holds the
// song lock or owns the song alone.

#include "model/song/module.h"

#include <random>

inline bool fillWithLongNoise(TesselSample& sample, int seconds)
{
    const int32_t frames = 44100 * seconds;
    sample.setName("Long Noise");
    sample.bits = 16;
    sample.channels = 2;
    sample.fileRate = 44100;
    sample.speed = 44100;
    sample.length = frames;
    if (!sample.audio.allocate(2, frames + 8))
        return false;
    std::minstd_rand noise(7);
    std::uniform_int_distribution<int> level(-30000, 30000);
    for (int c = 0; c < 2; ++c)
        for (int32_t f = 0; f < frames; ++f)
            sample.audio.buffers[c][f] = static_cast<float>(level(noise));
    sample.audio.holdFrom(frames - 1);
    return true;
}
