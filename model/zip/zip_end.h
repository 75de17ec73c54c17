#pragma once
// Where an archive's directory lies, found from its end as minizip finds it,
// so that what this program reads by offset agrees with what minizip reads:
// the last end record within the archive's last 64 KiB (bytes may follow
// it: a signature, damage), and the zip64 end record that a locator there
// points at in its place (more than 65,535 entries, or offsets past 4 GiB),
// or that lies just before the locator when bytes before the archive put it
// elsewhere than the locator says.

#include <cstddef>
#include <cstdint>
#include <functional>

struct ZipEnd {
    // As the end record gives them: from the archive's own start.
    uint64_t directoryOffset = 0;
    uint64_t directorySize = 0;
    uint64_t entries = 0;
    // What lies before the archive proper (a program it was appended to, or
    // damage), by which every offset its records hold is off.
    uint64_t bytesBefore = 0;
    // Where minizip must be shown the archive from: its locator's offset
    // counts from the archive's own start, which minizip takes from the
    // file's (bytes put before a zip64 archive that left it as it was).
    uint64_t minizipStart = 0;
    bool zip64 = false;
};

// Reads `size` bytes at `offset` of the archive as it lies; false past its end.
using ZipReadAt = std::function<bool(uint64_t offset, void* into, size_t size)>;

// False when no end record is found or its directory cannot lie before it.
bool findZipEnd(const ZipReadAt& readAt, uint64_t archiveSize, ZipEnd& end);

// Little-endian fields of a record.
uint64_t zipField(const uint8_t* bytes, int n);
void putZipField(uint8_t* bytes, uint64_t value, int n);
