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
#include <optional>

namespace {

// Why the last load on this thread was refused, as its status line said it:
// the status line is the whole program's, and another thread's text (the
// editor's) may take its place before the caller reads it.
thread_local std::string loadRefusal;

void refuseLoad(const std::string& text)
{
    try {
        loadRefusal = text;
    } catch (const std::bad_alloc&) {
        loadRefusal.clear();
    }
    platform::setStatusText(text.c_str());
}

// Left to the program beside the loaded song: the song's exchange, its
// timing lists, the editor.
constexpr uint64_t kRoomLeftBesideTheSong = 64u << 20;

std::string memoryText(uint64_t bytes)
{
    char text[32];
    if (bytes >= (1000u << 20))
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    else
        std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

bool isImport(int kind)
{
    return kind >= kModuleIt && kind <= kModuleMod;
}

// What the song of the file of that kind will hold in memory at its peak
// (song_cost.h): a module file weighed from its archive's directory, an
// import from the headers of its image.
uint64_t loadCost(int kind, ZipArchive& archive, TesselMemoryFile& image)
{
    TesselImportCost declared;
    switch (kind) {
    case kModuleZip: return moduleLoadCost(archive).peak();
    case kModuleIt: declared = impulseTrackerImportCost(image.data, image.size); break;
    case kModuleS3m: declared = screamTracker3ImportCost(image); break;
    case kModuleXm: declared = fastTrackerImportCost(image); break;
    case kModuleMod: declared = modImportCost(image); break;
    default: return 0;
    }
    return declared.songCost(image.size).peak();
}

// Whether the machine can give what the load needs beside what the process
// holds already (the song in place among it, which stays until the new one
// has taken its place) and the room the program keeps for itself; when not,
// the status line says so, the room kept counted in what the song needs.
bool roomToLoad(uint64_t need)
{
    const uint64_t room = platform::memoryRoom();
    const uint64_t withReserve =
        need > UINT64_MAX - kRoomLeftBesideTheSong ? UINT64_MAX : need + kRoomLeftBesideTheSong;
    if (withReserve <= room)
        return true;
    refuseLoad("Loading failed: the song needs " + memoryText(withReserve) + " of memory, " + memoryText(room) +
               " is free.");
    return false;
}

// A module to import is read whole before it is weighed, which it can be
// only when there is room for it: false (the status line set) when there is
// not. A file that cannot be read leaves the image empty, which the
// importer refuses.
bool readImportImage(const std::string& path, TesselMemoryFile& image)
{
    if (!roomToLoad(fileSize(path.c_str())))
        return false;
    image.load(path);
    return true;
}

// What the preferences give a song that a refused Scream Tracker 3 file leaves behind.
TesselSongSettings songSettingsOf(const TesselEnginePreferences& preferences)
{
    return {preferences.defaultTempo, static_cast<double>(preferences.defaultResolution),
            preferences.defaultRowsPerBeat};
}

int importImage(int kind, TesselMemoryFile& image, TesselModule& target, const TesselSongSettings& defaults)
{
    switch (kind) {
    case kModuleIt: return ::importImpulseTracker(image.data, image.size, target);
    case kModuleS3m: return ::importScreamTracker3(image, target, defaults);
    case kModuleXm: return ::importFastTracker(image, target);
    case kModuleMod: return ::importMod(image, target);
    default: return 1;
    }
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
    refuseLoad("Loading failed: there is not enough memory for the song.");
    return kSongLoadTooLarge;
}

// The file's kind. A module file's archive is opened and its directory read
// once, here: whether it holds a document and then the document and every
// sample come from that one reading.
int openSongFile(const std::string& path, ZipArchive& archive)
{
    if (hasModuleArchiveName(path))
        return archive.open(path) && archive.indexOf("Module.xml") >= 0 ? kModuleZip : kModuleNone;
    return songFileKind(path);
}

} // namespace

int TesselEngine::loadModule(const std::string& path, TesselModule* module)
{
    return loadSongFile(path, module, true);
}

int TesselEngine::loadModuleUnnamed(const std::string& path)
{
    return loadSongFile(path, nullptr, false);
}

// Memory refused anywhere in the load, the directory's records first,
// refuses the load; nothing is thrown to the host.
const std::string& TesselEngine::lastLoadRefusal()
{
    return loadRefusal;
}

int TesselEngine::loadSongFile(const std::string& path, TesselModule* module, bool named)
{
    loadRefusal.clear();
    try {
        ZipArchive archive;
        const int kind = openSongFile(path, archive);
        if (archive.tooLarge())
            return refusedForWantOfMemory();
        return loadSong(kind, path, archive, module, named);
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        return refusedForWantOfMemory();
    }
}

int TesselEngine::loadModuleFromMemory(const void* data, size_t size, TesselModule* module)
{
    loadRefusal.clear();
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

int TesselEngine::loadSong(int kind, const std::string& path, ZipArchive& archive, TesselModule* module, bool named)
{
    TesselModule& target = module ? *module : song;
    const bool own = &target == &song;
    // The file is read into a song apart while the audio thread plays on; the
    // lock is held only to put it in place, and only when it loaded whole.
    TesselMemoryFile image;
    if (isImport(kind) && !readImportImage(path, image))
        return kSongLoadTooLarge;
    if (!roomToLoad(loadCost(kind, archive, image)))
        return kSongLoadTooLarge;
    // Any allocation refused while the song is read refuses the whole song:
    // a sample left out for want of memory would be lost at the next save.
    const uint64_t refusedBefore = platform::refusedAllocations();
    std::unique_ptr<TesselModule> loaded;
    std::unique_ptr<TesselTimingLists> lists;
    int result = 0;
    try {
        loaded = std::make_unique<TesselModule>();
        if (kind == kModuleZip)
            result = readModuleArchive(archive, *loaded);
        else
            result = importImage(kind, image, *loaded, songSettingsOf(preferences));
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
    if (!songLoadIsWhole(kind, result))
        return result;

    // A preview load must not redirect the song's next save. An import
    // replaces the song with one that has no module file yet, as New Module
    // does: the next Save must ask for a name, never write over the module
    // file loaded before.
    std::string songFile = kind == 1 && named ? path : std::string();
    // The editor reads the engine's song between its calls without the song
    // lock: the exchange, the refresh and the old song's freeing wait for
    // the call in progress, and a busy editor refuses the song.
    std::optional<TesselEditorGate::Arrival> arrival;
    if (own && !arrival.emplace(editorGate)) {
        refuseLoad("Loading failed: the editor was busy, so the song in place stays.");
        return kSongLoadEditorBusy;
    }
    // Stopping clears the status line: what the importer reported on it stays.
    const std::string status = platform::statusText();
    const bool swapped = swapInSong(target, *loaded, lists.get(), songFile, false);
    platform::setStatusText(status.c_str());
    if (!swapped)
        return 0;
    if (own && editor)
        editor->refreshAfterLoad();
    // The old song and its lists, after the lock and before the editor's next call.
    loaded.reset();
    lists.reset();
    return result;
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
    return ::importScreamTracker3(path, module ? *module : song, songSettingsOf(preferences));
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
