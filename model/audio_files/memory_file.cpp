/*
 * Holds one heap buffer with `data`, `end` and `position` pointers, every allocation one byte
 * longer than `size` so that an empty buffer still has a block. `load`, `assign` and `allocate`
 * start from `free`, while `resize` keeps the bytes and the position's offset. The put methods and
 * `write` fill at `position`, and `read`, `readUInt`, `seek` and `skip` move it, all stopping at
 * `end`. Only `load` locks the buffer in memory; `free` and `resize` unlock it with the same size
 * first whenever `locked_` is set.
 */
#include "model/audio_files/memory_file.h"

#include "platform/system/aligned_memory.h"
#include "platform/system/memory_room.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

bool TesselMemoryFile::load(const std::string& path, uint32_t wanted)
{
    // Releases any earlier buffer and its lock before the new one is set up.
    free();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // A size of 0 means the whole file, measured by seeking to its end.
    if (wanted == 0) {
        long length = -1;
        if (std::fseek(file, 0, SEEK_END) == 0)
            length = std::ftell(file);
        std::rewind(file);
        // A folder opens but has no length; larger files than the 32-bit size
        // cannot be held.
        if (length < 0 || static_cast<unsigned long>(length) > std::numeric_limits<uint32_t>::max()) {
            std::fclose(file);
            return false;
        }
        wanted = static_cast<uint32_t>(length);
    }
    if (wanted > kMaxLoadSize) {
        std::fclose(file);
        return false;
    }
    // One byte more so that an empty file still gets a buffer.
    data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(wanted) + 1));
    if (!data) {
        platform::noteRefusedAllocation();
        std::fclose(file);
        return false;
    }
    size = wanted;
    end = data + size;
    position = data;
    // Locked with `size`, the length that `free` and `resize` later unlock.
    platform::lockMemory(data, size);
    locked_ = true;
    size_t got = std::fread(data, 1, size, file);
    // A file shorter than `wanted` leaves its tail zeroed, never uninitialised.
    if (got < size)
        std::memset(data + got, 0, size - got);
    std::fclose(file);
    return true;
}

bool TesselMemoryFile::assign(const void* bytes, uint32_t count)
{
    if (!allocate(count))
        return false;
    if (count)
        std::memcpy(data, bytes, count);
    return true;
}

void TesselMemoryFile::free()
{
    if (data) {
        if (locked_)
            platform::unlockMemory(data, size);
        std::free(data);
    }
    data = nullptr;
    size = 0;
    end = nullptr;
    position = nullptr;
    locked_ = false;
}

bool TesselMemoryFile::allocate(uint32_t count)
{
    // The new block is unlocked: `free` has just cleared `locked_`.
    free();
    data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(count) + 1));
    if (!data) {
        platform::noteRefusedAllocation();
        return false;
    }
    size = count;
    end = data + size;
    position = data;
    return true;
}

bool TesselMemoryFile::resize(uint32_t count)
{
    if (!data)
        return allocate(count);
    // The offset is clamped to the new length: a position at 100 with a resize to 64 lands at 64,
    // the new `end`.
    const size_t at = std::min<size_t>(offset(), count);
    // Unlocked before `realloc` because the block may move; it is locked again at its new address.
    if (locked_)
        platform::unlockMemory(data, size);
    // Large blocks are mapped: realloc moves their pages instead of copying.
    auto* grown = static_cast<uint8_t*>(std::realloc(data, static_cast<size_t>(count) + 1));
    // A failed `realloc` leaves the old block as it was, so it is locked again with the old size
    // and no pointer changes.
    if (!grown) {
        platform::noteRefusedAllocation();
        if (locked_)
            platform::lockMemory(data, size);
        return false;
    }
    data = grown;
    size = count;
    end = data + size;
    position = data + at;
    if (locked_)
        platform::lockMemory(data, size);
    return true;
}

bool TesselMemoryFile::putByte(uint8_t value)
{
    if (position >= end)
        return false;
    *position++ = value;
    return true;
}

bool TesselMemoryFile::write(const void* bytes, size_t itemSize, size_t count)
{
    // Without this check a wrapped product could pass `canRead` and copy past `end`.
    if (count != 0 && itemSize > std::numeric_limits<size_t>::max() / count) {
        position = end;
        return false;
    }
    size_t total = itemSize * count;
    // `canRead` compares with `end - position`, so it bounds a write as it bounds a read.
    if (!canRead(total)) {
        position = end;
        return false;
    }
    if (total)
        std::memcpy(position, bytes, total);
    position += total;
    return true;
}

bool TesselMemoryFile::put16(uint32_t value)
{
    return putByte(value & 0xff) && putByte((value >> 8) & 0xff);
}

bool TesselMemoryFile::put24(uint32_t value)
{
    return put16(value) && putByte((value >> 16) & 0xff);
}

bool TesselMemoryFile::put32(uint32_t value)
{
    return put16(value) && put16(value >> 16);
}

uint32_t TesselMemoryFile::readUInt(int n)
{
    uint32_t value = 0;
    // At most 4 bytes are taken; bytes 0x34 0x12 with n = 2 give 0x1234.
    for (int i = 0; i < n && i < 4; ++i) {
        uint32_t byte = 0;
        if (position < end)
            byte = *position++;
        value |= byte << (8 * i);
    }
    return value;
}

void TesselMemoryFile::read(void* destination, uint32_t n)
{
    if (!canRead(n)) {
        position = end;
        return;
    }
    if (n)
        std::memcpy(destination, position, n);
    position += n;
}

void TesselMemoryFile::seek(size_t to)
{
    // An offset equal to `size` or past it both land on `end`.
    position = to < size ? data + to : end;
}

void TesselMemoryFile::skip(size_t n)
{
    position = canRead(n) ? position + n : end;
}
