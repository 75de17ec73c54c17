#pragma once
// The bytes of an archive being read: a file, read at offsets through its
// descriptor and a window of it held in memory, or a block held in memory
// (a chunk the host hands in). minizip reads the archive through it, by the
// I/O functions below, and so do the archive reader's own reads of records
// and stored bytes: every read stays within its size, and the many small
// reads and seeks of a directory's walk (minizip reads a record a byte or
// two at a time) cost what their bytes cost, not a call into the system each.

#include <minizip/ioapi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ZipSource {
public:
    ZipSource() = default;
    ~ZipSource() { close(); }
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    // A regular file; false when it cannot be opened.
    bool open(const std::string& path);
    // A block that must outlive the source.
    void openMemory(const void* data, size_t size);
    void close();

    uint64_t size() const { return size_; }
    // `size` bytes at `offset`; false past the end or when the file fails.
    bool readAt(uint64_t offset, void* into, size_t size);

    // minizip's I/O functions over a source: unzOpen2_64 is handed the
    // source's address where it takes a path, and closing leaves the source
    // open (its owner closes it).
    static zlib_filefunc64_def minizipFunctions();
    // minizip sees the source from `start` on: a zip64 archive with bytes
    // before it, whose offsets (its locator's among them) count from its own
    // start, is found by minizip only so.
    void showMinizipFrom(uint64_t start) { minizipStart_ = start < size_ ? start : 0; }

private:
    // The `size` bytes at `offset` where memory or the window holds them
    // (the caller has kept within the source's size); null elsewhere.
    const uint8_t* held(uint64_t offset, size_t size) const
    {
        if (memory_)
            return memory_ + offset;
        const uint64_t into = offset - windowStart_;
        return offset >= windowStart_ && into <= windowLength_ && size <= windowLength_ - into ? window_.get() + into
                                                                                                : nullptr;
    }

    static voidpf minizipOpen(voidpf, const void* source, int mode);
    static uLong minizipRead(voidpf, voidpf source, void* into, uLong size);
    static uLong minizipWrite(voidpf, voidpf, const void*, uLong);
    static ZPOS64_T minizipTell(voidpf, voidpf source);
    static long minizipSeek(voidpf, voidpf source, ZPOS64_T offset, int origin);
    static int minizipClose(voidpf, voidpf);
    static int minizipError(voidpf, voidpf source);

    static constexpr size_t kWindowSize = 64 * 1024;
    const uint8_t* memory_ = nullptr;
    int descriptor_ = -1;
    uint64_t size_ = 0;
    // The window: the file's bytes from windowStart_ on, made when first needed.
    std::unique_ptr<uint8_t[]> window_;
    uint64_t windowStart_ = 0;
    size_t windowLength_ = 0;
    // Where minizip's view begins, where it reads next (within its view),
    // and whether a read of the file failed under it.
    uint64_t minizipStart_ = 0;
    uint64_t position_ = 0;
    bool failed_ = false;
};
