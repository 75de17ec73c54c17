#pragma once
// minizip's own I/O functions over an archive held in memory: read from a
// block that stays its owner's (a chunk the host hands in), or written into
// a buffer (a chunk built where no folder can be written). minizip is handed
// the ZipMemoryArchive's address where it takes a path.

#include <minizip/ioapi.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct ZipMemoryArchive {
    // Read from here when `buffer` is null.
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Otherwise read from and written into this buffer, which grows as
    // needed; creating an archive empties it.
    std::vector<uint8_t>* buffer = nullptr;
};

zlib_filefunc64_def zipMemoryFunctions();
