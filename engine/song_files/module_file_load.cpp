// Loading any song file into a module: the load dispatch by file kind, the
// loader of the module file itself, the engine's import entry points and
// what the engine does with a song once it is in.
#include "engine/engine.h"
#include "engine/midi/midi_out.h"
#include "engine/song_files/module_file.h"

#include "model/file_kind.h"
#include "model/import/it_import.h"
#include "model/markup/markup.h"
#include "model/sample/unread_samples.h"
#include "model/audio_files/memory_file.h"
#include "model/import/mod_import.h"
#include "model/import/s3m_import.h"
#include "model/import/xm_import.h"
#include "model/zip/module_load_cost.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"
#include "platform/status_text.h"
#include "platform/system/memory_room.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// A count of bytes in GB from 1000 MB up, else in MB, with `extra` more
// decimals than the one or none it usually shows; `shown` receives the
// bytes the text stands for.
std::string memoryText(uint64_t bytes, int extra, double& shown)
{
    const bool gigabytes = bytes >= (1000u << 20);
    const double unit = gigabytes ? 1e9 : 1e6;
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", (gigabytes ? 1 : 0) + extra, static_cast<double>(bytes) / unit);
    shown = std::strtod(text, nullptr) * unit;
    return std::string(text) + (gigabytes ? " GB" : " MB");
}

// What a refused load needs and the room there is, as the status line says
// them: with as many decimals as it takes for the need to read larger than
// the room, as it is; rounded alike, they could read equal or reversed.
std::string neededAndFreeText(uint64_t need, uint64_t room)
{
    constexpr int kMostExtraDecimals = 9;   // single bytes, in GB
    std::string needText, roomText;
    for (int extra = 0; extra <= kMostExtraDecimals; ++extra) {
        double shownNeed = 0, shownRoom = 0;
        needText = memoryText(need, extra, shownNeed);
        roomText = memoryText(room, extra, shownRoom);
        if (shownNeed > shownRoom)
            break;
    }
    return "the song needs " + needText + " of memory, " + roomText + " is free.";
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
    refuseLoad("Loading failed: " + neededAndFreeText(withReserve, room));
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

// A song file refused as damaged, the status line saying what is wrong; 0.
int refusedAsDamaged(const std::string& what)
{
    refuseLoad("Loading failed: " + what);
    return 0;
}

// The document and every sample read from their places in the opened
// archive; 0 when the document cannot be read, or a sample's audio can be
// neither read nor kept as stored: a song loads whole or not at all, since
// its next save would leave out what it lost.
int readModuleArchive(ZipArchive& archive, TesselModule& target)
{
    TesselMemoryFile buffer;
    if (!archive.read(archive.indexOf("Module.xml"), buffer, kZipMaxDocumentSize))
        return refusedAsDamaged("the song document in the file is damaged.");
    int result = 1;
    TesselElement element;
    while (!buffer.atEnd() && readElement(buffer, element))
        if (element.is("module", "mo", kElementOpen | kElementSelf))
            result = target.readXml(buffer, &archive, element);
    if (result == 0)
        return refusedAsDamaged("the song document in the file is damaged.");
    const TesselUnreadSamples unread = unreadSamples(target);
    if (unread.lost.empty())
        return result;
    if (unread.lost.find(',') == std::string::npos)
        return refusedAsDamaged("sample " + unread.lost + "'s audio is damaged and cannot be kept.");
    const size_t count = static_cast<size_t>(std::count(unread.lost.begin(), unread.lost.end(), ',')) + 1;
    return refusedAsDamaged("the audio of " + std::to_string(count) + " samples is damaged and cannot be kept.");
}

// Whether the module file's archive opened with its document; the status
// line says why not where its directory or the document's headers are
// damaged.
bool openedAsModule(bool opened, ZipArchive& archive)
{
    if (!opened && archive.damaged())
        refusedAsDamaged("the file is a damaged zip; its directory cannot be read.");
    if (!opened)
        return false;
    if (archive.indexOf("Module.xml") >= 0)
        return true;
    if (archive.damagedEntryNamedNearly("Module.xml"))
        refusedAsDamaged("the song document in the file is damaged.");
    return false;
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
        return openedAsModule(archive.open(path), archive) ? kModuleZip : kModuleNone;
    return songFileKind(path);
}

// The status line when a file named as a module file gave no song: what is
// wrong with it, which "Loading... error." alone never says.
void tellWhyNoSong(const std::string& path, const ZipArchive& archive)
{
    // What the archive's reading found wrong it said already.
    if (!loadRefusal.empty())
        return;
    if (archive.count() > 0)
        refuseLoad("Loading failed: the zip holds no song (no Module.xml).");
    else if (archive.damaged() || beginsAsZip(path))
        refuseLoad("Loading failed: the file is a damaged zip; its directory cannot be read.");
    else if (!fileExists(path.c_str()))
        refuseLoad("Loading failed: the file cannot be read.");
    else
        refuseLoad("Loading failed: the file is neither a song nor a zip.");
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

const std::string& TesselEngine::lastLoadRefusal()
{
    return loadRefusal;
}

// Memory refused anywhere in the load, the directory's records first,
// refuses the load; nothing is thrown to the host.
int TesselEngine::loadSongFile(const std::string& path, TesselModule* module, bool named)
{
    loadRefusal.clear();
    try {
        ZipArchive archive;
        const int kind = openSongFile(path, archive);
        if (archive.tooLarge())
            return refusedForWantOfMemory();
        const int result = loadSong(kind, path, archive, module, named);
        // A song file opened by name; a host's song has its own words.
        if (!module && named && kind == kModuleNone && hasModuleArchiveName(path))
            tellWhyNoSong(path, archive);
        return result;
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
        const int kind = openedAsModule(archive.openMemory(data, size), archive) ? kModuleZip : kModuleNone;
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
