#pragma once
// An archive being written: opened once, its entries added in turn, closed
// once. minizip's append mode reads the whole directory again at every
// opening, so that adding entries one opening at a time costs the square of
// their number; a writer costs one add per entry. It writes a file, or a
// buffer in memory where no folder can be written.

#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class ZipPieceDeflater;
struct ZipMemoryArchive;
struct ZipStoredEntry;

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A new archive at `path`, replacing any file there.
    bool create(const std::string& path);
    // The archive at `path`, its entries kept and new ones added after them;
    // created when there is none (or it holds no entry, which minizip
    // cannot append to).
    bool append(const std::string& path);
    // A new archive in memory (see bytes()).
    bool createInMemory();

    // Bytes in memory as a new entry dated `dosDate`, deflated at level 9;
    // large ones in pieces on several threads, each piece primed with the
    // 32 KiB before it, into one deflate stream: what any reader inflates, at
    // a fraction of the time a single stream at that level takes
    // (zip_threaded_deflate.h).
    bool addBuffer(const void* data, size_t size, const char* name, uint32_t dosDate);
    // The same entry made in turns: begun, its bytes written as often as
    // they come, ended; the zip's bytes are those addBuffer writes of them
    // all, but neither they nor their deflated form are ever held whole.
    // An entry that fails leaves the writer failed.
    bool beginEntry(const char* name, uint32_t dosDate);
    bool writeEntry(const void* data, size_t size);
    bool endEntry();
    // The file at `source` as a new entry, deflated at level 9 and dated by
    // its last-write time.
    bool addFile(const char* source, const char* name);
    // An entry exactly as another archive stored it (see zip_archive.h).
    bool addStored(const ZipStoredEntry& entry, const char* name);

    // Whether an entry of that name (compared without regard to case) was added.
    bool holds(const char* name) const;
    // Writes the directory; false when it or any add failed.
    bool close();
    // The archive written in memory, once closed.
    std::vector<uint8_t>& bytes() { return memory_; }

private:
    // An entry kept as stored under a method minizip does not write: written
    // as stored, its own method, flags and version put back in both its
    // headers once the archive is closed.
    struct HeaderFields {
        int32_t index = 0;
        uint8_t bytes[6] = {};   // version needed, flags, method
    };

    bool opened(zipFile archive);
    void remember(const char* name);
    bool putHeaderFieldsBack();
    // A zip64 end record holding the count of 65,535 entries and more.
    bool countEntriesInZip64();

    zipFile archive_ = nullptr;
    bool failed_ = false;
    std::string path_;            // of a file, for putting header fields back
    int32_t entries_ = 0;         // in the archive so far
    std::vector<HeaderFields> headerFields_;
    std::unordered_set<std::string> names_;
    std::vector<uint8_t> memory_;
    // What minizip reads and writes through, when in memory.
    std::unique_ptr<ZipMemoryArchive> memoryTarget_;
    // The entry begun and not yet ended.
    std::unique_ptr<ZipPieceDeflater> entry_;
    std::string entryName_;
    bool entryFailed_ = false;
};
