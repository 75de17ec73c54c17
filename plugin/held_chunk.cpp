#include "plugin/held_chunk.h"

#include "plugin/chunk_block.h"

#include "platform/status_text.h"
#include "platform/system/folders.h"
#include "platform/system/process_files.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "Quorbel-<pid>-<n>.chunk.zip": each object's file is its own, also where
// tests make several plug-ins in one process.
std::string heldFileName()
{
    static std::atomic<uint32_t> made{0};
    const std::string tail = "-" + std::to_string(made.fetch_add(1) + 1) + ".chunk.zip";
    return platform::processFileName(static_cast<long>(getpid()), tail.c_str());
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

TesselHeldChunk::TesselHeldChunk() : name_(heldFileName()) {}

TesselHeldChunk::~TesselHeldChunk()
{
    forgetFile();
}

bool TesselHeldChunk::moveIn(const std::string& from)
{
    const std::string folder = from.empty() ? std::string() : platform::temporaryFolder();
    if (folder.empty())
        return false;
    const std::string to = platform::joinPath(folder, name_);
    // The user's song, readable by no one else whatever the umask gave it.
    // The file lies in a folder of the caller's own, so nobody can put
    // anything else in its place meanwhile. A file of another folder's file
    // system (the shared memory folder's) does not move.
    if (::chmod(from.c_str(), 0600) != 0 || std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    if (!path_.empty() && path_ != to)
        std::remove(path_.c_str());
    path_ = to;
    return true;
}

void TesselHeldChunk::forgetFile()
{
    if (!path_.empty())
        std::remove(path_.c_str());
    path_.clear();
}

void TesselHeldChunk::holdRefused(const std::string& path, const void* data, size_t size, const std::string& reason)
{
    const std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t>().swap(inMemory_);
    if (!moveIn(path)) {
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
    return path.empty() ? nullptr : mapChunkBlock(path, size);
}

std::string TesselHeldChunk::path() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return path_;
}

// STAND-IN, see the header: no copy is made yet.
std::string TesselHeldChunk::keepForGood()
{
    return {};
}
