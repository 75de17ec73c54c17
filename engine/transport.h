#pragma once
// The engine's transport states, which the editor's pages read through the
// editing layer's playback without knowing the engine.

#include <cstdint>

// Any state above kStoppedCut counts as playing (isPlayingState).
enum TesselTransport : int32_t {
    kStoppedReleased = 0,
    kStoppedCut = 1,
    kPlayingSong = 4,
    kPlayingPattern = 5,
};

constexpr bool isPlayingState(int32_t transport)
{
    return transport > kStoppedCut;
}
