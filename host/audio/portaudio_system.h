#pragma once
#include "host/audio/audio_system.h"

#include <memory>

namespace host {

// The name the host's client takes on a sound server (JACK).
extern const char kSoundClientName[];

// The audio system of the program, over PortAudio.
std::unique_ptr<AudioSystem> makePortAudioSystem();

} // namespace host
