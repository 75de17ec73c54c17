#pragma once
// An archive read for one load: opened once, its directory walked once by
// minizip (each entry's record kept, its sizes and offsets as its zip64 field
// gives them, zip_record.h), each entry then read from its place without
// another walk, within the bounds of zip_helpers.h. Entries are read whole
// into memory, into a file, or as stored for carrying them over unread.
// minizip inflates them; only an entry whose record it misreads is inflated
// from its stored bytes by zlib here.

#include "model/zip/zip_helpers.h"
#include "model/zip/zip_record.h"
#include "model/zip/zip_source.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TesselMemoryFile;
class ZipInflater;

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

    // False, and nothing open, when the file is no archive, its directory
    // cannot be walked (then damaged() says so), or its records would take
    // more memory than the machine can give (then tooLarge() says so).
    // Nothing of an opening throws.
    bool open(const std::string& path);
    // The same for an archive held in memory, which must outlive the opening.
    bool openMemory(const void* data, size_t size);
    // A damaged archive, whose directory cannot be read, opened by the local
    // headers of its entries instead: from its start on, each entry's header
    // looked for where the stored bytes of the one before end (or, where no
    // header lies there, further on). Its records are its local headers'
    // (each entry mended: read by zlib, its checksum tested). False when the
    // file cannot be opened or holds no such entry.
    bool openByLocalHeaders(const std::string& path);
    // How many entries the last opening by local headers found but cannot
    // reach: cut off by the file's end, or of sizes their headers defer to
    // a data descriptor, or whose header was damaged past finding.
    uint32_t unreachedEntries() const { return unreached_; }
    void close();
    // Whether the last opening found an archive whose directory could not
    // be walked, or that begins as a zip but has lost its end record: not
    // another kind of file, but one whose entries cannot all be reached.
    bool damaged() const { return damaged_; }
    // Whether the last opening was refused for want of memory: the records
    // its end record counts, weighed before any is walked, or an allocation
    // refused while they were.
    bool tooLarge() const { return tooLarge_; }

    // The first entry of that name (compared without regard to case) from
    // `from` on, or -1.
    int32_t indexOf(const char* name, int32_t from = 0) const;
    const ZipRecord& info(int32_t index) const { return entries_[static_cast<size_t>(index)].record; }
    const char* name(int32_t index) const { return names_.data() + entries_[static_cast<size_t>(index)].nameAt; }
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    // The archive's size in bytes, as it lies.
    uint64_t size() const { return source_.size(); }

    // Whether the first bytes of an entry (up to kLeadingBytes) begin what
    // the reader expects.
    using LeadingCheck = bool (*)(const uint8_t* bytes, size_t size);
    static constexpr uint64_t kLeadingBytes = 4096;

    // The entry inflated into `into`, its checksum tested; false when it
    // declares more than `limit` bytes or more than the archive may still
    // inflate, is stored by a method other than deflate or encrypted, is
    // damaged, its stream failed before (under any record), or its leading
    // bytes fail `leadingCheck` (then the rest is never inflated).
    // What an archive may inflate is what its directory's records declare,
    // each counted once (up to kZipMaxEntrySize): records that share one
    // stream count each, and an entry read again is refused once the
    // others' share is spent.
    bool read(int32_t index, TesselMemoryFile& into, uint64_t limit = kZipMaxEntrySize,
              LeadingCheck leadingCheck = nullptr);
    // What reads may inflate from now on held within `bytes` (what a load
    // weighed the archive's content at), if that is less than what the
    // directory's records declare.
    void holdInflationWithin(uint64_t bytes) { inflateAllowance_ = std::min(inflateAllowance_, bytes); }
    // The entries of that name read in turn, as read() reads them, until
    // `take` accepts one's content: its index, or -1 when none is taken. A
    // stream that fails (or that `take` refuses) is never inflated again,
    // whichever record names it; and a name is resolved once: asked again,
    // it reads nothing and answers -1. So however many records name one
    // stream, and however often a document names an entry, a load inflates
    // each stream once at most.
    using Take = std::function<bool(TesselMemoryFile& content)>;
    int32_t readFirstTaken(const char* name, uint64_t limit, LeadingCheck leadingCheck, const Take& take);
    // The entry inflated into `out`, as read() would (up to `limit` bytes,
    // its checksum tested); false too when `out` cannot be written.
    bool readInto(int32_t index, FILE* out, uint64_t limit = kZipMaxEntrySize);
    // Up to `size` of the entry's first bytes, inflated (deflate or stored
    // only): how many, 0 when none can be read. To weigh an entry before it
    // is read whole; costs nothing of what the archive may inflate.
    size_t readLeading(int32_t index, uint8_t* into, size_t size);
    // The entry as stored, whatever its method (kept set); false, and no
    // bytes, when its bytes cannot be reached, or the entries kept so far
    // would pass the archive's size with it.
    bool readStored(int32_t index, ZipStoredEntry& entry);
    // Whether the entry inflates whole to what its record declares, its
    // checksum holding (deflate or stored only); nothing is kept of it, and
    // it costs nothing of what the archive may inflate.
    bool checksumHolds(int32_t index);
    // Whether an entry whose record disagrees with its local header (or has
    // none) is named, by either, `name` with at most two characters changed
    // (letter case aside): damage that hides the entry of that name from a
    // search by its name.
    bool damagedEntryNamedNearly(const char* name);
    // Where the entry's directory record, its local header and its stored
    // bytes begin; false when its headers cannot be read or disagree.
    bool storedPlace(int32_t index, uint64_t& central, uint64_t& localHeader, uint64_t& data);

private:
    struct Entry {
        ZipRecord record;
        uint64_t nameAt = 0;   // into names_
    };
    // A name's hash beside its entry, sorted, so that a name is found
    // without a walk over every entry.
    struct NameKey {
        uint32_t hash = 0;
        int32_t index = 0;
    };

    // The directory found from the archive's end and walked; nothing thrown.
    bool walkDirectory();
    // The entries found by their local headers (openByLocalHeaders).
    bool walkLocalHeaders();
    // The next local header's signature from `from` on, or the archive's size.
    uint64_t nextLocalHeader(uint64_t from);
    bool walkFromTheEnd();
    // minizip's walk over the directory's records: `expected` of them, or
    // as many as fill it to `directoryEnd` when `countedByBytes`.
    bool walkRecords(uint64_t directoryEnd, uint64_t expected, bool countedByBytes);
    // Room made for `expected` records of a directory of `directorySize`
    // bytes; false when the machine cannot give it.
    bool reserveFor(uint64_t expected, uint64_t directorySize);
    bool indexNames();
    bool valid(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < entries_.size(); }
    // The record minizip stands on taken into the entries, lying within the
    // directory, which ends at `directoryEnd` (from the archive's own
    // start); `recordEnd` is where it ends.
    bool takeRecord(uint64_t directoryEnd, uint64_t& recordEnd);
    // Where the entry's local header and its stored bytes begin, and
    // whether the header agrees with the record (method, checksum, sizes,
    // name); false when no local header lies where the record says.
    bool localPlace(int32_t index, uint64_t& localHeader, uint64_t& data, bool& agrees);
    // Where the entry's stored bytes lie, and how many of them lie within
    // the archive; false when its local header cannot be read, or disagrees
    // with the record and `mustAgree`.
    bool storedBytes(int32_t index, bool mustAgree, uint64_t& data, uint64_t& stored);
    // Whether the entry's stored bytes from `data` end where another header
    // begins (or the archive ends), as they do where `data` is right: a
    // damaged length of the local header's extra field moves them.
    bool endsBeforeAHeader(int32_t index, uint64_t data);
    // The entry's content begun, unless its stream failed before: through
    // minizip, or from its stored bytes where minizip misreads its record;
    // `streamData_` is then where its stored bytes lie. False when it cannot
    // be read as content at all.
    bool beginStream(int32_t index);
    // Up to `size` next bytes of the content begun: how many, 0 at its end,
    // -1 when damaged.
    long readStream(uint8_t* into, size_t size);
    // The content begun let go; true when its checksum holds (minizip tests
    // it only once the content was read to its end).
    bool endStream(int32_t index);
    void rememberFailed(int32_t index);

    ZipSource source_;
    unzFile archive_ = nullptr;
    // What lies before the archive proper (a program it was appended to, or
    // damage), by which every offset its records hold is off.
    uint64_t bytesBefore_ = 0;
    std::vector<Entry> entries_;
    // Every entry's name, cut to 255 characters, each ended by a 0.
    std::vector<char> names_;
    std::vector<NameKey> byName_;
    std::unique_ptr<ZipInflater> inflater_;
    // Which reads the content begun, and where its stored bytes lie (the
    // stream a failure is remembered by).
    enum class Stream { None, Minizip, Inflater };
    Stream stream_ = Stream::None;
    uint64_t streamData_ = 0;
    // Entries may share their bytes: what is kept as stored stays within
    // the archive's own size, however many entries point at the same bytes.
    uint64_t storedBytes_ = 0;
    uint32_t unreached_ = 0;
    bool damaged_ = false;
    bool tooLarge_ = false;
    // What reads may still inflate; each read takes what it declares.
    uint64_t inflateAllowance_ = 0;
    // Streams that failed, by their local header and by their stored bytes'
    // offset, and the names resolved so far (lower case).
    std::unordered_set<uint64_t> failedHeaders_;
    std::unordered_set<uint64_t> failedStreams_;
    std::unordered_set<std::string> resolvedNames_;
};
