// Reading archives by path: listing entries and extracting one to a file.

#include "model/zip/zip_helpers.h"

#include "model/zip/zip_archive.h"
#include "platform/system/memory_room.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <strings.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Gives the file the entry's date, which the archive keeps in local time.
void setFileDate(const char* path, uint32_t dosDate)
{
    // The entry's date is split into fields as minizip gives them, copied as they stand except the
    // year, which struct tm counts from 1900.
    const tm_unz date = dosTimeFields(dosDate);
    struct tm local = {};
    local.tm_sec = static_cast<int>(date.tm_sec);
    local.tm_min = static_cast<int>(date.tm_min);
    local.tm_hour = static_cast<int>(date.tm_hour);
    local.tm_mday = static_cast<int>(date.tm_mday);
    local.tm_mon = static_cast<int>(date.tm_mon);
    local.tm_year = static_cast<int>(date.tm_year) - 1900;
    // Minus one lets mktime decide whether daylight saving held on that local date instead of
    // assuming either way.
    local.tm_isdst = -1;
    time_t when = mktime(&local);
    // A date mktime cannot represent leaves the file with the date it was written.
    if (when == static_cast<time_t>(-1))
        return;
    // Access and modification times both take the entry's date; a failing utime leaves the file as
    // written.
    struct utimbuf times = {when, when};
    utime(path, &times);
}

// The record as the list gives it, in minizip's terms.
unz_file_info64 listedInfo(const ZipRecord& record, const char* name)
{
    // Value-initialised, so every field the record does not supply stays zero.
    unz_file_info64 info{};
    info.version_needed = record.versionNeeded;
    info.flag = record.flags;
    info.compression_method = record.method;
    info.dosDate = record.dosDate;
    info.crc = record.crc;
    info.compressed_size = record.compressedSize;
    info.uncompressed_size = record.inflatedSize;
    info.size_filename = std::strlen(name);
    info.tmu_date = dosTimeFields(record.dosDate);
    return info;
}

} // namespace

// The reader refuses an archive whose end record is its very first byte,
// which is what every writer makes of an archive without entries.
bool zipIsEmptyArchive(const char* path)
{
    uint8_t record[22];
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    bool read = std::fread(record, 1, sizeof record, file) == sizeof record;
    std::fclose(file);
    // This is the end record's signature, as its four bytes lie in the file.
    const uint8_t signature[] = {'P', 'K', 5, 6};
    // Disk numbers, entry counts, directory size and offset all zero.
    return read && std::memcmp(record, signature, 4) == 0
           && std::all_of(record + 4, record + 20, [](uint8_t b) { return b == 0; });
}

int32_t ZipEntryList::indexOf(const char* name) const
{
    // Letter case is ignored, and the first match wins when names repeat.
    for (size_t i = 0; i < entries.size(); ++i)
        if (strncasecmp(entries[i].name, name, kZipEntryNameSize) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

bool zipExtractFile(const char* archivePath, const char* destination, const char* entryName)
{
    // A name this long is refused before the archive is opened.
    if (std::strlen(entryName) >= static_cast<size_t>(kZipEntryNameSize))
        return false;
    ZipArchive archive;
    const int32_t index = archive.open(archivePath) ? archive.indexOf(entryName) : -1;
    return index >= 0 && zipExtractEntry(archive, index, destination);
}

bool zipExtractEntry(ZipArchive& archive, int32_t index, const char* destination)
{
    // Tested before fopen creates the file, so that on failure only a file this call made is
    // removed.
    const bool existed = access(destination, F_OK) == 0;
    FILE* out = std::fopen(destination, "wb");
    if (!out)
        return false;
    bool done = archive.readInto(index, out);
    // The file is closed even when reading failed, and a close that fails counts as failure too.
    done = std::fclose(out) == 0 && done;
    if (!done) {
        if (!existed)
            std::remove(destination); // no half-written file is left behind
        return false;
    }
    // The date is set only once the file is closed and whole, so no later write moves it.
    setFileDate(destination, archive.info(index).dosDate);
    return true;
}

bool zipListEntries(const char* archivePath, ZipEntryList& list)
{
    list.clear();
    ZipArchive archive;
    if (!archive.open(archivePath))
        return !archive.damaged() && !archive.tooLarge() && zipIsEmptyArchive(archivePath);
    const uint64_t need = static_cast<uint64_t>(archive.count()) * (sizeof(ZipEntry) + sizeof(unz_file_info64) + 32);
    // The estimate allows for a name, a record and some slack per entry; lists up to 1 MiB are
    // built without asking for room.
    if (need > (1u << 20) && need > platform::memoryRoom())
        return false;
    try {
        list.entries.reserve(static_cast<size_t>(archive.count()));
        for (int32_t i = 0; i < archive.count(); ++i) {
            ZipEntry entry;
            std::snprintf(entry.name, sizeof entry.name, "%s", archive.name(i));
            entry.info = std::make_unique<unz_file_info64>(listedInfo(archive.info(i), archive.name(i)));
            list.entries.push_back(std::move(entry));
        }
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        // Cleared so the caller never sees a partial list.
        list.clear();
        return false;
    }
    return true;
}
