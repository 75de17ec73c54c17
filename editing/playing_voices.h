#pragma once
// The info page's read of what plays: the song beside the first voice of
// each of its 64 channels. The audio thread renders those voices, so they
// are read under the song lock, with a wait as short as a redraw can afford;
// a read is no edit: nothing is marked or recorded. GUI thread only.

#include "model/song/module.h"

#include <array>
#include <cstdint>
#include <functional>

class TesselSongEditing;
class TesselVoice;

// Each channel's first voice, null for a channel that plays none.
using TesselFirstVoices = std::array<const TesselVoice*, kChannels>;

// Runs `read` with the song and its channels' first voices under the song
// lock, which is waited for `waitMs`. False, `read` not run, when the lock
// stayed busy or no engine plays.
bool readFirstVoices(TesselSongEditing& editing, uint32_t waitMs,
                     const std::function<void(const TesselModule&, const TesselFirstVoices&)>& read);
