// A directory record read field by field, its zip64 field included.

#include "model/zip/zip_record.h"

#include "model/zip/zip_end.h"

namespace {

constexpr uint32_t kRecordSignature = 0x02014b50;
constexpr uint64_t kDeferred = 0xFFFFFFFF;
constexpr uint64_t kZip64FieldId = 1;

// The values the zip64 field holds, in this order, for those of the inflated
// size, the stored size and the local header's offset that the record
// defers to it; a value the field lacks stays deferred.
void readZip64Field(const uint8_t* extra, size_t extraSize, ZipRecord& record)
{
    for (size_t at = 0; at + 4 <= extraSize;) {
        const size_t size = static_cast<size_t>(zipField(extra + at + 2, 2));
        const size_t end = at + 4 + size;
        if (zipField(extra + at, 2) == kZip64FieldId) {
            size_t value = at + 4;
            for (uint64_t* field : {&record.inflatedSize, &record.compressedSize, &record.localHeader}) {
                if (*field != kDeferred)
                    continue;
                if (value + 8 > end || value + 8 > extraSize)
                    return;
                *field = zipField(extra + value, 8);
                value += 8;
            }
            return;
        }
        at = end;
    }
}

} // namespace

bool isZipRecord(const uint8_t* bytes)
{
    return zipField(bytes, 4) == kRecordSignature;
}

size_t zipRecordSize(const uint8_t* bytes)
{
    return kZipRecordFixedSize + static_cast<size_t>(zipField(bytes + 28, 2) + zipField(bytes + 30, 2) +
                                                     zipField(bytes + 32, 2));
}

size_t zipRecordNameLength(const uint8_t* bytes)
{
    return static_cast<size_t>(zipField(bytes + 28, 2));
}

ZipRecord readZipRecord(const uint8_t* bytes, uint64_t place)
{
    ZipRecord record;
    record.place = place;
    record.versionNeeded = static_cast<uint16_t>(zipField(bytes + 6, 2));
    record.flags = static_cast<uint16_t>(zipField(bytes + 8, 2));
    record.method = static_cast<uint16_t>(zipField(bytes + 10, 2));
    record.dosDate = static_cast<uint32_t>(zipField(bytes + 12, 4));
    record.crc = static_cast<uint32_t>(zipField(bytes + 16, 4));
    record.compressedSize = zipField(bytes + 20, 4);
    record.inflatedSize = zipField(bytes + 24, 4);
    record.localHeader = zipField(bytes + 42, 4);
    const size_t nameLength = zipRecordNameLength(bytes);
    readZip64Field(bytes + kZipRecordFixedSize + nameLength, static_cast<size_t>(zipField(bytes + 30, 2)), record);
    return record;
}
