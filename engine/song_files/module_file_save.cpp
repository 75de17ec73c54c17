// Saving the song as a module file. The song is copied as it was at one
// instant (engine/song_files/song_snapshot.h) and written from the copy. The
// new file is built complete in the save's own folder beside the target and
// only then renamed over it, so a failure at any step leaves the old file as
// it was, and the path always names one whole file, whoever else saves over
// it meanwhile. Where no folder can be written, the plug-in's chunk is built
// in memory the same way.
#include "engine/engine.h"
#include "engine/song_files/module_file.h"
#include "engine/song_files/song_snapshot.h"

#include "model/song/temporaries_folder.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"
#include "model/zip/zip_writer.h"
#include "model/sample/sample_audio_entry.h"
#include "platform/system/memory_room.h"
#include "platform/system/save_failure.h"
#include "platform/status_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The new zip and the archive of earlier documents, in the save's own folder
// beside the target, which no other save meets (model/song/temporaries_folder.h).
struct SaveTemporaries {
    explicit SaveTemporaries(const std::string& path)
        : folder(path), archive(folder.file("~qrblzip.tmp")), earlier(folder.file("~qrblarc.tmp"))
    {
    }
    TemporariesFolder folder;   // first made, last gone
    std::string archive, earlier;
};

// The file being replaced, held open from the first read of it to the last:
// another program's save may rename its new file over the path meanwhile,
// and what is carried over (entries, the archive of earlier documents) must
// all come from one and the same file. It is read by its descriptor's name,
// which opens the file the descriptor holds whatever the path names now.
class ReplacedFile {
public:
    explicit ReplacedFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)), path_(path)
    {
        struct stat opened {}, named {};
        const std::string held = "/proc/self/fd/" + std::to_string(fd_);
        if (fd_ >= 0 && fstat(fd_, &opened) == 0 && stat(held.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            path_ = held;
    }
    ~ReplacedFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    bool exists() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

// The samples' audio (or the entries they keep unread), then the document,
// written in memory and deflated from there.
bool writeModuleEntries(TesselModule& song, ZipWriter& archive)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    if (!file)
        return false;
    song.writeXml(file, std::string(), false);
    const bool written = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    for (int slot = 0; slot < kSamples; ++slot)
        if (!song.samples[static_cast<size_t>(slot)].isEmpty())
            storeSampleAudio(song.samples[static_cast<size_t>(slot)], archive, slot);
    const bool stored =
        written && closed && archive.addBuffer(text, size, "Module.xml", dosTimeOf(std::time(nullptr)));
    std::free(text);
    return stored;
}

// Every sample with audio, and every entry kept unread in place of audio,
// must have reached the new zip.
bool samplesStored(const TesselModule& song, const ZipWriter& archive)
{
    for (int slot = 0; slot < kSamples; ++slot) {
        const TesselSample& sample = song.samples[static_cast<size_t>(slot)];
        const bool hasAudio = sample.length > 0 && sample.audio.channel(0);
        const bool keepsEntry = sample.unreadAudio && sample.unreadAudio->kept;
        if (sample.isEmpty() || (!hasAudio && !keepsEntry))
            continue;
        if (!archive.holds(sampleEntryName(slot).c_str()))
            return false;
    }
    return true;
}

// The song's copy, made at one instant, or null when the lock was refused or
// the song is too large to copy now; `why` then says which.
std::unique_ptr<TesselModule> songCopy(TesselEngine& engine, TesselModule& song, const char** why = nullptr)
{
    std::unique_ptr<TesselModule> copy;
    TesselSnapshotResult result = TesselSnapshotResult::kSamplesShort;
    try {
        copy = std::make_unique<TesselModule>(&engine);
        result = snapshotSong(song, *copy, editLockWaitMs);
    } catch (const std::bad_alloc&) {
    }
    if (result == TesselSnapshotResult::kWhole)
        return copy;
    if (why)
        *why = result == TesselSnapshotResult::kNoLock ? "the song stayed busy; try again"
                                                        : "there is not enough memory to copy the song";
    return nullptr;
}

// A failure to write the file at `target`, said by errno, which the first
// call that failed left.
TesselSaveOutcome failure(const std::string& target, int error)
{
    return {TesselSaveResult::kFailed, platform::saveFailureReason(target, error)};
}

TesselSaveOutcome failure(const char* reason)
{
    return {TesselSaveResult::kFailed, reason};
}

constexpr const char* kNoMemoryToReadIt = "there is not enough memory to read the file there";

// A part of the replaced file that could not be read: damaged, unless the
// memory to read it was refused (a later save may have it).
TesselSaveOutcome unreadable(uint64_t refusedBefore)
{
    if (platform::refusedAllocations() != refusedBefore)
        return failure(kNoMemoryToReadIt);
    return {TesselSaveResult::kDamagedTarget, {}};
}

// The file a save replaces, as a zip whose entries are carried over: opened
// by its directory, or, when that cannot be read (cut short, a record
// broken), by its entries' local headers, each then carried only when its
// checksum holds.
class ReplacedZip {
public:
    enum class Opened { kNoZip, kDirectory, kLocalHeaders, kNothingReadable, kTooLarge };

    explicit ReplacedZip(const std::string& path)
    {
        if (archive_.open(path))
            opened_ = Opened::kDirectory;
        else if (archive_.tooLarge())
            opened_ = Opened::kTooLarge;
        else if (!archive_.damaged() && !beginsAsZip(path))
            opened_ = Opened::kNoZip;
        else if (archive_.openByLocalHeaders(path))
            opened_ = Opened::kLocalHeaders;
        else
            opened_ = archive_.tooLarge() ? Opened::kTooLarge : Opened::kNothingReadable;
        if (readable())
            zipModuleSampleNames(archive_, referenced_);
    }

    Opened opened() const { return opened_; }
    bool readable() const { return opened_ == Opened::kDirectory || opened_ == Opened::kLocalHeaders; }
    ZipArchive& archive() { return archive_; }
    int32_t earlier() const { return archive_.indexOf("Archive.zip"); }
    // Whether the save carries the entry over: the samples the replaced
    // document names are the song's own, and the archive of earlier
    // documents is carried by its entries.
    bool carried(int32_t index) const
    {
        const char* name = archive_.name(index);
        return referenced_.indexOf(name) < 0 && strcasecmp(name, "Archive.zip") != 0;
    }
    // The entry as stored, when it can be read (and, found by its local
    // header, its checksum holds).
    bool read(int32_t index, ZipStoredEntry& entry)
    {
        return (opened_ == Opened::kDirectory || archive_.checksumHolds(index)) && archive_.readStored(index, entry);
    }
    // Entries found but not reached at all (found by local headers).
    uint32_t unreached() const { return archive_.unreachedEntries(); }

private:
    ZipArchive archive_;
    ZipEntryList referenced_;
    Opened opened_ = Opened::kNoZip;
};

// Moves what the replaced file holds into the new zip and the archive of
// earlier documents, each entry copied as it is stored: the replaced file is
// opened and its directory walked once, the new zip and the archive opened
// once each, so that a file of many entries costs once what each costs.
// A zip whose entries cannot all be reached is not written over unasked
// (kDamagedTarget): they would be lost. Asked to overwrite it, what can be
// read is carried over all the same.
TesselSaveOutcome carryOver(const std::string& path, const std::string& target, const SaveTemporaries& temp,
                            ZipWriter& archive, TesselDamagedTarget damaged)
{
    const TesselSaveOutcome kSaved{TesselSaveResult::kSaved, {}};
    const uint64_t refusedBefore = platform::refusedAllocations();
    const auto lost = [&] {
        const TesselSaveOutcome result = unreadable(refusedBefore);
        return result.code == TesselSaveResult::kDamagedTarget && damaged == TesselDamagedTarget::kOverwrite
                   ? kSaved
                   : result;
    };
    ReplacedZip zip(path);
    // Another kind of file: nothing of it to keep. An archive whose
    // directory cannot be read for want of memory is left as it was; one
    // whose entries cannot all be reached is written over only when asked.
    switch (zip.opened()) {
    case ReplacedZip::Opened::kNoZip: return kSaved;
    case ReplacedZip::Opened::kTooLarge: return failure(kNoMemoryToReadIt);
    case ReplacedZip::Opened::kNothingReadable: return lost();
    case ReplacedZip::Opened::kLocalHeaders:
        if (!lost().saved())
            return lost();
        break;
    case ReplacedZip::Opened::kDirectory: break;
    }
    ZipArchive& replaced = zip.archive();

    const int32_t earlierIndex = zip.earlier();
    if (earlierIndex >= 0 && !zipExtractEntry(replaced, earlierIndex, temp.earlier.c_str())) {
        if (zip.opened() == ReplacedZip::Opened::kDirectory)
            return failure(target, errno);
        if (!lost().saved())
            return lost();
    }
    ZipWriter earlier;
    bool earlierOpen = false;
    for (int32_t i = 0; i < replaced.count(); ++i) {
        if (!zip.carried(i))
            continue;
        const char* name = replaced.name(i);
        ZipStoredEntry entry;
        if (!zip.read(i, entry)) {
            const TesselSaveOutcome result = lost();
            if (!result.saved())
                return result;
            continue;
        }
        const bool document = strcasecmp(name, "Module.xml") == 0;
        if (!document && !isArchivedDocumentName(name)) {
            if (!archive.addStored(entry, name))
                return failure(target, errno);
            continue;
        }
        if (!earlierOpen && !(earlierOpen = earlier.append(temp.earlier)))
            return failure(target, errno);
        // The replaced document is named by its own date, as stored in the zip.
        const tm_unz d = dosTimeFields(replaced.info(i).dosDate);
        const std::string archivedName =
            document ? archivedDocumentName(static_cast<int>(d.tm_year), static_cast<int>(d.tm_mon) + 1,
                                            static_cast<int>(d.tm_mday), static_cast<int>(d.tm_hour),
                                            static_cast<int>(d.tm_min), static_cast<int>(d.tm_sec))
                     : std::string(name);
        if (!earlier.addStored(entry, archivedName.c_str()))
            return failure(target, errno);
    }
    return !earlierOpen || earlier.close() ? kSaved : failure(target, errno);
}

} // namespace

bool beginsAsZip(const std::string& path)
{
    char start[4] = {};
    FILE* file = std::fopen(path.c_str(), "rb");
    const bool read = file && std::fread(start, 1, sizeof start, file) == sizeof start;
    if (file)
        std::fclose(file);
    return read && std::memcmp(start, "PK\x03\x04", sizeof start) == 0;
}

TesselSaveOutcome TesselEngine::saveModule(std::string& path, TesselDamagedTarget damaged)
{
    path = moduleSavePath(path);
    const char* why = "";
    const std::unique_ptr<TesselModule> copy = songCopy(*this, song, &why);
    if (!copy)
        return failure(why);   // the file stays as it was
    errno = 0;
    const SaveTemporaries temp(path);
    if (temp.archive.empty())
        return failure(path, errno);
    ZipWriter archive;
    if (!archive.create(temp.archive) || !writeModuleEntries(*copy, archive) || !samplesStored(*copy, archive))
        return failure(path, errno);
    const ReplacedFile replaced(path);
    if (replaced.exists()) {
        const TesselSaveOutcome carried = carryOver(replaced.path(), path, temp, archive, damaged);
        if (!carried.saved())
            return carried;
    }
    if (fileExists(temp.earlier.c_str()) && !archive.addFile(temp.earlier.c_str(), "Archive.zip"))
        return failure(path, errno);
    if (!archive.close() || std::rename(temp.archive.c_str(), temp.folder.target().c_str()) != 0)
        return failure(path, errno);
    return {TesselSaveResult::kSaved, {}};
}

bool TesselEngine::saveModuleInMemory(std::vector<uint8_t>& bytes, TesselModule* module)
{
    const std::unique_ptr<TesselModule> copy = songCopy(*this, module ? *module : song);
    ZipWriter archive;
    if (!copy || !archive.createInMemory() || !writeModuleEntries(*copy, archive) ||
        !samplesStored(*copy, archive) || !archive.close())
        return false;
    bytes.swap(archive.bytes());
    return true;
}

uint32_t entriesLostOverwriting(const std::string& path)
{
    ReplacedZip zip(path);
    if (zip.opened() == ReplacedZip::Opened::kNothingReadable)
        return std::max<uint32_t>(zip.unreached(), 1);
    if (!zip.readable())
        return 0;
    uint32_t lost = zip.unreached();
    ZipArchive& replaced = zip.archive();
    for (int32_t i = 0; i < replaced.count(); ++i) {
        ZipStoredEntry entry;
        if (zip.carried(i) && !zip.read(i, entry))
            ++lost;
    }
    if (zip.earlier() >= 0 && !replaced.checksumHolds(zip.earlier()))
        ++lost;
    return lost;
}
