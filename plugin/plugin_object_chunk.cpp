// The song handed to the host as one chunk: the module file, written to a
// temporary file of this call's own in the private temporary folder and
// mapped from it (plugin/chunk_block.h); where no folder can be written,
// built and read in memory through minizip's own I/O functions, so that the
// host never loses the song for want of a folder. The file of the last whole chunk is kept (held_), so
// that a getChunk that cannot make one hands that back; a chunk the host
// handed in that could not be loaded is the user's song, handed back as it
// came until a song is loaded or made here.
// The block given to the host stays ours until the next getChunk or the
// plug-in's deletion.
#include "plugin/plugin_object.h"

#include "engine/song_files/module_file.h"

#include "model/sample/unread_samples.h"
#include "model/song/host_chunk_limit.h"
#include "platform/system/folders.h"
#include "platform/system/process_files.h"
#include "platform/status_text.h"
#include "plugin/chunk_block.h"
#include "plugin/plugin_editor.h"
#include "plugin/plugin_globals.h"
#include "plugin/song_files.h"
#include "shell/usage_log.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kChunkFileName = "~qrbldmp.zip";

// Where a chunk file may lie: the held songs folder, on disk, where the
// file kept of it is moved without a copy; else the private temporary
// folder, else the shared memory folder, which is held in memory, so that a
// full or read-only disk never costs the host the song.
std::vector<std::string> chunkFolders()
{
    return {platform::heldSongsFolder(), platform::temporaryFolder(), "/dev/shm"};
}

// A folder of its own for one chunk file, so that no other call or process
// can meet the file; removed with the file when it goes out of scope.
class ChunkFile {
public:
    explicit ChunkFile(const std::string& base)
    {
        if (base.empty())
            return;
        std::string pattern = platform::joinPath(base, platform::processFilePattern("chunk"));
        if (!mkdtemp(pattern.data()))
            return;
        folder_ = pattern;
        path_ = platform::joinPath(folder_, kChunkFileName);
    }
    ~ChunkFile()
    {
        if (folder_.empty())
            return;
        std::remove(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    ChunkFile(const ChunkFile&) = delete;
    ChunkFile& operator=(const ChunkFile&) = delete;

    bool usable() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

bool writeWholeFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The module file built in memory, in a block of its own; null when it
// cannot be built.
void* builtInMemory(TesselEngine& engine, long& size)
{
    std::vector<uint8_t> bytes;
    if (!TesselSongFiles::saveInMemory || !TesselSongFiles::saveInMemory(engine, bytes) || bytes.empty())
        return nullptr;
    void* block = copyChunkBlock(bytes.data(), bytes.size());
    if (block)
        size = static_cast<long>(bytes.size());
    return block;
}

} // namespace

// The module file made now, its file kept as the last whole chunk; null when
// it cannot be made whole, `tooLarge` set when it was made but passes what a
// host can take.
void* TesselPlugin::makeChunk(long& size, bool& tooLarge)
{
    tooLarge = false;
    // Never handed over cut short: the host's count would wrap.
    const auto fitsTheHost = [&](void* block) {
        if (block && static_cast<uint64_t>(size) > kLargestHostChunk) {
            freeChunkBlock(block, static_cast<size_t>(size));
            tooLarge = true;
            return false;
        }
        return block != nullptr;
    };
    for (const std::string& folder : chunkFolders()) {
        ChunkFile file(folder);
        void* block = nullptr;
        if (file.usable() && TesselSongFiles::save && TesselSongFiles::save(engine, file.path()))
            block = mapChunkBlock(file.path(), size);
        if (fitsTheHost(block)) {
            held_.keepWhole(file.path());
            return block;
        }
        if (tooLarge)
            return nullptr;
    }
    void* block = builtInMemory(engine, size);
    if (!fitsTheHost(block))
        return nullptr;
    held_.keepWhole({});
    return block;
}

// The host's save could not take the song in place: the user is told at
// once, from the editor's idle, what the session now holds and where the
// newest whole copy outlives this process.
void TesselPlugin::tellSaveFailed(bool olderCopyWent, bool tooLarge)
{
    const std::string kept = held_.keepForGood();
    std::string text = "The host's save could not take the song: ";
    text += tooLarge ? "it is larger than the 2.1 GB a host can take of a plug-in's song."
                     : "no copy of it could be made (memory or disk space is short).";
    text += olderCopyWent ? "\n\nThe session now holds an older copy of the song: the last one loaded from the host "
                            "or handed to it. What was done since is not in it."
                          : "\n\nThe session now holds no song of Quorbel's.";
    text += kept.empty() ? "\n\nNo copy outside the session could be kept."
                         : "\n\nThe newest whole copy is kept in:\n" + kept;
    text += "\n\nSave the song shown as a module file (Save Module) to keep it.";
    boxes_.post(std::move(text));
}

// A preset is the song too: a host that asks for one (Add Preset) stores
// what it gets and loads it back through setChunk, and one host ends itself
// on a preset of no bytes.
VstInt32 TesselPlugin::getChunk(void** data, bool /*isPreset*/)
{
    const TesselCallsInFlight::Call call(calls_);
    if (!call)
        return 0;
    platform::setStatusText("Saving to host...");
    freeChunk();
    if (!data)
        return 0;
    *data = nullptr;

    long size = 0;
    const char* status = "Saving to host... completed.";
    if (held_.refusalNumber() != 0) {
        // The session's song is the one the host handed in, not the one in place.
        chunk_ = held_.read(size);
        status = chunk_ ? "Saving to host... completed: the host's song, as it came."
                        : "Saving to host... failed: the host's song could not be read back.";
        if (!chunk_)
            tellSaveFailed(false, false);
    } else {
        bool tooLarge = false;
        if (!(chunk_ = makeChunk(size, tooLarge))) {
            chunk_ = held_.read(size);
            status = chunk_ ? "Saving to host... failed. The last whole copy went back."
                            : "Saving to host... failed. There is no copy of the song to hand back.";
            tellSaveFailed(chunk_ != nullptr, tooLarge);
        }
    }
    // A copy the host could not be handed is the user's: it outlives the process.
    if (!chunk_ && !held_.keepForGood().empty())
        status = "Saving to host... failed. The last whole copy is kept in Kept songs.";
    if (!chunk_) {
        platform::setStatusText(status);
        logUsageAction(kCmdHostSave, 0);
        return 0;
    }
    chunkSize_ = static_cast<size_t>(size);
    *data = chunk_;
    hostCopies_.fetch_add(1, std::memory_order_relaxed);
    platform::setStatusText(status);
    logUsageAction(kCmdHostSave, 1);
    return static_cast<VstInt32>(size);
}

// A song that loaded with samples whose audio could not be read says which,
// on the status line and, when the editor is open, in a box its idle shows.
void TesselPlugin::reportUnreadSamples(bool editorOpen)
{
    TesselUnreadSamples unread;
    {
        platform::MutexLock lock(engine.song.songLock(), editLockWaitMs);
        if (lock)
            unread = unreadSamples(engine.song);
    }
    const std::string completed = "Loading from host... completed.";
    platform::setStatusText((completed + unreadSamplesStatus(unread.numbers, completed)).c_str());
    if (!unread.numbers.empty() && editorOpen)
        boxes_.post(unreadSamplesMessage(unread));
}

std::optional<std::string> TesselPlugin::takeBoxForEditor()
{
    return boxes_.take();
}

// The host may call on any thread: what the editor reads of the host's song
// (the page it is shown from, its file name, its edited mark, whether the
// editor is open) is read and written between the editor's calls, held by
// the editor gate, which a busy editor refuses. The engine's load holds the
// gate too, around the exchange and the old song's freeing. All of these
// share one wait for the editor (HostCallWait), so that the host's thread
// waits for a busy editor once. A preset is loaded as the session's song is.
VstInt32 TesselPlugin::setChunk(void* data, VstInt32 byteSize, bool /*isPreset*/)
{
    const TesselCallsInFlight::Call call(calls_);
    if (!call)
        return 0;
    const TesselEditorGate::HostCallWait wait;
    bool editorFree = false;
    {
        const TesselEditorGate::Arrival arrival(engine.editorGate);
        editorFree = static_cast<bool>(arrival);
        if (editorFree && pluginEditor_)
            pluginEditor_->showSongFromHost();
    }
    if (!data || byteSize <= 0)
        return 0;
    platform::setStatusText("Loading from host...");

    // Written whether or not the editor lets the song in: a chunk refused is
    // held from its file.
    std::unique_ptr<ChunkFile> file;
    for (const std::string& folder : chunkFolders()) {
        file = std::make_unique<ChunkFile>(folder);
        if (file->usable() && writeWholeFile(file->path(), data, static_cast<size_t>(byteSize)))
            break;
        file.reset();
    }
    // The plug-in is closing: it loads nothing more.
    if (!call)
        return 0;
    int loaded = kSongLoadEditorBusy;
    std::string reason = "Loading from host... failed: the editor was busy.";
    if (editorFree) {
        loaded = 0;
        reason.clear();
        if (file)
            loaded = TesselSongFiles::load ? TesselSongFiles::load(engine, file->path(), reason) : 0;
        else if (TesselSongFiles::loadFromMemory)
            loaded = TesselSongFiles::loadFromMemory(engine, data, static_cast<size_t>(byteSize), reason);
    }
    // 1 means the chunk held no song: nothing was loaded, so nothing succeeded.
    const int result = loaded >= 2 ? loaded : 0;
    if (result) {
        bool editorOpen = false;
        {
            // The song came from the host, not from a file of the user's;
            // the host keeps it in its session, so it has nothing unsaved.
            // The engine's load left it so; a busy editor leaves it at that.
            const TesselEditorGate::Arrival arrival(engine.editorGate);
            if (arrival) {
                clearSongPath(nullptr);
                engine.song.markUnedited();
                editorOpen = pluginEditor_ && pluginEditor_->isOpen();
            }
        }
        held_.keepWhole(file ? file->path() : std::string());
        reportUnreadSamples(editorOpen);
    } else {
        if (file && editorFree) {
            // The temporary file is never the song's name, whatever the loader did.
            const TesselEditorGate::Arrival arrival(engine.editorGate);
            if (arrival)
                clearSongPath(&file->path());
        }
        held_.holdRefused(file ? file->path() : std::string(), data, static_cast<size_t>(byteSize), reason);
        platform::setStatusText(refusedChunkStatus(reason).c_str());
    }
    logUsageAction(kCmdHostLoad, result);
    return result;
}

void TesselPlugin::clearSongPath(const std::string* onlyIf)
{
    // A save copies the name under a shared take of the song lock.
    platform::MutexLock lock(engine.song.songLock(), editLockWaitMs);
    std::string& path = engine.song.songPath;
    if (lock && !path.empty() && (!onlyIf || path == *onlyIf))
        path.clear();
}
