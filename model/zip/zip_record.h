#pragma once
// An entry as the archive's directory records it: minizip's answer, mended
// where minizip misreads it. A record gives a size or its local header's
// offset as 0xFFFFFFFF when it keeps the value in its zip64 field (entries
// of 4 GiB and more, entries past 4 GiB, and whatever a writer chose to
// declare so, as `zip -fz` does). The system's minizip reads no such field on
// 64-bit machines: it answers 0xFFFFFFFF for those sizes, and cannot open an
// entry whose offset stands there. Those values are taken from the field
// here; one the field lacks stays 0xFFFFFFFF, a size no read accepts.

#include <minizip/unzip.h>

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
    // Whether a value came from the zip64 field: minizip then misreads the
    // entry (its sizes, or where it lies), and it is read from its stored
    // bytes instead.
    bool mended = false;
};

constexpr size_t kZipRecordFixedSize = 46;

// Whether the fixed part at `fixed` begins with a record's signature.
bool isZipRecord(const uint8_t* fixed);
// Whether the record whose fixed part is at `fixed` keeps a value in its
// zip64 field.
bool zipRecordDefers(const uint8_t* fixed);
// The record lying at `place` whose fixed part is at `fixed`, as minizip
// answered for it (`info`), its deferred values taken from the zip64 field
// of its extra field (`extra`, whole, when it defers any).
ZipRecord zipRecordOf(const unz_file_info64& info, const uint8_t* fixed, const uint8_t* extra, size_t extraSize,
                      uint64_t place);
