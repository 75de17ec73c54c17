#pragma once
// Playback as the editor's pages see it: play, stop, where it plays and in
// which state, without the engine's own fields. GUI thread; the calls that
// start or stop playback wait for the song lock as the engine's do.

#include "engine/transport.h"
#include "model/song/subrow.h"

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

    // The sample and instrument pages' auditions (the list's keys, the key
    // map, the browser's preview). Instrument 0 is the sample auditions'.
    // Whether that note (0..119) may start: an engine, and the note of that
    // instrument not sounding already.
    bool canStartNote(int32_t instrument, int32_t note) const;
    // False when refused or not played.
    bool playSample(int32_t note, int32_t sample);
    bool playNote(const TesselSubrow& cell, int32_t channel);
    // Releases the voices of one held key.
    void stopNote(int32_t instrument, int32_t note);

    // The order being played, -1 in pitch mode.
    int32_t playingOrder() const;

    // The order list, info and file pages: the order entry shown as current,
    // which the song moves on as it plays and the pages set where the user
    // goes; 0 without an engine.
    int32_t currentOrder() const;
    void setCurrentOrder(int32_t order);

    // -- The editor core: its Play Song and Play Pattern, and Reset (its live
    // keys sound as the sample and instrument pages' auditions do). Started
    // under one wait for the song lock (the edit wait): when it stays
    // busy nothing happens and playback goes on as it was.
    bool playSongOrNothing(int32_t order, int32_t row);
    bool playPatternOrNothing(int32_t pattern, int32_t row);
    // Stops at once, resets MIDI and rebuilds the timing lists.
    void reset();

private:
    TesselEngine* engine_;
};
