#pragma once
// An entry as the archive's directory records it. Sizes and the local
// header's offset that the record gives as 0xFFFFFFFF are taken from its
// zip64 field (entries of 4 GiB and more, entries past 4 GiB, and whatever a
// writer chose to declare so, as `zip -fz` does); a record without the field
// keeps 0xFFFFFFFF, a size no read accepts.

#include <cstddef>
#include <cstdint>

struct ZipRecord {
    uint64_t compressedSize = 0;
    uint64_t inflatedSize = 0;
    // As the record gives it, from the archive's own start.
    uint64_t localHeader = 0;
    // Where the record itself lies in the archive as it lies.
    uint64_t place = 0;
    uint32_t crc = 0;
    // DOS date (high 16 bits) and time (low 16 bits), in local time.
    uint32_t dosDate = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t versionNeeded = 0;
};

constexpr size_t kZipRecordFixedSize = 46;

// Whether the fixed part at `bytes` begins with a record's signature.
bool isZipRecord(const uint8_t* bytes);
// The whole size of the record whose fixed part is at `bytes`: its name,
// extra field and comment included.
size_t zipRecordSize(const uint8_t* bytes);
// The length of its name, which follows the fixed part.
size_t zipRecordNameLength(const uint8_t* bytes);
// The record whose whole bytes are at `bytes`, lying at `place`.
ZipRecord readZipRecord(const uint8_t* bytes, uint64_t place);
