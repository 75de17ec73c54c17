#pragma once
// Playback as the editor's pages see it: play, stop, where it plays and in
// which state, without the engine's own fields. GUI thread; the calls that
// start or stop playback wait for the song lock as the engine's do.

#include "engine/transport.h"
#include "model/song/subrow.h"

#include <cstdint>

class TesselEngine;
class TesselPlaylist;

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

    // -- The editor core: its Play Song and Play Pattern, and Reset (its live
    // keys sound as the sample and instrument pages' auditions do). Started
    // under one wait for the song lock (the edit wait): when it stays
    // busy nothing happens and playback goes on as it was.
    bool playSongOrNothing(int32_t order, int32_t row);
    bool playPatternOrNothing(int32_t pattern, int32_t row);
    // Stops at once, resets MIDI and rebuilds the timing lists.
    void reset();

    // --- the pattern editor's page and grid, the order list, info and file
    // pages
    // The order entry the engine counts as current, which the song moves on
    // as it plays and the pages set where the user goes; setting it moves no
    // playback. -1 without an engine.
    int32_t currentOrder() const;
    void setCurrentOrder(int32_t order);
    // The tick of the row playing (-1 before the first).
    int32_t playingTick() const;
    // The tempo the toolbar shows; `fallback` without an engine.
    double shownTempo(double fallback) const;
    // The engine's copies of the preferences it reads while playing.
    bool followsPattern() const;
    void setFollowPattern(bool on);
    void setMidiInMode(int32_t mode);
    // Timing lists are kept: an engine plays (not in a page made alone).
    bool keepsTiming() const { return engine_ != nullptr; }
    // The timing lists, read without the lock like the editor's drawing:
    // null without an engine (or for a pattern with no list).
    const TesselPlaylist* songTiming() const;
    const TesselPlaylist* patternTiming(int32_t pattern) const;
    // Ticks of a row of a pattern: its timing entry's speed, else the song's.
    double speedAtRow(int32_t pattern, int32_t row) const;

private:
    TesselEngine* engine_;
};
