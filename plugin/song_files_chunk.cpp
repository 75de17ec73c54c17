// The chunk saves and loads the engine's song as a module file.
#include "plugin/song_files.h"

#include "engine/engine.h"

namespace {

bool saveChunkModule(TesselEngine& engine, const std::string& path)
{
    std::string target = path;
    return engine.saveModule(target) && target == path;
}

int loadChunkModule(TesselEngine& engine, const std::string& path, std::string& reason)
{
    // The temporary file is never the song's name.
    const int result = engine.loadModuleUnnamed(path);
    reason = TesselEngine::lastLoadRefusal();
    return result;
}

bool saveChunkInMemory(TesselEngine& engine, std::vector<uint8_t>& bytes)
{
    return engine.saveModuleInMemory(bytes);
}

int loadChunkFromMemory(TesselEngine& engine, const void* data, size_t size, std::string& reason)
{
    const int result = engine.loadModuleFromMemory(data, size);
    reason = TesselEngine::lastLoadRefusal();
    return result;
}

} // namespace

void installChunkSongFiles()
{
    TesselSongFiles::save = saveChunkModule;
    TesselSongFiles::load = loadChunkModule;
    TesselSongFiles::saveInMemory = saveChunkInMemory;
    TesselSongFiles::loadFromMemory = loadChunkFromMemory;
}
