// The archive of one load: one walk of minizip's over the directory, weighed
// before it begins, and the entries' names indexed for finding them.

#include "model/zip/zip_archive.h"

#include "model/zip/zip_end.h"
#include "model/zip/zip_inflater.h"
#include "model/zip/zip_source.h"
#include "platform/system/memory_room.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

// Below this the records' memory is not weighed against the machine's room.
constexpr uint64_t kWeighedFrom = 1u << 20;

// The name's hash without regard to case (FNV-1a).
uint32_t nameHash(const char* name)
{
    uint32_t hash = 2166136261u;
    for (; *name; ++name) {
        hash ^= static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(*name)));
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    close();
}

bool ZipArchive::open(const std::string& path)
{
    close();
    return source_.open(path) && walkDirectory();
}

bool ZipArchive::openMemory(const void* data, size_t size)
{
    close();
    source_.openMemory(data, size);
    return walkDirectory();
}

bool ZipArchive::walkDirectory()
{
    try {
        return walkFromTheEnd();
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        close();
        tooLarge_ = true;
        return false;
    }
}

bool ZipArchive::walkFromTheEnd()
{
    ZipEnd end;
    if (!findZipEnd([this](uint64_t at, void* into, size_t n) { return source_.readAt(at, into, n); },
                    source_.size(), end)) {
        // A zip cut short has lost its end record but not its start.
        uint8_t start[4] = {};
        const bool beginsAsZip = source_.readAt(0, start, sizeof start) && std::memcmp(start, "PK\3\4", 4) == 0;
        close();
        damaged_ = beginsAsZip;
        return false;
    }
    source_.showMinizipFrom(end.minizipStart);
    zlib_filefunc64_def functions = ZipSource::minizipFunctions();
    archive_ = unzOpen2_64(&source_, &functions);
    if (!archive_) {
        close();
        return false;
    }
    bytesBefore_ = end.bytesBefore;
    // An end record counting 0xFFFF entries without a zip64 record (what
    // minizip writes for more than 65,535) counts nothing: minizip then
    // walks on until a record fails, and the records fill the directory to
    // its end. Any other count is walked as it stands, within the
    // directory's bytes.
    const bool countedByBytes = !end.zip64 && end.entries == 0xFFFF;
    const uint64_t most = end.directorySize / kZipRecordFixedSize;
    const uint64_t expected = countedByBytes ? most : end.entries;
    bool walked = false;
    if (expected <= most) {
        if (!reserveFor(expected, end.directorySize)) {
            close();
            tooLarge_ = true;
            return false;
        }
        walked = walkRecords(end.directoryOffset + end.directorySize, expected, countedByBytes);
    }
    if (!walked || !indexNames()) {
        const bool refused = tooLarge_;
        close();
        tooLarge_ = refused;
        damaged_ = !refused;
        return false;
    }
    return true;
}

bool ZipArchive::reserveFor(uint64_t expected, uint64_t directorySize)
{
    // Each name takes at most its bytes of the directory and its ending 0.
    const uint64_t nameBytes =
        std::min(directorySize - expected * kZipRecordFixedSize + expected, expected * kZipEntryNameSize);
    const uint64_t need = expected * (sizeof(Entry) + sizeof(NameKey)) + nameBytes;
    if (need >= kWeighedFrom && need > platform::memoryRoom())
        return false;
    try {
        entries_.reserve(static_cast<size_t>(expected));
        byName_.reserve(static_cast<size_t>(expected));
        names_.reserve(static_cast<size_t>(nameBytes));
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool ZipArchive::walkRecords(uint64_t directoryEnd, uint64_t expected, bool countedByBytes)
{
    // minizip finds no first record in a directory without any.
    if (expected == 0)
        return true;
    try {
        uint64_t recordEnd = 0;
        int step = unzGoToFirstFile(archive_);
        for (; step == UNZ_OK; step = unzGoToNextFile(archive_)) {
            if (!takeRecord(directoryEnd, recordEnd))
                return false;
            // minizip would walk on past the directory's end, or past the
            // count when its end record counts other than this one's.
            if (countedByBytes ? recordEnd == directoryEnd : entries_.size() == expected)
                return true;
        }
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        tooLarge_ = true;
    }
    return false;
}

bool ZipArchive::takeRecord(uint64_t directoryEnd, uint64_t& recordEnd)
{
    unz_file_info64 info{};
    char name[kZipEntryNameSize + 1] = {};
    unz64_file_pos position{};
    if (unzGetCurrentFileInfo64(archive_, &info, name, kZipEntryNameSize, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzGetFilePos64(archive_, &position) != UNZ_OK)
        return false;
    recordEnd = position.pos_in_zip_directory + kZipRecordFixedSize + info.size_filename + info.size_file_extra +
                info.size_file_comment;
    // minizip gives no local header's offset, nor a zip64 field's values:
    // they are read from the record where it lies.
    const uint64_t place = position.pos_in_zip_directory + bytesBefore_;
    uint8_t fixed[kZipRecordFixedSize];
    if (recordEnd > directoryEnd || !source_.readAt(place, fixed, sizeof fixed) || !isZipRecord(fixed))
        return false;
    std::vector<uint8_t> extra;
    if (zipRecordDefers(fixed)) {
        extra.resize(static_cast<size_t>(info.size_file_extra));
        if (!source_.readAt(place + kZipRecordFixedSize + info.size_filename, extra.data(), extra.size()))
            return false;
    }
    Entry entry;
    entry.record = zipRecordOf(info, fixed, extra.data(), extra.size(), place);
    entry.nameAt = names_.size();
    names_.insert(names_.end(), name, name + strnlen(name, kZipEntryNameSize - 1));
    names_.push_back('\0');
    entries_.push_back(entry);
    inflateAllowance_ += std::min<uint64_t>(entry.record.inflatedSize, kZipMaxEntrySize);
    return true;
}

bool ZipArchive::indexNames()
{
    try {
        byName_.resize(entries_.size());
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        tooLarge_ = true;
        return false;
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        byName_[i] = {nameHash(name(static_cast<int32_t>(i))), static_cast<int32_t>(i)};
    std::sort(byName_.begin(), byName_.end(), [](const NameKey& a, const NameKey& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
    });
    return true;
}

void ZipArchive::close()
{
    if (archive_)
        unzClose(archive_);
    archive_ = nullptr;
    stream_ = Stream::None;
    source_.close();
    entries_ = {};
    names_ = {};
    byName_ = {};
    failedHeaders_.clear();
    failedStreams_.clear();
    resolvedNames_.clear();
    bytesBefore_ = 0;
    storedBytes_ = 0;
    unreached_ = 0;
    inflateAllowance_ = 0;
    damaged_ = false;
    tooLarge_ = false;
}

int32_t ZipArchive::indexOf(const char* name, int32_t from) const
{
    if (!name)
        return -1;
    const NameKey key{nameHash(name), from < 0 ? 0 : from};
    auto at = std::lower_bound(byName_.begin(), byName_.end(), key, [](const NameKey& a, const NameKey& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
    });
    for (; at != byName_.end() && at->hash == key.hash; ++at)
        if (strcasecmp(this->name(at->index), name) == 0)
            return at->index;
    return -1;
}
