#pragma once
// One entry's bytes deflated at level 9 on several threads as they come:
// cut into pieces of 1 MiB, each its own raw deflate stream primed with the
// 32 KiB before it and ended by a sync flush (the last by the stream's end),
// so that the pieces laid end to end are one deflate stream that any reader
// inflates. Only a few pieces are held at a time, so that an entry of any
// size is deflated in a fixed amount of memory; the output is the same
// whatever the bytes are handed in by.
//
// Every buffer, the zlib streams' own among them, is allocated on the thread
// that writes: the helper threads allocate nothing, so that the C library
// gives them no memory arena of their own (64 MiB of address space each, kept
// to the end of the process), and they run on small stacks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ZipPieceDeflater {
public:
    // Where the deflated bytes go, in order; false stops the entry.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;

    explicit ZipPieceDeflater(Sink sink);
    ~ZipPieceDeflater();
    ZipPieceDeflater(const ZipPieceDeflater&) = delete;
    ZipPieceDeflater& operator=(const ZipPieceDeflater&) = delete;

    // False once anything failed (memory refused, the sink); later calls do nothing.
    bool write(const void* data, size_t size);
    // Deflates what is left, ending the stream.
    bool finish();

    uint64_t size() const { return size_; }
    uint32_t crc() const { return crc_; }

    // What a deflater holds while it works (its buffers, its streams' own
    // memory and its helpers' stacks), for the weighing of a save.
    static uint64_t workingMemory();

private:
    struct Piece;
    struct Batch;

    bool deflateHeld(bool last);

    Sink sink_;
    std::unique_ptr<Batch> batch_;
    bool failed_ = false;
    uint64_t size_ = 0;
    uint32_t crc_ = 0;
};
