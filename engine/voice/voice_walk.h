#pragma once
// A voice's walk started from its position and kept back in it: inline, as
// the mixer does both for every voice in every block.

#include "engine/voice/voice.h"
#include "engine/voice/voice_render.h"

inline TesselVoiceWalk TesselVoice::startWalk(int64_t step, int32_t frames) const
{
    TesselSamplePos p{position, fraction};
    if (!(fraction >= 0.0f && fraction < 1.0f))
        p.carryFraction();
    TesselVoiceWalk walk;
    // The exact position while the stored one is its rounding; a position
    // set from elsewhere starts a new one.
    const TesselSamplePos kept = fromFixed(exactPosition);
    walk.position = kept.frame == p.frame && kept.fraction == p.fraction ? exactPosition : toFixed(p);
    walk.step = step;
    walk.backwards = backwards;
    walk.sustainState = sustainState;
    walk.frames = frames;
    return walk;
}

inline void TesselVoice::keepWalk(const TesselVoiceWalk& walk)
{
    const TesselSamplePos p = fromFixed(walk.position);
    exactPosition = walk.position;
    position = p.frame;
    fraction = p.fraction;
    backwards = walk.backwards;
    sustainState = walk.sustainState;
}
