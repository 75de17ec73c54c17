#pragma once
// Where a seek of minizip's I/O functions lands in a stream of `size` bytes:
// false for an unknown origin or a place past the end, which no entry can
// be read from or written at.

#include <minizip/ioapi.h>

#include <cstdint>

inline bool zipSeekTarget(uint64_t position, uint64_t size, ZPOS64_T offset, int origin, uint64_t& target)
{
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return false;
    if (offset > size || base > size - offset)
        return false;
    target = base + offset;
    return true;
}
