// Reads of an archive by offset, from a file or from memory, for minizip and
// for the archive reader.

#include "model/zip/zip_source.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `size` bytes at `offset` of the file, however many reads it takes.
bool readFile(int descriptor, uint64_t offset, uint8_t* into, size_t size)
{
    while (size > 0) {
        const ssize_t got = pread(descriptor, into, size, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        into += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

bool ZipSource::open(const std::string& path)
{
    close();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (descriptor < 0)
        return false;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

void ZipSource::openMemory(const void* data, size_t size)
{
    close();
    memory_ = static_cast<const uint8_t*>(data);
    size_ = data ? size : 0;
}

void ZipSource::close()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    memory_ = nullptr;
    size_ = 0;
    windowLength_ = 0;
    minizipStart_ = 0;
    position_ = 0;
    failed_ = false;
}

bool ZipSource::readAt(uint64_t offset, void* into, size_t size)
{
    if (offset > size_ || size > size_ - offset)
        return false;
    if (size == 0)
        return true;
    auto* out = static_cast<uint8_t*>(into);
    if (memory_) {
        std::memcpy(out, memory_ + offset, size);
        return true;
    }
    if (descriptor_ < 0)
        return false;
    if (const uint8_t* bytes = held(offset, size)) {
        std::memcpy(out, bytes, size);
        return true;
    }
    // Reads as large as the window (stored bytes, an entry's input) go
    // straight to the file.
    if (size >= kWindowSize / 2)
        return readFile(descriptor_, offset, out, size);
    if (!window_)
        window_.reset(new (std::nothrow) uint8_t[kWindowSize]);
    if (!window_)
        return readFile(descriptor_, offset, out, size);
    const size_t length = static_cast<size_t>(std::min<uint64_t>(kWindowSize, size_ - offset));
    windowLength_ = 0;
    if (!readFile(descriptor_, offset, window_.get(), length))
        return false;
    windowStart_ = offset;
    windowLength_ = length;
    std::memcpy(out, window_.get(), size);
    return true;
}

zlib_filefunc64_def ZipSource::minizipFunctions()
{
    return {minizipOpen, minizipRead, minizipWrite, minizipTell, minizipSeek, minizipClose, minizipError, nullptr};
}

voidpf ZipSource::minizipOpen(voidpf, const void* source, int mode)
{
    if (!source || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    auto* opened = static_cast<ZipSource*>(const_cast<void*>(source));
    opened->position_ = 0;
    opened->failed_ = false;
    return opened;
}

uLong ZipSource::minizipRead(voidpf, voidpf source, void* into, uLong size)
{
    auto& s = *static_cast<ZipSource*>(source);
    const uint64_t seen = s.size_ - s.minizipStart_;
    if (s.position_ >= seen)
        return 0;
    const uLong n = static_cast<uLong>(std::min<uint64_t>(size, seen - s.position_));
    const uint64_t at = s.minizipStart_ + s.position_;
    // minizip reads a record's fields a byte or two at a time: those come
    // from what is held without a call.
    if (const uint8_t* held = s.held(at, n); held && n <= 8) {
        auto* out = static_cast<uint8_t*>(into);
        for (uLong i = 0; i < n; ++i)
            out[i] = held[i];
        s.position_ += n;
        return n;
    }
    if (!s.readAt(at, into, n)) {
        s.failed_ = true;
        return 0;
    }
    s.position_ += n;
    return n;
}

uLong ZipSource::minizipWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZipSource::minizipTell(voidpf, voidpf source)
{
    return static_cast<ZipSource*>(source)->position_;
}

long ZipSource::minizipSeek(voidpf, voidpf source, ZPOS64_T offset, int origin)
{
    auto& s = *static_cast<ZipSource*>(source);
    const uint64_t seen = s.size_ - s.minizipStart_;
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s.position_;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = seen;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // A seek past the end is allowed, as a file's is: nothing is read there.
    // minizip does not step over a zip64 field, and steps over the field
    // after it by a length it reads from the zip64 field's values, which
    // may land past the end; it reads nothing more of that record after it.
    if (offset > UINT64_MAX - base)
        return -1;
    s.position_ = base + offset;
    return 0;
}

int ZipSource::minizipClose(voidpf, voidpf)
{
    return 0;
}

int ZipSource::minizipError(voidpf, voidpf source)
{
    return static_cast<ZipSource*>(source)->failed_ ? 1 : 0;
}
