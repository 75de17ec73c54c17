// The archive of one load: one walk over the directory, entries read by place.

#include "model/zip/zip_archive.h"

#include "model/audio_files/memory_file.h"
#include "model/zip/zip_end.h"
#include "model/zip/zip_file_reader.h"
#include "model/zip/zip_memory_io.h"
#include "platform/system/memory_room.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <zlib.h>

namespace {

// Where a directory record ends: its fixed part, name, extra field and comment.
uint64_t recordEnd(const unz_file_pos& place, const unz_file_info& info)
{
    return place.pos_in_zip_directory + 46 + info.size_filename + info.size_file_extra + info.size_file_comment;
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
    archive_ = zipOpenForReading(path.c_str(), archiveSize_);
    path_ = path;
    return walkDirectory();
}

bool ZipArchive::openMemory(const void* data, size_t size)
{
    close();
    memory_ = std::make_unique<ZipMemoryArchive>();
    memory_->data = static_cast<const uint8_t*>(data);
    memory_->size = size;
    archiveSize_ = size;
    zlib_filefunc64_def functions = zipMemoryFunctions();
    archive_ = unzOpen2_64(memory_.get(), &functions);
    return walkDirectory();
}

bool ZipArchive::walkDirectory()
{
    damaged_ = false;
    if (!archive_) {
        close();
        return false;
    }
    ZipEnd end;
    if (!findZipEnd([this](uint64_t at, void* into, size_t n) { return readAt(at, into, n); }, archiveSize_, end)) {
        close();
        return false;
    }
    bytesBefore_ = end.bytesBefore;
    int step = unzGoToFirstFile(archive_);
    for (; step == UNZ_OK; step = unzGoToNextFile(archive_)) {
        Entry entry;
        char full[kZipEntryNameSize + 1] = {};
        if (unzGetCurrentFileInfo(archive_, &entry.info, full, kZipEntryNameSize, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos(archive_, &entry.place) != UNZ_OK)
            break;
        std::snprintf(entry.name, sizeof entry.name, "%.*s", kZipEntryNameSize - 1, full);
        entries_.push_back(entry);
        inflateAllowance_ += std::min<uint64_t>(entry.info.uncompressed_size, kZipMaxEntrySize);
    }
    // An end record counting 0xFFFF entries without a zip64 record (what
    // minizip writes for more than 65,535) has minizip walk on until a record
    // fails: the directory then ended where the last record did.
    const bool walkedToTheEnd = !end.zip64 && end.entries == 0xFFFF && !entries_.empty() &&
                                recordEnd(entries_.back().place, entries_.back().info) ==
                                    end.directoryOffset + end.directorySize;
    if (step != UNZ_END_OF_LIST_OF_FILE && !walkedToTheEnd) {
        close();
        damaged_ = true;
        return false;
    }
    return true;
}

void ZipArchive::close()
{
    if (archive_)
        unzClose(archive_);
    archive_ = nullptr;
    entries_.clear();
    memory_.reset();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    path_.clear();
    bytesBefore_ = 0;
    archiveSize_ = 0;
    storedBytes_ = 0;
    inflateAllowance_ = 0;
}

int32_t ZipArchive::indexOf(const char* name, int32_t from) const
{
    for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < entries_.size(); ++i)
        if (strncasecmp(entries_[i].name, name, kZipEntryNameSize) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

bool ZipArchive::goTo(int32_t index)
{
    return archive_ && index >= 0 && static_cast<size_t>(index) < entries_.size() &&
           unzGoToFilePos(archive_, &entries_[static_cast<size_t>(index)].place) == UNZ_OK;
}

bool ZipArchive::read(int32_t index, TesselMemoryFile& into, uint64_t limit, LeadingCheck leadingCheck)
{
    into.free();
    if (!goTo(index))
        return false;
    const unz_file_info& record = info(index);
    const uint64_t declared = record.uncompressed_size;
    // Only the methods zlib inflates: minizip would hand any other's bytes
    // over as they are stored.
    if (record.compression_method != 0 && record.compression_method != Z_DEFLATED)
        return false;
    if (declared > limit || declared > TesselMemoryFile::kMaxLoadSize || declared > inflateAllowance_)
        return false;
    inflateAllowance_ -= declared;
    // One byte more than declared, so that a stream that inflates past its
    // declared size is seen without reading it to its end.
    if (!into.allocate(static_cast<uint32_t>(declared) + 1) || unzOpenCurrentFile(archive_) != UNZ_OK) {
        into.free();
        return false;
    }
    uint64_t total = 0;
    int got = 0;
    bool checked = !leadingCheck;
    do {
        // The leading bytes first, alone, so that an entry that is not what
        // its name says costs no more than they do.
        const uint64_t room = std::min<uint64_t>(declared + 1 - total, checked ? 1u << 30 : kLeadingBytes);
        got = unzReadCurrentFile(archive_, into.data + total, static_cast<unsigned>(room));
        if (got > 0)
            total += static_cast<uint64_t>(got);
        if (!checked && (got <= 0 || total >= std::min<uint64_t>(declared, kLeadingBytes))) {
            checked = true;
            if (!leadingCheck(into.data, static_cast<size_t>(std::min(total, declared)))) {
                unzCloseCurrentFile(archive_);
                into.free();
                return false;
            }
        }
    } while (got > 0 && total <= declared);
    // Closing tests the checksum once the entry was read to its end.
    const bool whole = got == 0 && total == declared;
    const bool intact = unzCloseCurrentFile(archive_) == UNZ_OK;
    if (!whole || !intact) {
        into.free();
        return false;
    }
    into.end = into.data + declared;
    into.size = static_cast<uint32_t>(declared);
    into.position = into.data;
    return true;
}

size_t ZipArchive::readLeading(int32_t index, uint8_t* into, size_t size)
{
    if (!goTo(index) || (info(index).compression_method != 0 && info(index).compression_method != Z_DEFLATED) ||
        unzOpenCurrentFile(archive_) != UNZ_OK)
        return 0;
    size_t total = 0;
    int got = 0;
    while (total < size &&
           (got = unzReadCurrentFile(archive_, into + total, static_cast<unsigned>(size - total))) > 0)
        total += static_cast<size_t>(got);
    unzCloseCurrentFile(archive_);
    return got < 0 ? 0 : total;
}

bool ZipArchive::readAt(uint64_t offset, void* into, size_t size)
{
    if (offset > archiveSize_ || size > archiveSize_ - offset)
        return false;
    if (size == 0)
        return true;
    if (memory_) {
        std::memcpy(into, memory_->data + offset, size);
        return true;
    }
    if (descriptor_ < 0)
        descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    auto* out = static_cast<uint8_t*>(into);
    while (size > 0) {
        const ssize_t got = pread(descriptor_, out, size, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool ZipArchive::storedPlace(int32_t index, uint64_t& central, uint64_t& localHeader, uint64_t& data)
{
    // The directory record, where minizip stands when on the entry, names
    // its local header; the stored bytes follow that header's name and
    // extra field.
    uint8_t record[46];
    central = entries_[static_cast<size_t>(index)].place.pos_in_zip_directory + bytesBefore_;
    if (!readAt(central, record, sizeof record) || zipField(record, 4) != 0x02014b50)
        return false;
    uint64_t offset = zipField(record + 42, 4);
    if (offset == 0xFFFFFFFF && !zip64Offset(central, record, offset))
        return false;
    localHeader = offset + bytesBefore_;
    uint8_t local[30];
    if (localHeader < offset || !readAt(localHeader, local, sizeof local) || zipField(local, 4) != 0x04034b50)
        return false;
    // The local header must agree with the record, as minizip asks of an
    // entry it reads: a copy would otherwise mend it, and the song saved
    // from the copy differ from the song loaded.
    const unz_file_info& entry = info(index);
    const auto agrees = [&local](int at, uint64_t value) {
        const uint64_t there = zipField(local + at, 4);
        return there == value || there == 0xFFFFFFFF;
    };
    if (zipField(local + 8, 2) != entry.compression_method ||
        (!(entry.flag & 8) && (!agrees(14, entry.crc) || !agrees(18, entry.compressed_size) ||
                               !agrees(22, entry.uncompressed_size))))
        return false;
    data = localHeader + sizeof local + zipField(local + 26, 2) + zipField(local + 28, 2);
    return true;
}

bool ZipArchive::zip64Offset(uint64_t central, const uint8_t* record, uint64_t& offset)
{
    // The zip64 field holds, in this order, those of the inflated size, the
    // stored size and the offset that the record gives as 0xFFFFFFFF.
    const uint64_t extraSize = zipField(record + 30, 2);
    std::vector<uint8_t> extra(static_cast<size_t>(extraSize));
    if (!readAt(central + 46 + zipField(record + 28, 2), extra.data(), extra.size()))
        return false;
    for (size_t at = 0; at + 4 <= extra.size();) {
        const size_t size = static_cast<size_t>(zipField(extra.data() + at + 2, 2));
        if (zipField(extra.data() + at, 2) == 1) {
            size_t field = at + 4;
            for (const int sizeAt : {24, 20})
                field += zipField(record + sizeAt, 4) == 0xFFFFFFFF ? 8 : 0;
            if (field + 8 > at + 4 + size || field + 8 > extra.size())
                return false;
            offset = zipField(extra.data() + field, 8);
            return true;
        }
        at += 4 + size;
    }
    return false;
}

bool ZipArchive::readStored(int32_t index, ZipStoredEntry& entry)
{
    entry.bytes.clear();
    entry.kept = false;
    if (!archive_ || index < 0 || index >= count())
        return false;
    const unz_file_info& record = info(index);
    // The stored bytes lie inside the archive: what is kept of one archive
    // never passes its size, however many entries point at the same bytes.
    uint64_t central = 0;
    uint64_t localHeader = 0;
    uint64_t data = 0;
    if (record.compressed_size > archiveSize_ - storedBytes_ || !storedPlace(index, central, localHeader, data))
        return false;
    try {
        entry.bytes.resize(record.compressed_size);
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        return false;
    }
    if (!readAt(data, entry.bytes.data(), entry.bytes.size())) {
        entry.bytes.clear();
        return false;
    }
    entry.name = entries_[static_cast<size_t>(index)].name;
    entry.method = static_cast<uint32_t>(record.compression_method);
    entry.versionNeeded = static_cast<uint16_t>(record.version_needed);
    entry.flags = static_cast<uint16_t>(record.flag);
    entry.crc = static_cast<uint32_t>(record.crc);
    entry.inflatedSize = record.uncompressed_size;
    entry.dosDate = static_cast<uint32_t>(record.dosDate);
    storedBytes_ += entry.bytes.size();
    entry.kept = true;
    return true;
}
