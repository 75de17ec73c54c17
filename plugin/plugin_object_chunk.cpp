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
#include "platform/system/folders.h"
#include "platform/system/process_files.h"
#include "platform/dialogs/message_box.h"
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
// it cannot be made whole.
void* TesselPlugin::makeChunk(long& size)
{
    for (const std::string& folder : chunkFolders()) {
        ChunkFile file(folder);
        void* block = nullptr;
        if (file.usable() && TesselSongFiles::save && TesselSongFiles::save(engine, file.path()))
            block = mapChunkBlock(file.path(), size);
        if (block) {
            held_.keepWhole(file.path());
            return block;
        }
    }
    void* block = builtInMemory(engine, size);
    if (block)
        held_.keepWhole({});
    return block;
}

VstInt32 TesselPlugin::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        platform::setStatusText("Saving to host... failed.");
        logUsageAction(kCmdHostSave, 0);
        return 0;
    }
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
    } else if (!(chunk_ = makeChunk(size))) {
        chunk_ = held_.read(size);
        status = chunk_ ? "Saving to host... failed. The last whole copy went back."
                        : "Saving to host... failed. There is no copy of the song to hand back.";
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
// on the status line and, when the editor is open, in a box.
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
        platform::showMessageBox(unreadSamplesMessage(unread).c_str(), "Quorbel", platform::kBoxIconError);
}

// The host may call on any thread: what the editor reads of the host's song
// (the page it is shown from, its file name, its edited mark, whether the
// editor is open) is read and written between the editor's calls, held by
// the editor gate, which a busy editor refuses after its arrival wait. The
// engine's load holds the gate too, around the exchange and the old song's
// freeing.
VstInt32 TesselPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    bool editorFree = false;
    {
        const TesselEditorGate::Arrival arrival(engine.editorGate);
        editorFree = static_cast<bool>(arrival);
        if (editorFree && TesselPluginEditor::songFromHost)
            TesselPluginEditor::songFromHost();
    }
    if (isPreset || !data || byteSize <= 0)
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
    int loaded = kSongLoadEditorBusy;
    if (editorFree) {
        loaded = 0;
        if (file)
            loaded = TesselSongFiles::load ? TesselSongFiles::load(engine, file->path()) : 0;
        else if (TesselSongFiles::loadFromMemory)
            loaded = TesselSongFiles::loadFromMemory(engine, data, static_cast<size_t>(byteSize));
    }
    // 1 means the chunk held no song: nothing was loaded, so nothing succeeded.
    const int result = loaded >= 2 ? loaded : 0;
    if (result) {
        if (TesselSongFiles::apply)
            TesselSongFiles::apply(engine);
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
        if (loaded == kSongLoadEditorBusy)
            platform::setStatusText("Loading from host... failed: the editor was busy.");
        // The status the load left names the reason where it found one (a
        // song too large for the machine says how much it needs).
        const std::string left = platform::statusText();
        const std::string reason = left.find("failed") != std::string::npos ? left : std::string();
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
