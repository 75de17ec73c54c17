#pragma once
// A channel's settings as the pages change them. Volume, panning, colour and
// name are edits of the song; mute and solo are listening, which the song
// keeps but does not offer to save. Each waits for the song lock with the
// edit wait and changes nothing when it stays busy. GUI thread only.

#include <cstdint>

class TesselSongEditing;

constexpr int kChannelNameLength = 14;

// False when nothing changed: a channel outside 0..63, or the lock busy.
bool setChannelVolume(TesselSongEditing& editing, int32_t channel, int32_t volume);
bool setChannelPanning(TesselSongEditing& editing, int32_t channel, int32_t panning);
// COLORREF; 0xFFFFFF is none.
bool setChannelColour(TesselSongEditing& editing, int32_t channel, uint32_t colour);
// Exactly kChannelNameLength characters (trailing blanks kept).
bool setChannelName(TesselSongEditing& editing, int32_t channel, const char* name);
bool toggleChannelMute(TesselSongEditing& editing, int32_t channel);
// A channel not soloed sounds alone, the others muted; the soloed one lets
// every channel sound again.
bool toggleChannelSolo(TesselSongEditing& editing, int32_t channel);
