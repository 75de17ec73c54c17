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
    // Its file at `path`, a file of the caller's own, is moved into place;
    // without one, or where it cannot be moved, the bytes are copied. It
    // replaces whatever was held.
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
    // when none is held or it cannot be read whole (memory short, the file gone).
    void* read(long& size) const;

    // Makes the chunk held outlive the process; its path, for telling the
    // user; empty when none is held on disk or no copy can be made.
    // STAND-IN: answers empty until the held chunk can be kept past the
    // process (the held chunk's own change brings the real call).
    std::string keepForGood();

    // Where the held file lies (it may not exist).
    std::string path() const;

private:
    // Moves the file into place; false (and the file left) when it cannot be.
    bool moveIn(const std::string& from);
    void forgetFile();

    mutable std::mutex lock_;
    const std::string name_;
    std::string path_;               // the held file; empty when none
    std::vector<uint8_t> inMemory_;  // a refused chunk where no folder took it
    std::atomic<uint32_t> refusedNumber_{0};
    uint32_t refusals_ = 0;
    std::string reason_;
};

// The status line after a chunk was refused for `reason` (the status text
// the load left; empty when it named none): why, where that fits, and that
// the host's song is kept.
std::string refusedChunkStatus(const std::string& reason);
