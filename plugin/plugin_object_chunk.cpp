// The song handed to the host as one chunk: the module file, written to and
// read from a temporary file of this call's own in the private temporary
// folder, removed afterwards; where no folder can be written, built and read
// in memory through minizip's own I/O functions, so that the host never
// loses the song for want of a folder.
// The block given to the host stays ours until the next getChunk or the
// plug-in's deletion.
#include "plugin/plugin_object.h"

#include "engine/song_files/module_file.h"

#include "model/sample/unread_samples.h"
#include "platform/system/folders.h"
#include "platform/system/process_files.h"
#include "platform/dialogs/message_box.h"
#include "platform/status_text.h"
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

// Where a chunk file may lie: the private temporary folder, else the shared
// memory folder, which is held in memory, so that a full or read-only disk
// never costs the host the song.
std::vector<std::string> chunkFolders()
{
    return {platform::temporaryFolder(), "/dev/shm"};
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

// The whole file in a block of its own; null when it cannot be read whole.
void* readWholeFile(const std::string& path, long& size)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    void* block = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0 && (size = std::ftell(file)) > 0 && size <= INT_MAX &&
        std::fseek(file, 0, SEEK_SET) == 0) {
        block = std::malloc(static_cast<size_t>(size));
        if (block && std::fread(block, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
            std::free(block);
            block = nullptr;
        }
    }
    std::fclose(file);
    return block;
}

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
    if (!TesselSongFiles::saveInMemory || !TesselSongFiles::saveInMemory(engine, bytes) || bytes.empty() ||
        bytes.size() > INT_MAX)
        return nullptr;
    void* block = std::malloc(bytes.size());
    if (block) {
        std::memcpy(block, bytes.data(), bytes.size());
        size = static_cast<long>(bytes.size());
    }
    return block;
}

} // namespace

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
    for (const std::string& folder : chunkFolders()) {
        ChunkFile file(folder);
        if (file.usable() && TesselSongFiles::save && TesselSongFiles::save(engine, file.path()))
            chunk_ = readWholeFile(file.path(), size);
        if (chunk_)
            break;
    }
    if (!chunk_)
        chunk_ = builtInMemory(engine, size);
    if (!chunk_) {
        platform::setStatusText("Saving to host... failed.");
        logUsageAction(kCmdHostSave, 0);
        return 0;
    }
    *data = chunk_;
    hostCopies_.fetch_add(1, std::memory_order_relaxed);
    platform::setStatusText("Saving to host... completed.");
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
    platform::setStatusText(("Loading from host... completed." + unreadSamplesStatus(unread.numbers)).c_str());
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

    std::unique_ptr<ChunkFile> file;
    int loaded = kSongLoadEditorBusy;
    if (editorFree) {
        for (const std::string& folder : chunkFolders()) {
            file = std::make_unique<ChunkFile>(folder);
            if (file->usable() && writeWholeFile(file->path(), data, static_cast<size_t>(byteSize)))
                break;
            file.reset();
        }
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
        reportUnreadSamples(editorOpen);
    } else {
        if (file) {
            // The temporary file is never the song's name, whatever the loader did.
            const TesselEditorGate::Arrival arrival(engine.editorGate);
            if (arrival)
                clearSongPath(&file->path());
        }
        // A song too large for the machine was refused with its reason on the status line.
        if (loaded == kSongLoadEditorBusy)
            platform::setStatusText("Loading from host... failed: the editor was busy.");
        else if (loaded != kSongLoadTooLarge)
            platform::setStatusText("Loading from host... failed.");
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
