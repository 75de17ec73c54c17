#pragma once
// The bytes of an archive being read: a file, read at offsets through its
// descriptor, or a block held in memory (a chunk the host hands in). Every
// read of the archive reader goes through it and stays within its size.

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
    bool readAt(uint64_t offset, void* into, size_t size) const;
    // The bytes from `offset` on, where the archive lies in memory; null for
    // a file.
    const uint8_t* inMemory(uint64_t offset) const;

private:
    const uint8_t* memory_ = nullptr;
    int descriptor_ = -1;
    uint64_t size_ = 0;
};

// A window of the source held in memory, for walking many small records in
// order with a read of the file per window rather than per record.
class ZipWindow {
public:
    explicit ZipWindow(const ZipSource& source) : source_(source) {}
    // The `size` bytes at `offset` (at most kMostBytes), valid until the next
    // call; null past the source's end, when the file fails or the window's
    // buffer was refused.
    const uint8_t* at(uint64_t offset, size_t size);

    // The largest record of a zip: its fixed part and three fields of up to
    // 65,535 bytes each.
    static constexpr size_t kMostBytes = 256 * 1024;

private:
    const ZipSource& source_;
    std::unique_ptr<uint8_t[]> buffer_;
    uint64_t start_ = 0;
    size_t length_ = 0;
};
