#pragma once
// A song file handed to the plug-in as a host restores a saved project: its
// bytes as the plug-in's chunk (effSetChunk), the one way VST 2 gives a host
// to put a song into a plug-in whose code it does not link.

#include "host/host_state.h"

#include <string>

namespace host {

// Reads the file and hands it over. Empty when the plug-in took it, else why
// not (the file could not be read, is too large for a chunk, or the plug-in
// refused it).
std::string handSongToPlugin(HostState& state, const std::string& path);

} // namespace host
