// A directory record as minizip answers for it, its zip64 field read here.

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

bool isZipRecord(const uint8_t* fixed)
{
    return zipField(fixed, 4) == kRecordSignature;
}

bool zipRecordDefers(const uint8_t* fixed)
{
    return zipField(fixed + 20, 4) == kDeferred || zipField(fixed + 24, 4) == kDeferred ||
           zipField(fixed + 42, 4) == kDeferred;
}

ZipRecord zipRecordOf(const unz_file_info64& info, const uint8_t* fixed, const uint8_t* extra, size_t extraSize,
                      uint64_t place)
{
    ZipRecord record;
    record.place = place;
    record.versionNeeded = static_cast<uint16_t>(info.version_needed);
    record.flags = static_cast<uint16_t>(info.flag);
    record.method = static_cast<uint16_t>(info.compression_method);
    record.dosDate = static_cast<uint32_t>(info.dosDate);
    record.crc = static_cast<uint32_t>(info.crc);
    record.compressedSize = info.compressed_size;
    record.inflatedSize = info.uncompressed_size;
    // minizip gives no offset: it is the record's own.
    record.localHeader = zipField(fixed + 42, 4);
    if (zipRecordDefers(fixed)) {
        // minizip may have taken another value of the field for a deferred
        // size: the record's own 0xFFFFFFFF says which the field holds.
        record.compressedSize = zipField(fixed + 20, 4);
        record.inflatedSize = zipField(fixed + 24, 4);
        readZip64Field(extra, extraSize, record);
        record.mended = true;
    }
    return record;
}
