// Reading the entries of an archive from their places: inflated whole, into
// a file, their first bytes (through minizip, or by zlib from their stored
// bytes where minizip misreads their records), or as stored.

#include "model/zip/zip_archive.h"

#include "model/audio_files/memory_file.h"
#include "model/zip/zip_end.h"
#include "model/zip/zip_inflater.h"
#include "platform/system/memory_room.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <utility>
#include <zlib.h>

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCopyPiece = 64 * 1024;

// Only the methods zlib inflates, and no entry that needs a password.
bool readableAsContent(const ZipRecord& record)
{
    return (record.method == 0 || record.method == Z_DEFLATED) && !(record.flags & 1);
}

} // namespace

bool ZipArchive::localPlace(int32_t index, uint64_t& localHeader, uint64_t& data, bool& agrees)
{
    if (!valid(index))
        return false;
    const ZipRecord& entry = info(index);
    localHeader = entry.localHeader + bytesBefore_;
    uint8_t local[kLocalHeaderSize];
    if (localHeader < entry.localHeader || !source_.readAt(localHeader, local, sizeof local) ||
        zipField(local, 4) != kLocalHeaderSignature)
        return false;
    const uint64_t nameSize = zipField(local + 26, 2);
    data = localHeader + sizeof local + nameSize + zipField(local + 28, 2);
    // The local header must agree with the record, as every reader asks of
    // an entry it reads: a copy would otherwise mend it, and the song saved
    // from the copy differ from the song loaded. Sizes of 0xFFFFFFFF stand
    // in the local header's own zip64 field.
    const auto same = [&local](int at, uint64_t value) {
        const uint64_t there = zipField(local + at, 4);
        return there == value || there == 0xFFFFFFFF;
    };
    agrees = zipField(local + 8, 2) == entry.method &&
             (entry.flags & 8 ||
              (same(14, entry.crc) && same(18, entry.compressedSize) && same(22, entry.inflatedSize)));
    // Its name too, so that the bytes after it lie where the record's name
    // says they do.
    char localName[kZipEntryNameSize] = {};
    const char* recordName = name(index);
    const size_t recordNameSize = std::strlen(recordName);
    agrees = agrees && (nameSize == recordNameSize || recordNameSize == kZipEntryNameSize - 1) &&
             source_.readAt(localHeader + sizeof local, localName, std::min<size_t>(nameSize, recordNameSize)) &&
             std::memcmp(localName, recordName, std::min<size_t>(nameSize, recordNameSize)) == 0;
    return true;
}

bool ZipArchive::storedPlace(int32_t index, uint64_t& central, uint64_t& localHeader, uint64_t& data)
{
    bool agrees = false;
    if (!valid(index) || !localPlace(index, localHeader, data, agrees) || !agrees)
        return false;
    central = info(index).place;
    return true;
}

namespace {

// Whether `a` of `size` bytes is `b` with at most two bytes changed, letter
// case aside: a name one or two damaged bytes away.
bool nearlyNamed(const char* a, size_t size, const char* b)
{
    if (std::strlen(b) != size)
        return false;
    int changed = 0;
    for (size_t i = 0; i < size && changed <= 2; ++i)
        changed += std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]));
    return changed <= 2;
}

} // namespace

bool ZipArchive::damagedEntryNamedNearly(const char* wanted)
{
    char local[kZipEntryNameSize] = {};
    for (int32_t i = 0; i < count(); ++i) {
        uint64_t localHeader = 0;
        uint64_t data = 0;
        bool agrees = false;
        const bool found = localPlace(i, localHeader, data, agrees);
        if (found && agrees)
            continue;
        if (nearlyNamed(name(i), std::strlen(name(i)), wanted))
            return true;
        uint8_t nameSize[2];
        if (!found || !source_.readAt(localHeader + 26, nameSize, sizeof nameSize))
            continue;
        const size_t size = std::min<size_t>(zipField(nameSize, 2), sizeof local - 1);
        if (source_.readAt(localHeader + kLocalHeaderSize, local, size) && nearlyNamed(local, size, wanted))
            return true;
    }
    return false;
}

bool ZipArchive::endsBeforeAHeader(int32_t index, uint64_t data)
{
    const ZipRecord& entry = info(index);
    if (data > size() || entry.compressedSize > size() - data)
        return false;
    const uint64_t end = data + entry.compressedSize;
    uint8_t next[4];
    if (!source_.readAt(end, next, sizeof next))
        return end == size();
    // Another header's "PK" (the next entry's, a data descriptor's, the
    // directory's, even one damaged past its first two bytes); or a data
    // descriptor without its signature, which begins with the checksum.
    return (next[0] == 'P' && next[1] == 'K') || ((entry.flags & 8) && zipField(next, 4) == entry.crc);
}

bool ZipArchive::storedBytes(int32_t index, bool mustAgree, uint64_t& data, uint64_t& stored)
{
    uint64_t localHeader = 0;
    bool agrees = false;
    if (!localPlace(index, localHeader, data, agrees) || (mustAgree && !agrees) || data > size())
        return false;
    stored = std::min(info(index).compressedSize, size() - data);
    return true;
}

bool ZipArchive::beginStream(int32_t index)
{
    stream_ = Stream::None;
    if (!valid(index) || !readableAsContent(info(index)) || failedHeaders_.count(info(index).localHeader))
        return false;
    const ZipRecord& record = info(index);
    const unz64_file_pos position{record.place - bytesBefore_, static_cast<ZPOS64_T>(index)};
    if (record.mended || !archive_ || unzGoToFilePos64(archive_, &position) != UNZ_OK ||
        unzOpenCurrentFile(archive_) != UNZ_OK) {
        // minizip would not find the entry, or would read it by sizes it
        // misread, testing no checksum, or refuses it for a local header
        // that disagrees with its record (one damaged byte of the header
        // alone): zlib inflates its stored bytes here, which never reach
        // past the archive, whatever the record says. The record's checksum
        // and size, tested at the end, say whether they are the entry's.
        uint64_t stored = 0;
        if (!storedBytes(index, false, streamData_, stored) || failedStreams_.count(streamData_))
            return false;
        if (!inflater_)
            inflater_.reset(new (std::nothrow) ZipInflater);
        if (!inflater_ || !inflater_->begin(source_, streamData_, stored, record.method))
            return false;
        stream_ = Stream::Inflater;
        return true;
    }
    streamData_ = unzGetCurrentFileZStreamPos64(archive_);
    if (failedStreams_.count(streamData_)) {
        unzCloseCurrentFile(archive_);
        return false;
    }
    stream_ = Stream::Minizip;
    return true;
}

long ZipArchive::readStream(uint8_t* into, size_t size)
{
    if (stream_ == Stream::Inflater)
        return inflater_->read(into, size);
    // minizip gives at most what the record declares, and no more than an
    // int counts in one call.
    return unzReadCurrentFile(archive_, into, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
}

bool ZipArchive::endStream(int32_t index)
{
    const Stream ended = std::exchange(stream_, Stream::None);
    if (ended == Stream::Inflater)
        return inflater_->crc() == info(index).crc;
    return ended == Stream::Minizip && unzCloseCurrentFile(archive_) == UNZ_OK;
}

void ZipArchive::rememberFailed(int32_t index)
{
    try {
        failedHeaders_.insert(info(index).localHeader);
        failedStreams_.insert(streamData_);
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
    }
}

bool ZipArchive::read(int32_t index, TesselMemoryFile& into, uint64_t limit, LeadingCheck leadingCheck)
{
    into.free();
    if (!valid(index))
        return false;
    const uint64_t declared = info(index).inflatedSize;
    if (declared > limit || declared > TesselMemoryFile::kMaxLoadSize || declared > inflateAllowance_ ||
        !beginStream(index))
        return false;
    inflateAllowance_ -= declared;
    // One byte more than declared, so that a stream that inflates past its
    // declared size is seen without reading it to its end.
    if (!into.allocate(static_cast<uint32_t>(declared) + 1)) {
        endStream(index);
        return false;
    }
    uint64_t total = 0;
    long got = 0;
    bool checked = !leadingCheck;
    do {
        // The leading bytes first, alone, so that an entry that is not what
        // its name says costs no more than they do.
        const uint64_t room = std::min<uint64_t>(declared + 1 - total, checked ? 1u << 30 : kLeadingBytes);
        got = readStream(into.data + total, static_cast<size_t>(room));
        if (got > 0)
            total += static_cast<uint64_t>(got);
        if (!checked && (got <= 0 || total >= std::min<uint64_t>(declared, kLeadingBytes))) {
            checked = true;
            if (!leadingCheck(into.data, static_cast<size_t>(std::min(total, declared)))) {
                got = -1;
                break;
            }
        }
    } while (got > 0 && total <= declared);
    const bool intact = endStream(index);
    if (got != 0 || total != declared || !intact) {
        rememberFailed(index);
        into.free();
        return false;
    }
    into.end = into.data + declared;
    into.size = static_cast<uint32_t>(declared);
    into.position = into.data;
    return true;
}

int32_t ZipArchive::readFirstTaken(const char* name, uint64_t limit, LeadingCheck leadingCheck, const Take& take)
{
    try {
        std::string lower(name);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!resolvedNames_.insert(std::move(lower)).second)
            return -1;
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        return -1;
    }
    for (int32_t entry = indexOf(name); entry >= 0; entry = indexOf(name, entry + 1)) {
        TesselMemoryFile content;
        if (!read(entry, content, limit, leadingCheck))
            continue;
        if (take(content))
            return entry;
        // The stream just read is not tried again under another record.
        rememberFailed(entry);
    }
    return -1;
}

bool ZipArchive::readInto(int32_t index, FILE* out, uint64_t limit)
{
    if (!valid(index))
        return false;
    const uint64_t declared = info(index).inflatedSize;
    std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[kCopyPiece]);
    if (!piece || declared > limit || declared > inflateAllowance_ || !beginStream(index))
        return false;
    inflateAllowance_ -= declared;
    uint64_t total = 0;
    long got = 0;
    bool written = true;
    // A stream that inflates past its declared size is damaged or hostile:
    // stopped there, not read to its end.
    while (written && total <= declared && (got = readStream(piece.get(), kCopyPiece)) > 0) {
        total += static_cast<uint64_t>(got);
        written = std::fwrite(piece.get(), 1, static_cast<size_t>(got), out) == static_cast<size_t>(got);
    }
    const bool intact = endStream(index);
    if (!written)
        return false;
    if (got != 0 || total != declared || !intact) {
        rememberFailed(index);
        return false;
    }
    return true;
}

size_t ZipArchive::readLeading(int32_t index, uint8_t* into, size_t size)
{
    if (!beginStream(index))
        return 0;
    size_t total = 0;
    long got = 0;
    while (total < size && (got = readStream(into + total, size - total)) > 0)
        total += static_cast<size_t>(got);
    endStream(index);
    return got < 0 ? 0 : total;
}

bool ZipArchive::readStored(int32_t index, ZipStoredEntry& entry)
{
    entry.bytes.clear();
    entry.kept = false;
    if (!valid(index))
        return false;
    const ZipRecord& record = info(index);
    // The stored bytes lie inside the archive: what is kept of one archive
    // never passes its size, however many entries point at the same bytes.
    uint64_t data = 0;
    uint64_t stored = 0;
    // Kept only where they are surely the entry's: its local header agrees
    // with its record, and they end where the next header begins.
    if (record.compressedSize > size() - storedBytes_ || !storedBytes(index, true, data, stored) ||
        stored != record.compressedSize || !endsBeforeAHeader(index, data))
        return false;
    try {
        entry.bytes.resize(record.compressedSize);
        entry.name = name(index);
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
        entry.bytes = {};
        return false;
    }
    if (!source_.readAt(data, entry.bytes.data(), entry.bytes.size())) {
        entry.bytes = {};
        return false;
    }
    entry.method = record.method;
    entry.versionNeeded = record.versionNeeded;
    entry.flags = record.flags;
    entry.crc = record.crc;
    entry.inflatedSize = record.inflatedSize;
    entry.dosDate = record.dosDate;
    storedBytes_ += entry.bytes.size();
    entry.kept = true;
    return true;
}

bool ZipArchive::checksumHolds(int32_t index)
{
    if (!valid(index))
        return false;
    const uint64_t declared = info(index).inflatedSize;
    std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[kCopyPiece]);
    if (!piece || !beginStream(index))
        return false;
    uint64_t total = 0;
    long got = 0;
    while (total <= declared && (got = readStream(piece.get(), kCopyPiece)) > 0)
        total += static_cast<uint64_t>(got);
    const bool intact = endStream(index);
    return got == 0 && total == declared && intact;
}
