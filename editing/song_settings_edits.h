#pragma once
// What the preferences and settings pages change: the song's resolution,
// one edit (song_editing.h) that rebuilds every timing list, since each
// row's ticks come from it; and the delay of the engine's MIDI output, which
// is the player's, not the song's. GUI thread only.

#include <cstdint>

class TesselSongEditing;

// The song's ticks per row in speed mode. False when the lock stayed busy
// (nothing changed) or the song has that resolution already.
bool setSongResolution(TesselSongEditing& editing, int32_t resolution);

// The MIDI output's delay in milliseconds (-1: one block); nothing without
// a MIDI output.
void setMidiOutputDelay(TesselSongEditing& editing, int32_t milliseconds);
