#pragma once
// Stops and closes a stream without waiting for ever. A stream whose sound
// server went away (a JACK server stopped) waits in the audio library's stop
// for an answer that never comes: the stop and close run on a helper thread,
// and past the limit the caller goes on and leaves that thread, and the
// stream, behind.

#include "host/audio/audio_system.h"

#include <chrono>

namespace host {

struct BoundedClose {
    bool finished = false;   // false: still waiting in the library at the limit
    int error = 0;           // the stop's error, else the close's; 0 when closed
};

// The stream and the audio system must outlive a helper left waiting: only a
// process that is quitting, or that drops the stream, leaves one.
BoundedClose stopAndCloseWithin(AudioSystem& audio, AudioStream stream, std::chrono::milliseconds limit);

} // namespace host
