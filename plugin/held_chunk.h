#pragma once
// The newest whole chunk the plug-in has besides the song it plays, kept for
// the host: the chunk the host handed in and the plug-in could not load (the
// user's song: getChunk hands it back as it came until a song is loaded or
// made here), or the last chunk loaded or handed over (handed back when a new
// one cannot be made whole). It lies in a file of this process's own in the
// private temporary folder, mode 0600, never in memory beside the song;
// only a refused chunk is held in memory, where no folder can be written.
// The file goes with this object; one a killed process left goes at a later
// start, as its other files do.
//
// Any thread: a lock of its own, never the song lock, so that a file
// operation here never holds up the audio thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class TesselHeldChunk {
public:
    TesselHeldChunk();
    ~TesselHeldChunk();
    TesselHeldChunk(const TesselHeldChunk&) = delete;
    TesselHeldChunk& operator=(const TesselHeldChunk&) = delete;

    // The host's chunk could not be loaded, for `reason` (a status text).
    // Its file at `path`, a file of the caller's own, is moved into place
    // (copied where it lies on another file system); without one, or where
    // it cannot be moved, the bytes are written into place, else copied into
    // memory. It replaces whatever was held.
    void holdRefused(const std::string& path, const void* data, size_t size, const std::string& reason);
    // A whole chunk of the song in place (loaded, or handed over): its file at
    // `path` is moved into place; empty, or where it cannot be moved, nothing
    // older is kept either, so that no song older than the host's is ever
    // handed back. A refused chunk held goes.
    void keepWhole(const std::string& path);
    // A song was loaded or made here in place of a refused chunk: numbered,
    // that one (a newer refusal stays), else any. The refused chunk stays on
    // only as the last whole one.
    void letGoOfRefused(uint32_t number = 0);

    // The refused chunk held: its number (0 when none is held), counting up
    // from 1 with each refusal, and the reason it was refused.
    struct Refusal {
        uint32_t number = 0;
        std::string reason;
    };
    Refusal refusal() const;
    // The same number alone, without waiting for the lock: for an idle that
    // looks at every pass.
    uint32_t refusalNumber() const { return refusedNumber_.load(std::memory_order_acquire); }
    // Some chunk is held, refused or whole.
    bool holdsAny() const;
    // The chunk held, in a new block for the host (plugin/chunk_block.h); null
    // when none is held or it cannot be read whole (address space short, the
    // file gone). A held file not handed back is owed to the host: it is
    // kept for good when this object goes, unless a later read or a newer
    // chunk settled it.
    void* read(long& size) const;

    // Makes the chunk held outlive the process: a copy (a second link where
    // the folders share a file system) in the user's kept songs folder,
    // "<yyyy-mm-dd>-<n>.zip", never over another file. Its path, for telling
    // the user; the same path for the same chunk when asked again; empty
    // when none is held on disk or no copy can be made.
    std::string keepForGood();

    // Where the held file lies (it may not exist).
    std::string path() const;

private:
    // Makes the file name of this object's own, locked; false without a folder.
    bool reserve();
    // Moves the file into place; false (and the file left) when it cannot be.
    bool moveIn(const std::string& from);
    // Writes the bytes into place; false when they cannot be written whole.
    bool writeIn(const void* data, size_t size);
    // Puts the whole file at `ready` in place of the held one.
    bool replaceWith(const std::string& ready);
    void forgetFile();
    std::string keepForGoodLocked();

    mutable std::mutex lock_;
    std::string reserved_;           // this object's file name, made exclusively; empty until needed
    int fileLock_ = -1;              // holds the file at reserved_ while this object lives
    std::string path_;               // the held file; empty when none
    std::string kept_;               // where the held file was kept for good; empty when it was not
    mutable std::atomic<bool> owed_{false};
    std::vector<uint8_t> inMemory_;  // a refused chunk where no folder took it
    std::atomic<uint32_t> refusedNumber_{0};
    uint32_t refusals_ = 0;
    std::string reason_;
};

// The status line after a chunk was refused for `reason` (the status text
// the load left; empty when it named none): why, where that fits, and that
// the host's song is kept.
std::string refusedChunkStatus(const std::string& reason);
