// The windowed file functions behind zipOpenForReading.

#include "model/zip/zip_file_reader.h"

#include "model/zip/zip_seek.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One pread serves many of minizip's small header reads from this window.
constexpr size_t kWindowSize = 64 * 1024;

// position is where the next read starts; the window holds windowLength bytes from windowStart;
// failed stays set once a read errs.
struct WindowedFile {
    int descriptor = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    uint64_t windowStart = 0;
    size_t windowLength = 0;
    bool failed = false;
    unsigned char window[kWindowSize];
};

voidpf openFile(voidpf, const void* path, int mode)
{
    // Only reading is accepted, so opening for writing fails.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !path)
        return nullptr;
    const int descriptor = ::open(static_cast<const char*>(path), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info;
    // Only regular files, whose st_size is the size seeks are checked against; the descriptor is
    // closed if none is made.
    auto* file = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) ? new (std::nothrow) WindowedFile : nullptr;
    if (!file) {
        ::close(descriptor);
        return nullptr;
    }
    file->descriptor = descriptor;
    file->size = static_cast<uint64_t>(info.st_size);
    return file;
}

// Fills the window from `position`; false at the end of the file or on an error.
bool fillWindow(WindowedFile& file)
{
    // pread leaves the descriptor's offset alone, so a seek only sets position; the window starts
    // at position, not at an aligned place.
    const ssize_t got = pread(file.descriptor, file.window, kWindowSize, static_cast<off_t>(file.position));
    // Zero bytes at the end of the file empties the window without marking failure.
    if (got < 0)
        file.failed = true;
    file.windowStart = file.position;
    file.windowLength = got > 0 ? static_cast<size_t>(got) : 0;
    return got > 0;
}

uLong readFile(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto& file = *static_cast<WindowedFile*>(stream);
    auto* out = static_cast<unsigned char*>(buffer);
    uLong done = 0;
    while (done < size) {
        const bool inWindow =
            file.position >= file.windowStart && file.position < file.windowStart + file.windowLength;
        // A position outside the window, after a seek or past its end, refills it from there.
        if (!inWindow && !fillWindow(file))
            break;
        const size_t offset = static_cast<size_t>(file.position - file.windowStart);
        const size_t n = std::min<size_t>(file.windowLength - offset, size - done);
        std::memcpy(out + done, file.window + offset, n);
        done += n;
        file.position += n;
    }
    // Fewer bytes than asked means end of file or an error.
    return done;
}

uLong writeFile(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T tellFile(voidpf, voidpf stream)
{
    return static_cast<WindowedFile*>(stream)->position;
}

long seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto& file = *static_cast<WindowedFile*>(stream);
    uint64_t target = 0;
    // A seek the helper refuses returns -1 and leaves position as it was.
    if (!zipSeekTarget(file.position, file.size, offset, origin, target))
        return -1;
    file.position = target;
    return 0;
}

int closeFile(voidpf, voidpf stream)
{
    auto* file = static_cast<WindowedFile*>(stream);
    const int result = ::close(file->descriptor);
    delete file;
    return result;
}

int fileError(voidpf, voidpf stream)
{
    return static_cast<WindowedFile*>(stream)->failed ? 1 : 0;
}

} // namespace

unzFile zipOpenForReading(const char* path, uint64_t& size)
{
    // Size is zero on failure, otherwise the file's size as stat gives it.
    size = 0;
    struct stat info;
    if (stat(path, &info) != 0)
        return nullptr;
    size = static_cast<uint64_t>(info.st_size);
    // minizip calls back through these functions, in the order its table expects.
    zlib_filefunc64_def functions{openFile, readFile, writeFile, tellFile, seekFile, closeFile, fileError, nullptr};
    return unzOpen2_64(path, &functions);
}
