#include "plugin/held_chunk.h"

#include "plugin/chunk_block.h"

#include "platform/status_text.h"
#include "platform/system/file_copy.h"
#include "platform/system/folders.h"
#include "platform/system/process_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kHeldExtension[] = ".chunk.zip";
// A file being written or copied beside the held one, renamed over it once whole.
constexpr char kPartExtension[] = ".part";

// Where this object's file lies: on disk, else the private temporary folder.
std::string heldFolder()
{
    std::string folder = platform::heldSongsFolder();
    if (folder.empty())
        folder = platform::temporaryFolder();
    // Before anything of this process lies there, so that no sweep of
    // another namespace takes it in the instant before its lock.
    platform::markAlive(folder);
    return folder;
}

bool writeWholeFile(const std::string& path, const void* data, size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return close(fd) == 0 && done == size;
}

// "<yyyy-mm-dd>-" of today, local time, as the user reads dates.
std::string todaysPrefix()
{
    const time_t now = std::time(nullptr);
    struct tm local {};
    char date[32] = "undated";
    if (localtime_r(&now, &local))
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return std::string(date) + "-";
}

} // namespace

std::string refusedChunkStatus(const std::string& reason)
{
    const size_t cause = reason.find("failed: ");
    if (cause != std::string::npos) {
        const std::string named = "Host's song kept: " + reason.substr(cause + 8);
        if (named.size() < platform::kStatusTextSize)
            return named;
    }
    return "Loading from host... failed. The host's song is kept as it came.";
}

TesselHeldChunk::TesselHeldChunk() = default;

TesselHeldChunk::~TesselHeldChunk()
{
    const std::lock_guard<std::mutex> guard(lock_);
    // The host asked for the song and never got it: the user's only copy.
    if (owed_.load(std::memory_order_acquire))
        keepForGoodLocked();
    forgetFile();
}

bool TesselHeldChunk::reserve()
{
    if (!reserved_.empty())
        return true;
    const std::string folder = heldFolder();
    if (folder.empty())
        return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string path = platform::joinPath(folder, platform::processFilePattern("Quorbel") + kHeldExtension);
        const int made = mkostemps(path.data(), static_cast<int>(std::strlen(kHeldExtension)), O_CLOEXEC);
        if (made < 0)
            return false;
        close(made);
        fileLock_ = platform::holdAsOwner(path);
        if (fileLock_ >= 0) {
            reserved_ = path;
            return true;
        }
        // A sweep took it before the lock did: another name.
    }
    return false;
}

bool TesselHeldChunk::replaceWith(const std::string& ready)
{
    if (std::rename(ready.c_str(), reserved_.c_str()) != 0)
        return false;
    // The lock goes with the file now in place.
    const int held = platform::holdAsOwner(reserved_);
    if (held >= 0) {
        close(fileLock_);
        fileLock_ = held;
    }
    path_ = reserved_;
    kept_.clear();
    owed_.store(false, std::memory_order_release);
    return true;
}

bool TesselHeldChunk::moveIn(const std::string& from)
{
    if (from.empty() || !reserve())
        return false;
    // The user's song, readable by no one else whatever the umask gave it.
    // The file lies in a folder of the caller's own, so nobody can put
    // anything else in its place meanwhile.
    if (::chmod(from.c_str(), 0600) != 0)
        return false;
    if (replaceWith(from))
        return true;
    if (errno != EXDEV)
        return false;
    // From a folder held in memory: copied whole beside the held file before
    // it takes that one's place, so the older copy stays until then.
    const std::string part = reserved_ + kPartExtension;
    std::remove(part.c_str());
    if (!platform::copyIntoNewFile(from, part))
        return false;
    if (replaceWith(part))
        return true;
    std::remove(part.c_str());
    return false;
}

bool TesselHeldChunk::writeIn(const void* data, size_t size)
{
    if (!data || size == 0 || !reserve())
        return false;
    const std::string part = reserved_ + kPartExtension;
    if (writeWholeFile(part, data, size) && replaceWith(part))
        return true;
    std::remove(part.c_str());
    return false;
}

void TesselHeldChunk::forgetFile()
{
    if (!reserved_.empty())
        std::remove(reserved_.c_str());
    if (fileLock_ >= 0)
        close(fileLock_);
    fileLock_ = -1;
    reserved_.clear();
    path_.clear();
    kept_.clear();
    owed_.store(false, std::memory_order_release);
}

void TesselHeldChunk::holdRefused(const std::string& path, const void* data, size_t size, const std::string& reason)
{
    const std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t>().swap(inMemory_);
    if (!moveIn(path) && !writeIn(data, size)) {
        forgetFile();
        // Where no folder takes it the user's song is still worth its memory.
        try {
            const auto* bytes = static_cast<const uint8_t*>(data);
            if (bytes && size > 0)
                inMemory_.assign(bytes, bytes + size);
        } catch (const std::bad_alloc&) {
            std::vector<uint8_t>().swap(inMemory_);
        }
    }
    reason_ = reason;
    if (++refusals_ == 0)
        ++refusals_;
    refusedNumber_.store(refusals_, std::memory_order_release);
}

void TesselHeldChunk::keepWhole(const std::string& path)
{
    const std::lock_guard<std::mutex> guard(lock_);
    refusedNumber_.store(0, std::memory_order_release);
    reason_.clear();
    std::vector<uint8_t>().swap(inMemory_);
    if (!moveIn(path))
        forgetFile();
}

void TesselHeldChunk::letGoOfRefused(uint32_t number)
{
    const std::lock_guard<std::mutex> guard(lock_);
    const uint32_t held = refusedNumber_.load(std::memory_order_relaxed);
    if (held == 0 || (number != 0 && number != held))
        return;
    refusedNumber_.store(0, std::memory_order_release);
    reason_.clear();
    // As the last whole chunk it stays on disk only, never beside the song.
    std::vector<uint8_t>().swap(inMemory_);
}

TesselHeldChunk::Refusal TesselHeldChunk::refusal() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return {refusedNumber_.load(std::memory_order_relaxed), reason_};
}

bool TesselHeldChunk::holdsAny() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return refusedNumber_.load(std::memory_order_relaxed) != 0 || !path_.empty() || !inMemory_.empty();
}

void* TesselHeldChunk::read(long& size) const
{
    std::string path;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (!inMemory_.empty()) {
            void* block = copyChunkBlock(inMemory_.data(), inMemory_.size());
            if (block)
                size = static_cast<long>(inMemory_.size());
            return block;
        }
        path = path_;
    }
    // Read without the lock, so that an editor asking about the chunk meanwhile
    // does not wait for a large file: a newer chunk moved in meanwhile is whole
    // too, as a rename puts it in place at once.
    if (path.empty())
        return nullptr;
    void* block = mapChunkBlock(path, size);
    if (!block) {
        // Room the allocator keeps free is room the mapping may need.
        malloc_trim(0);
        block = mapChunkBlock(path, size);
    }
    owed_.store(block == nullptr, std::memory_order_release);
    return block;
}

std::string TesselHeldChunk::keepForGood()
{
    const std::lock_guard<std::mutex> guard(lock_);
    return keepForGoodLocked();
}

std::string TesselHeldChunk::keepForGoodLocked()
{
    if (path_.empty())
        return {};
    if (!kept_.empty() && platform::fileExists(kept_))
        return kept_;
    const std::string folder = platform::keptSongsFolder();
    if (folder.empty())
        return {};
    const std::string prefix = platform::joinPath(folder, todaysPrefix());
    for (int n = 1; n < 100000; ++n) {
        const std::string to = prefix + std::to_string(n) + ".zip";
        // link() and an exclusive copy both fail on a name that is taken.
        if (::link(path_.c_str(), to.c_str()) == 0 || platform::copyIntoNewFile(path_, to)) {
            kept_ = to;
            owed_.store(false, std::memory_order_release);
            return kept_;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::string TesselHeldChunk::path() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return path_;
}
