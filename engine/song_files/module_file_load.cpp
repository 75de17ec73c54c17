// Loading any song file into a module: the load dispatch by file kind, the
// loader of the module file itself, the engine's import entry points and
// what the engine does with a song once it is in.
#include "engine/engine.h"
#include "engine/midi/midi_out.h"
#include "engine/song_files/module_file.h"

#include "model/file_kind.h"
#include "model/import/it_import.h"
#include "model/markup/markup.h"
#include "model/audio_files/memory_file.h"
#include "model/model_globals.h"
#include "model/import/mod_import.h"
#include "model/import/s3m_import.h"
#include "model/import/xm_import.h"
#include "model/zip/module_load_cost.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"
#include "platform/status_text.h"
#include "platform/system/memory_room.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

// Left to the program beside the loaded song: the song's exchange, its
// timing lists, the editor, a save's working buffers.
constexpr uint64_t kRoomLeftBesideTheSong = 64u << 20;
// An imported module is read whole, and its samples are stored in it as
// 8-bit values at the most compact, each a float in memory.
constexpr uint64_t kImportGrowth = 1 + 4;

std::string memoryText(uint64_t bytes)
{
    char text[32];
    if (bytes >= (1000u << 20))
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    else
        std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// What reading the file of that kind will hold in memory at most: a module
// file weighed from its archive's directory, another module by its size.
uint64_t loadCost(int kind, const std::string& path, ZipArchive& archive)
{
    if (kind == 1)
        return moduleLoadCost(archive);
    return kind >= 2 && kind <= 5 ? fileSize(path.c_str()) * kImportGrowth : 0;
}

// Whether the machine can give what the load needs beside what the process
// holds already (the song in place among it, which stays until the new one
// has taken its place); when not, the status line says so.
bool roomToLoad(uint64_t need)
{
    const uint64_t room = platform::memoryRoom();
    if (room >= kRoomLeftBesideTheSong && need <= room - kRoomLeftBesideTheSong)
        return true;
    const std::string text = "Loading failed: the song needs " + memoryText(need) + " of memory, " +
                             memoryText(room) + " is free.";
    platform::setStatusText(text.c_str());
    return false;
}

// The document and every sample read from their places in the opened
// archive; 0 when the document cannot be read.
int readModuleArchive(ZipArchive& archive, TesselModule& target)
{
    TesselMemoryFile buffer;
    if (!archive.read(archive.indexOf("Module.xml"), buffer, kZipMaxDocumentSize))
        return 0;
    int result = 1;
    TesselElement element;
    while (!buffer.atEnd() && readElement(buffer, element))
        if (element.is("module", "mo", kElementOpen | kElementSelf))
            result = target.readXml(buffer, &archive, element);
    return result;
}

int refusedForWantOfMemory()
{
    platform::setStatusText("Loading failed: there is not enough memory for the song.");
    return kSongLoadTooLarge;
}

} // namespace

int TesselEngine::loadModule(const std::string& path, TesselModule* module)
{
    // A module file's archive is opened and its directory read once, here:
    // whether it holds a document and then the document and every sample
    // come from that one reading. Memory refused anywhere in the load, the
    // directory's records first, refuses the load; nothing is thrown to the
    // host.
    try {
        ZipArchive archive;
        int kind;
        if (hasModuleArchiveName(path))
            kind = archive.open(path) && archive.indexOf("Module.xml") >= 0 ? kModuleZip : kModuleNone;
        else
            kind = songFileKind(path);
        if (archive.tooLarge())
            return refusedForWantOfMemory();
        return loadSong(kind, path, archive, module);
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        return refusedForWantOfMemory();
    }
}

int TesselEngine::loadModuleFromMemory(const void* data, size_t size, TesselModule* module)
{
    try {
        ZipArchive archive;
        const int kind =
            archive.openMemory(data, size) && archive.indexOf("Module.xml") >= 0 ? kModuleZip : kModuleNone;
        if (archive.tooLarge())
            return refusedForWantOfMemory();
        return loadSong(kind, std::string(), archive, module);
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        return refusedForWantOfMemory();
    }
}

int TesselEngine::loadSong(int kind, const std::string& path, ZipArchive& archive, TesselModule* module)
{
    TesselModule& target = module ? *module : song;
    const bool own = &target == &song;
    // The file is read into a song apart while the audio thread plays on; the
    // lock is held only to put it in place, and only when it loaded whole.
    // The readers leave the document version and the pattern defaults
    // process-wide; a refused load must leave them as they were.
    const SharedReadState shared;
    if (!roomToLoad(loadCost(kind, path, archive)))
        return kSongLoadTooLarge;
    // Any allocation refused while the song is read refuses the whole song:
    // a sample left out for want of memory would be lost at the next save.
    const uint64_t refusedBefore = platform::refusedAllocations();
    std::unique_ptr<TesselModule> loaded;
    std::unique_ptr<TesselTimingLists> lists;
    int result = 0;
    try {
        loaded = std::make_unique<TesselModule>();
        switch (kind) {
        case 1: result = readModuleArchive(archive, *loaded); break;
        case 2: result = importImpulseTracker(path, loaded.get()); break;
        case 3: result = importScreamTracker3(path, loaded.get()); break;
        case 4: result = importFastTracker(path, loaded.get()); break;
        case 5: result = importMod(path, loaded.get()); break;
        default: result = 1; break;
        }
        if (songLoadIsWhole(kind, result)) {
            // Made ready, and its timing lists built, while it is still ours alone.
            prepareIncomingSong(*loaded);
            if (own)
                lists = std::make_unique<TesselTimingLists>(*loaded);
        }
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
    }
    if (platform::refusedAllocations() != refusedBefore)
        result = refusedForWantOfMemory();
    if (!songLoadIsWhole(kind, result)) {
        shared.restore();
        return result;
    }

    // A preview load must not redirect the song's next save. An import
    // replaces the song with one that has no module file yet, as New Module
    // does: the next Save must ask for a name, never write over the module
    // file loaded before.
    std::string songFile = kind == 1 ? path : std::string();
    // Stopping clears the status line: what the importer reported on it stays.
    const std::string status = platform::statusText();
    const bool swapped = swapInSong(target, *loaded, lists.get(), songFile, false);
    platform::setStatusText(status.c_str());
    if (!swapped) {
        shared.restore();
        return 0;
    }
    if (own && editor)
        editor->refreshAfterLoad();
    return result;   // the old song and its lists go here, after the lock
}

int TesselEngine::loadModuleFile(const std::string& path, TesselModule* module)
{
    try {
        ZipArchive archive;
        if (!archive.open(path))
            return archive.tooLarge() ? refusedForWantOfMemory() : 0;
        return readModuleArchive(archive, module ? *module : song);
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        return refusedForWantOfMemory();
    }
}

int TesselEngine::importImpulseTracker(const std::string& path, TesselModule* module)
{
    return ::importImpulseTracker(path, module ? *module : song);
}

int TesselEngine::importFastTracker(const std::string& path, TesselModule* module)
{
    return ::importFastTracker(path, module ? *module : song);
}

int TesselEngine::importScreamTracker3(const std::string& path, TesselModule* module)
{
    const TesselSongSettings defaults{preferences.defaultTempo, static_cast<double>(preferences.defaultResolution),
                                      preferences.defaultRowsPerBeat};
    return ::importScreamTracker3(path, module ? *module : song, defaults);
}

int TesselEngine::importMod(const std::string& path, TesselModule* module)
{
    return ::importMod(path, module ? *module : song);
}

void TesselEngine::applyLoadedSong()
{
    for (TesselChannel& channel : song.channels)
        channel.midiOut = midiOut;
    const int busCount = song.outputBus.type;
    output.channels = static_cast<uint8_t>(busCount < 1 ? 1 : (busCount > output.maxChannels ? output.maxChannels
                                                                                              : busCount));
    // The plug-in copies the block outside the lock: the audio thread clears it.
    output.requestClear();
    if (midiOut)
        midiOut->resolveInstrumentPorts(song);
}
