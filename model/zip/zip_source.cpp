// Reads of an archive by offset, from a file or from memory.

#include "model/zip/zip_source.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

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
}

bool ZipSource::readAt(uint64_t offset, void* into, size_t size) const
{
    if (offset > size_ || size > size_ - offset)
        return false;
    if (size == 0)
        return true;
    if (memory_) {
        std::memcpy(into, memory_ + offset, size);
        return true;
    }
    auto* out = static_cast<uint8_t*>(into);
    while (size > 0) {
        const ssize_t got = pread(descriptor_, out, size, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<size_t>(got);
    }
    return true;
}

const uint8_t* ZipSource::inMemory(uint64_t offset) const
{
    return memory_ && offset <= size_ ? memory_ + offset : nullptr;
}

const uint8_t* ZipWindow::at(uint64_t offset, size_t size)
{
    if (size > kMostBytes || offset > source_.size() || size > source_.size() - offset)
        return nullptr;
    if (const uint8_t* bytes = source_.inMemory(offset))
        return bytes;
    if (offset >= start_ && offset + size <= start_ + length_)
        return buffer_.get() + (offset - start_);
    if (!buffer_)
        buffer_.reset(new (std::nothrow) uint8_t[kMostBytes]);
    const size_t length = static_cast<size_t>(std::min<uint64_t>(kMostBytes, source_.size() - offset));
    if (!buffer_ || !source_.readAt(offset, buffer_.get(), length)) {
        length_ = 0;
        return nullptr;
    }
    start_ = offset;
    length_ = length;
    return buffer_.get();
}
