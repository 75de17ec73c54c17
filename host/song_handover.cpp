#include "host/song_handover.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

// A chunk's size travels in a 32-bit field.
constexpr int64_t kLargestChunk = std::numeric_limits<int32_t>::max();

std::string readFailure(const std::string& path, int error)
{
    return "cannot read " + path + ": " + std::strerror(error);
}

} // namespace

std::string handSongToPlugin(HostState& state, const std::string& path)
{
    if (!state.effect)
        return "no plug-in to hand " + path + " to";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return readFailure(path, errno);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno ? errno : EINVAL;
        close(fd);
        return readFailure(path, S_ISDIR(info.st_mode) ? EISDIR : error);
    }
    if (info.st_size > kLargestChunk) {
        close(fd);
        return path + " is too large to hand to the plug-in";
    }
    // Read as far as the size said; a file that shrank meanwhile is what it now holds.
    std::vector<char> bytes(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return readFailure(path, error);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    if (bytes.empty())
        return path + " is empty";
    AEffect* effect = state.effect;
    const VstIntPtr taken = effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()),
                                               bytes.data(), 0.0f);
    if (taken == 0)
        return "the plug-in could not open " + path + " (it opens the song files it saves, .zip)";
    return {};
}

} // namespace host
