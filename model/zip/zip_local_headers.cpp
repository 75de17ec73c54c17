// Opening a damaged archive by the local headers of its entries, where its
// directory cannot be read (the file cut short, a record broken): what of it
// can still be read is found and tested by each entry's own checksum.

#include "model/zip/zip_archive.h"

#include "model/zip/zip_end.h"
#include "platform/system/memory_room.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kRecordSignature = 0x02014b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint64_t kDeferred = 0xFFFFFFFF;
constexpr size_t kSearchPiece = 64 * 1024;

// The sizes a local header defers to its zip64 field, taken from there;
// false when the field lacks one.
bool readLocalZip64(const std::vector<uint8_t>& extra, ZipRecord& record)
{
    for (size_t at = 0; at + 4 <= extra.size();) {
        const size_t size = static_cast<size_t>(zipField(extra.data() + at + 2, 2));
        if (zipField(extra.data() + at, 2) == 1) {
            size_t value = at + 4;
            for (uint64_t* field : {&record.inflatedSize, &record.compressedSize}) {
                if (*field != kDeferred)
                    continue;
                if (value + 8 > at + 4 + size || value + 8 > extra.size())
                    return false;
                *field = zipField(extra.data() + value, 8);
                value += 8;
            }
            return true;
        }
        at += 4 + size;
    }
    return record.inflatedSize != kDeferred && record.compressedSize != kDeferred;
}

} // namespace

bool ZipArchive::openByLocalHeaders(const std::string& path)
{
    close();
    if (!source_.open(path))
        return false;
    try {
        if (walkLocalHeaders() && indexNames() && !entries_.empty())
            return true;
    } catch (const std::bad_alloc&) {
        platform::noteRefusedAllocation();
    }
    const bool refused = tooLarge_;
    const uint32_t unreached = unreached_;
    close();
    tooLarge_ = refused;
    unreached_ = unreached;
    return false;
}

uint64_t ZipArchive::nextLocalHeader(uint64_t from)
{
    std::vector<uint8_t> piece(kSearchPiece);
    for (uint64_t at = from; at < size(); at += kSearchPiece - 3) {
        const size_t length = static_cast<size_t>(std::min<uint64_t>(kSearchPiece, size() - at));
        if (length < 4 || !source_.readAt(at, piece.data(), length))
            break;
        for (size_t i = 0; i + 4 <= length; ++i)
            if (zipField(piece.data() + i, 4) == kLocalHeaderSignature)
                return at + i;
    }
    return size();
}

bool ZipArchive::walkLocalHeaders()
{
    uint64_t at = nextLocalHeader(0);
    while (at < size()) {
        uint8_t local[kLocalHeaderSize];
        if (!source_.readAt(at, local, sizeof local)) {
            ++unreached_;   // a header cut off by the file's end
            break;
        }
        const uint32_t signature = static_cast<uint32_t>(zipField(local, 4));
        if (signature == kRecordSignature)
            break;   // what is left is the directory
        if (signature != kLocalHeaderSignature) {
            // A header damaged past reading: its entry is lost; the next is
            // looked for further on.
            ++unreached_;
            at = nextLocalHeader(at + 1);
            continue;
        }
        Entry entry;
        ZipRecord& record = entry.record;
        record.versionNeeded = static_cast<uint16_t>(zipField(local + 4, 2));
        record.flags = static_cast<uint16_t>(zipField(local + 6, 2));
        record.method = static_cast<uint16_t>(zipField(local + 8, 2));
        record.dosDate = static_cast<uint32_t>(zipField(local + 10, 4));
        record.crc = static_cast<uint32_t>(zipField(local + 14, 4));
        record.compressedSize = zipField(local + 18, 4);
        record.inflatedSize = zipField(local + 22, 4);
        record.localHeader = at;
        record.place = at;
        record.mended = true;
        const size_t nameSize = static_cast<size_t>(zipField(local + 26, 2));
        std::vector<uint8_t> extra(static_cast<size_t>(zipField(local + 28, 2)));
        char name[kZipEntryNameSize] = {};
        const uint64_t data = at + sizeof local + nameSize + extra.size();
        const size_t kept = std::min<size_t>(nameSize, kZipEntryNameSize - 1);
        const bool headerRead = source_.readAt(at + sizeof local, name, kept) &&
                                source_.readAt(at + sizeof local + nameSize, extra.data(), extra.size());
        // Sizes left to a data descriptor are not known from the header:
        // where the entry ends cannot be found by them.
        if (!headerRead || (record.flags & 8) || !readLocalZip64(extra, record) || data > size() ||
            record.compressedSize > size() - data) {
            ++unreached_;
            if (!headerRead || data > size() || record.compressedSize > size() - data)
                break;
            at = nextLocalHeader(at + 4);
            continue;
        }
        entry.nameAt = names_.size();
        names_.insert(names_.end(), name, name + strnlen(name, kZipEntryNameSize - 1));
        names_.push_back('\0');
        entries_.push_back(entry);
        inflateAllowance_ += std::min<uint64_t>(record.inflatedSize, kZipMaxEntrySize);
        at = data + record.compressedSize;
    }
    return true;
}
