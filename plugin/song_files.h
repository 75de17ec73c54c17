#pragma once
// How the plug-in's chunk saves and loads the engine's song as a module file.
// The library installs the engine's module file operations at load; without
// them the chunk answers 0. Tests put fakes in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TesselEngine;

struct TesselSongFiles {
    // Writes the engine's song to a new file at path; true on success.
    using Save = bool (*)(TesselEngine& engine, const std::string& path);
    // Loads the file into the engine's song: 0 failed, 1 nothing to load
    // (the song stays), 2 loaded and taken over by the engine. A refusal's
    // reason comes back with it (the status text the load gave, empty when
    // it named none), whatever the status line shows by then.
    using Load = int (*)(TesselEngine& engine, const std::string& path, std::string& reason);

    // The same in memory, where no folder can be written.
    using SaveInMemory = bool (*)(TesselEngine& engine, std::vector<uint8_t>& bytes);
    using LoadFromMemory = int (*)(TesselEngine& engine, const void* data, size_t size, std::string& reason);

    static inline Save save = nullptr;
    static inline Load load = nullptr;
    static inline SaveInMemory saveInMemory = nullptr;
    static inline LoadFromMemory loadFromMemory = nullptr;
};

// The engine's saveModule, loadModule and their in-memory forms.
void installChunkSongFiles();
