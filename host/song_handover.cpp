#include "host/song_handover.h"

#include "model/zip/zip_archive.h"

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

// What is wrong with a file the plug-in refused, as far as the Host can tell
// from its bytes: a zip damaged or holding no song is no question of format.
std::string whyRefused(const std::vector<char>& bytes)
{
    ZipArchive archive;
    if (archive.openMemory(bytes.data(), bytes.size())) {
        if (archive.indexOf("Module.xml") < 0)
            return "a zip that holds no song: no Module.xml";
        return "its song could not be read: the song document is damaged";
    }
    if (archive.tooLarge())
        return "reading it needs more memory than the machine can give";
    if (archive.damaged() || (bytes.size() >= 4 && std::memcmp(bytes.data(), "PK\x03\x04", 4) == 0))
        return "a damaged zip: its directory cannot be read";
    return "it opens the song files it saves, .zip";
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
        return "the plug-in could not open " + path + " (" + whyRefused(bytes) + ")";
    return {};
}

} // namespace host
