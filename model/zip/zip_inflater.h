#pragma once
// An entry's stored bytes given out as its content, piece by piece: inflated
// by zlib (deflate) or copied (stored), with the checksum of what was given.
// For the entries minizip cannot read (zip_record.h); one inflater serves
// every such entry an archive reads, its state made once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <zlib.h>

class ZipSource;

class ZipInflater {
public:
    ZipInflater() = default;
    ~ZipInflater();
    ZipInflater(const ZipInflater&) = delete;
    ZipInflater& operator=(const ZipInflater&) = delete;

    // The stream of `storedSize` bytes at `data` of the source, stored by
    // `method` (0 or 8); false when zlib's state or the input buffer was
    // refused.
    bool begin(ZipSource& source, uint64_t data, uint64_t storedSize, uint16_t method);
    // Up to `size` next bytes into `into`: how many; 0 once the stream has
    // ended; -1 when it is damaged or its stored bytes end before it does.
    long read(uint8_t* into, size_t size);
    // The checksum of every byte given since begin().
    uint32_t crc() const { return crc_; }

private:
    static constexpr size_t kInputSize = 64 * 1024;
    ZipSource* source_ = nullptr;
    uint64_t next_ = 0;   // the next stored byte not yet given or handed to zlib
    uint64_t left_ = 0;   // stored bytes not yet given or handed to zlib
    uint16_t method_ = 0;
    bool ended_ = false;
    uint32_t crc_ = 0;
    bool ready_ = false;  // zlib's state made
    z_stream stream_{};
    std::unique_ptr<uint8_t[]> input_;
};
