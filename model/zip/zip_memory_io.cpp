// The memory I/O functions behind ZipMemoryArchive.

#include "model/zip/zip_memory_io.h"

#include "model/zip/zip_seek.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Each minizip open makes one of these streams, holding a read/write position and a failure flag.
// bytes() and size() look at the archive on every call, so a buffer that writes have resized is
// seen at once.
struct MemoryStream {
    ZipMemoryArchive* archive = nullptr;
    uint64_t position = 0;
    bool failed = false;

    // When a buffer is set it wins over the data pointer.
    const uint8_t* bytes() const { return archive->buffer ? archive->buffer->data() : archive->data; }
    uint64_t size() const { return archive->buffer ? archive->buffer->size() : archive->size; }
};

voidpf openMemory(voidpf, const void* archive, int mode)
{
    if (!archive)
        return nullptr;
    auto* memory = static_cast<ZipMemoryArchive*>(const_cast<void*>(archive));
    // Any mode other than a plain read needs a buffer to write into.
    const bool writes = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ;
    if (writes && !memory->buffer)
        return nullptr;   // a block of the caller's is only read
    auto* stream = new (std::nothrow) MemoryStream;
    if (!stream)
        return nullptr;
    stream->archive = memory;
    // Creating starts the archive at byte 0 of an emptied buffer.
    if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        memory->buffer->clear();
    return stream;
}

uLong readMemory(voidpf, voidpf opened, void* into, uLong size)
{
    auto& stream = *static_cast<MemoryStream*>(opened);
    if (stream.position >= stream.size())
        return 0;
    // A read is clamped to the bytes that remain, and a read at or past the end returns 0.
    const uLong n = static_cast<uLong>(std::min<uint64_t>(size, stream.size() - stream.position));
    std::memcpy(into, stream.bytes() + stream.position, n);
    stream.position += n;
    return n;
}

uLong writeMemory(voidpf, voidpf opened, const void* from, uLong size)
{
    auto& stream = *static_cast<MemoryStream*>(opened);
    std::vector<uint8_t>& buffer = *stream.archive->buffer;
    try {
        // A seek cannot pass the end, so the position never exceeds the buffer's size. The resize
        // therefore only extends the buffer by this write, leaving no gap.
        if (stream.position + size > buffer.size())
            buffer.resize(stream.position + size);
    } catch (const std::bad_alloc&) {
        // The flag makes memoryError report 1, and the returned 0 shows minizip a short write.
        stream.failed = true;
        return 0;
    }
    std::memcpy(buffer.data() + stream.position, from, size);
    stream.position += size;
    return size;
}

ZPOS64_T tellMemory(voidpf, voidpf opened)
{
    return static_cast<MemoryStream*>(opened)->position;
}

long seekMemory(voidpf, voidpf opened, ZPOS64_T offset, int origin)
{
    auto& stream = *static_cast<MemoryStream*>(opened);
    uint64_t target = 0;
    // An unknown origin or a place past the end returns -1 and leaves the position as it was.
    if (!zipSeekTarget(stream.position, stream.size(), offset, origin, target))
        return -1;
    stream.position = target;
    return 0;
}

int closeMemory(voidpf, voidpf opened)
{
    // Only the stream is freed; the block or buffer stays with its owner.
    delete static_cast<MemoryStream*>(opened);
    return 0;
}

int memoryError(voidpf, voidpf opened)
{
    return static_cast<MemoryStream*>(opened)->failed ? 1 : 0;
}

} // namespace

zlib_filefunc64_def zipMemoryFunctions()
{
    return {openMemory, readMemory, writeMemory, tellMemory, seekMemory, closeMemory, memoryError, nullptr};
}
