#pragma once
// File and zip helpers over path names. Archive files are streamed through a
// 16 KiB buffer, never held in memory whole (the song document is deflated
// from memory, the samples' audio as it is written, zip_writer.h; only the
// plug-in's chunk, where no folder can be written, is an archive in memory,
// zip_memory_io.h). Archives are written through minizip and read through it
// by the archive reader (zip_archive.h).

#include "model/audio_files/memory_file.h"

#include <minizip/unzip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr size_t kZipCopyChunk = 16384;
constexpr int kZipEntryNameSize = 256;   // 255 characters and the terminator
constexpr int kModuleSampleListLimit = 99; // one name per sample slot of a module

// What reading an archive may inflate, as absolute sizes taken from what the
// song model holds, never as a ratio to the archive's size: silence, a wave
// repeated exactly or patterns alike deflate a thousandfold and more, in our
// own writer's output as much as in anyone's. An entry never gives more than
// it declares, and declares at most:
// - a song document, kZipMaxDocumentSize: every cell of 200 patterns of 64
//   channels by 256 rows filled writes about 330 MB;
// - a sample's audio, kZipMaxSampleEntrySize: the largest WAV file that the
//   sample page loads (TesselMemoryFile::kMaxLoadSize), so that an entry the
//   song refuses is one the page would refuse as a file too;
// - any other entry read whole, the larger of the two.
// All the entries that one archive's reads inflate together declare at most
// what its directory's records declare, each record counted once, however
// often the document names them (zip_archive.h); what a song's load holds
// in memory is weighed against what the machine can give before it begins
// (module_load_cost.h).
constexpr uint64_t kZipMaxDocumentSize = 512u << 20;
constexpr uint64_t kZipMaxSampleEntrySize = TesselMemoryFile::kMaxLoadSize;
constexpr uint64_t kZipMaxEntrySize = kZipMaxSampleEntrySize;

class ZipArchive;
struct ZipStoredEntry;

struct ZipEntry {
    char name[kZipEntryNameSize] = {};
    // A copy of the archive's record of the entry (sizes, date, method),
    // sizes as their zip64 field gives them; empty for the names that
    // zipListModuleSamples makes.
    std::unique_ptr<unz_file_info64> info;
};

struct ZipEntryList {
    std::vector<ZipEntry> entries;

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
    void clear() { entries.clear(); }
    // The first entry whose name equals `name` without regard to case, or -1.
    int32_t indexOf(const char* name) const;
};

// A calendar date and time in UTC; all fields 0 when unknown.
struct TesselFileTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// True for a regular file that can be opened for reading (a folder is not).
bool fileExists(const char* path);
// Size in bytes; 0 when the file cannot be opened.
uint64_t fileSize(const char* path);
// Last-write time; folders answer too.
TesselFileTime fileModifiedTime(const char* path);
// Last-write time in local time packed as DOS date (high 16 bits) and time
// (low 16 bits, two-second steps); false when the file is not found.
bool fileDosTime(const char* path, uint32_t& dosTime);
// The same packing of a moment.
uint32_t dosTimeOf(time_t moment);
// The calendar fields of such a packing, as they stand (months from 0).
tm_unz dosTimeFields(uint32_t dosTime);

// Extracts the named entry (names compare without regard to case) and gives
// the written file the entry's date. False, and nothing left behind, when the
// archive, the entry or the destination fails.
bool zipExtractFile(const char* archive, const char* destination, const char* entryName);
// The same for an entry of an archive already open.
bool zipExtractEntry(ZipArchive& archive, int32_t index, const char* destination);
// Each of the three adds below opens the archive, adds one entry and closes
// it again; a save of many entries keeps one ZipWriter (zip_writer.h) open.
// Adds `source` under `entryName`, deflated at level 9 and dated by the
// source's last-write time, appending to an existing archive or creating one.
// False when anything failed; a source that cannot be read leaves the archive
// untouched.
bool zipAddFile(const char* source, const char* archive, const char* entryName);
// As zipAddFile for bytes in memory, dated now. Large ones are deflated in
// pieces on several threads, each piece primed with the 32 KiB before it,
// into one deflate stream at level 9: what any reader inflates, at a
// fraction of the time a single stream at that level takes.
bool zipAddBuffer(const void* data, size_t size, const char* archive, const char* entryName);
// Adds the entry exactly as it was stored in another archive (see
// zip_archive.h), appending or creating as zipAddFile does; false when
// anything failed or the entry was not kept whole.
bool zipAddStoredEntry(const ZipStoredEntry& entry, const char* archive, const char* entryName);
// An archive without entries, whose end record is its first byte, which
// minizip itself refuses to open.
bool zipIsEmptyArchive(const char* path);
// Every entry of the archive with its information; false when the archive
// cannot be opened or read, or its list would take more memory than the
// machine can give.
bool zipListEntries(const char* archive, ZipEntryList& list);
// The "Sample %.3d.wav" names that the module's "Module.xml" announces, in
// file order, at most 99; false when that entry cannot be read.
bool zipListModuleSamples(const char* modulePath, ZipEntryList& list);
// The same from a module's archive already open.
bool zipModuleSampleNames(ZipArchive& archive, ZipEntryList& list);
