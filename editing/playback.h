#pragma once
// Playback as the editor's pages see it: play, stop, where it plays and in
// which state, without the engine's own fields. GUI thread; the calls that
// start or stop playback wait for the song lock as the engine's do.

#include "engine/transport.h"

#include <cstdint>

class TesselEngine;

class TesselPlayback {
public:
    // Without an engine (a page made alone in a test) nothing plays.
    explicit TesselPlayback(TesselEngine* engine) : engine_(engine) {}

    TesselTransport state() const;
    bool playingSong() const { return state() == kPlayingSong; }
    bool playingPattern() const { return state() == kPlayingPattern; }
    // Song or pattern, while a position is left to play.
    bool isPlaying() const;

    bool playSong(int32_t order, int32_t row);
    void playPattern(int32_t pattern, int32_t row);
    bool playRow(int32_t pattern, int32_t row);
    void stop();
    // The order being played, -1 in pitch mode.
    int32_t playingOrder() const;

    // The order list, info and file pages: the order entry shown as current,
    // which the song moves on as it plays and the pages set where the user
    // goes; 0 without an engine.
    int32_t currentOrder() const;
    void setCurrentOrder(int32_t order);

private:
    TesselEngine* engine_;
};
