#pragma once
// An archive read for one load: opened once, its directory walked once (each
// entry's record and place kept), each entry then read from its place
// without another walk, within the bounds of zip_helpers.h. Entries are read
// whole into memory, or as stored for carrying them over unread.

#include "model/zip/zip_helpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TesselMemoryFile;
struct ZipMemoryArchive;

// An entry exactly as the archive stores it: its compressed bytes and what a
// writer needs to store them again unchanged. Never changed once read, so
// song copies share it.
struct ZipStoredEntry {
    // False when not even the stored bytes could be read: the entry is
    // known, but cannot be written again.
    bool kept = false;
    std::string name;
    // Whatever the method (0 stored, 8 deflated, 12 bzip2, 14 LZMA, ...): the
    // bytes are written back as they are, under their own method, flags and
    // version needed.
    uint32_t method = 0;
    uint16_t versionNeeded = 20;
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint64_t inflatedSize = 0;
    uint32_t dosDate = 0;
    std::vector<uint8_t> bytes;
};

class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // False, and nothing open, when the file is no archive or its directory
    // cannot be walked (then damaged() says so).
    bool open(const std::string& path);
    // The same for an archive held in memory, which must outlive the opening.
    bool openMemory(const void* data, size_t size);
    void close();
    // Whether the last opening found an archive whose directory could not
    // be walked: not another kind of file, but one whose entries cannot all
    // be reached.
    bool damaged() const { return damaged_; }

    // The first entry of that name (compared without regard to case) from
    // `from` on, or -1.
    int32_t indexOf(const char* name, int32_t from = 0) const;
    const unz_file_info& info(int32_t index) const { return entries_[static_cast<size_t>(index)].info; }
    const char* name(int32_t index) const { return entries_[static_cast<size_t>(index)].name; }
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    // The archive's size in bytes, as it lies.
    uint64_t size() const { return archiveSize_; }

    // Whether the first bytes of an entry (up to kLeadingBytes) begin what
    // the reader expects.
    using LeadingCheck = bool (*)(const uint8_t* bytes, size_t size);
    static constexpr uint64_t kLeadingBytes = 4096;

    // The entry inflated into `into`, its checksum tested; false when it
    // declares more than `limit` bytes or more than the archive may still
    // inflate, is stored by a method other than deflate, is damaged, or its
    // leading bytes fail `leadingCheck` (then the rest is never inflated).
    // What an archive may inflate is what its directory's records declare,
    // each counted once (up to kZipMaxEntrySize): records that share one
    // stream count each, and an entry read again is refused once the
    // others' share is spent.
    bool read(int32_t index, TesselMemoryFile& into, uint64_t limit = kZipMaxEntrySize,
              LeadingCheck leadingCheck = nullptr);
    // Up to `size` of the entry's first bytes, inflated (deflate or stored
    // only): how many, 0 when none can be read. To weigh an entry before it
    // is read whole; costs nothing of what the archive may inflate.
    size_t readLeading(int32_t index, uint8_t* into, size_t size);
    // The entry as stored, whatever its method (kept set); false, and no
    // bytes, when its bytes cannot be reached, or the entries kept so far
    // would pass the archive's size with it.
    bool readStored(int32_t index, ZipStoredEntry& entry);
    // Where the entry's directory record, its local header and its stored
    // bytes begin; false when its headers cannot be read.
    bool storedPlace(int32_t index, uint64_t& central, uint64_t& localHeader, uint64_t& data);

private:
    struct Entry {
        char name[kZipEntryNameSize] = {};
        unz_file_info info{};
        unz_file_pos place{};
    };
    bool goTo(int32_t index);
    bool walkDirectory();
    // The local header's offset that the zip64 field of the record at
    // `central` holds; false without one.
    bool zip64Offset(uint64_t central, const uint8_t* record, uint64_t& offset);
    // Bytes of the archive itself, as they lie.
    bool readAt(uint64_t offset, void* into, size_t size);

    unzFile archive_ = nullptr;
    std::unique_ptr<ZipMemoryArchive> memory_;
    std::string path_;
    int descriptor_ = -1;   // for readAt, opened when first needed
    // What lies before the archive proper (a program it was appended to, or
    // damage), by which every offset its records hold is off.
    uint64_t bytesBefore_ = 0;
    std::vector<Entry> entries_;
    uint64_t archiveSize_ = 0;
    // Entries may share their bytes: what is kept as stored stays within
    // the archive's own size, however many entries point at the same bytes.
    uint64_t storedBytes_ = 0;
    bool damaged_ = false;
    // What reads may still inflate; each read takes what it declares.
    uint64_t inflateAllowance_ = 0;
};
