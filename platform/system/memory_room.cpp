#include "platform/system/memory_room.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace platform {

namespace {

thread_local uint64_t refused = 0;
std::atomic<uint64_t> roomCap{0};

// Where the process's cgroup is read from (tests read a tree of their own).
struct CgroupFiles {
    std::mutex mutex;
    std::string self = "/proc/self/cgroup";
    std::string root = "/sys/fs/cgroup";
};

CgroupFiles& cgroupFiles()
{
    static CgroupFiles files;
    return files;
}

uint64_t availableMemory()
{
    unsigned long long kib = 0;
    bool found = false;
    if (FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        while (!found && std::fgets(line, sizeof line, info))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        std::fclose(info);
    }
    if (found)
        return static_cast<uint64_t>(kib) << 10;
    // Kernels before 3.14 say only what is free outright.
    struct sysinfo system {};
    if (sysinfo(&system) != 0)
        return UINT64_MAX;
    return (static_cast<uint64_t>(system.freeram) + system.bufferram) * system.mem_unit;
}

uint64_t addressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    const bool read = statm && std::fscanf(statm, "%llu", &pages) == 1;
    if (statm)
        std::fclose(statm);
    const uint64_t mapped = read ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
    return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

// The first line of a small file, without its line end; empty when it
// cannot be read.
std::string firstLine(const std::string& path)
{
    char line[256] = {};
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read)
        return {};
    line[std::strcspn(line, "\n")] = '\0';
    return line;
}

// A count of bytes as a cgroup file gives it; false for "max" and for
// anything that is not a number.
bool readBytes(const std::string& path, uint64_t& bytes)
{
    const std::string text = firstLine(path);
    unsigned long long value = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%llu%n", &value, &used) != 1 || static_cast<size_t>(used) != text.size())
        return false;
    bytes = value;
    return true;
}

// The file cache the kernel gives back before it refuses the cgroup memory
// (memory.stat's "inactive_file"), as MemAvailable counts the machine's.
uint64_t reclaimableCache(const std::string& folder)
{
    unsigned long long bytes = 0;
    if (FILE* stat = std::fopen((folder + "/memory.stat").c_str(), "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, stat) && std::sscanf(line, "inactive_file %llu", &bytes) != 1) {
        }
        std::fclose(stat);
    }
    return bytes;
}

// The process's own cgroup of the unified hierarchy ("0::/path"), "/" for
// the root; empty when there is none.
std::string ownCgroup(const std::string& selfCgroupFile)
{
    FILE* file = std::fopen(selfCgroupFile.c_str(), "r");
    if (!file)
        return {};
    std::string own;
    char line[4096];
    while (own.empty() && std::fgets(line, sizeof line, file))
        if (std::strncmp(line, "0::/", 4) == 0) {
            line[std::strcspn(line, "\n")] = '\0';
            own = line + 3;
        }
    std::fclose(file);
    return own;
}

} // namespace

uint64_t cgroupMemoryLeft(const std::string& selfCgroupFile, const std::string& cgroupRoot)
{
    std::string cgroup = ownCgroup(selfCgroupFile);
    if (cgroup.empty() || cgroup.find("/..") != std::string::npos)
        return UINT64_MAX;
    // A limit of any cgroup above the process's own holds it as well: a
    // container's limit is often set on a folder above the one it runs in.
    uint64_t left = UINT64_MAX;
    for (;;) {
        const std::string folder = cgroupRoot + (cgroup == "/" ? std::string() : cgroup);
        uint64_t most = 0;
        uint64_t used = 0;
        if (readBytes(folder + "/memory.max", most) && readBytes(folder + "/memory.current", used)) {
            const uint64_t held = used - std::min(used, reclaimableCache(folder));
            left = std::min(left, most > held ? most - held : 0);
        }
        if (cgroup == "/")
            return left;
        const size_t slash = cgroup.rfind('/');
        cgroup = slash == 0 ? "/" : cgroup.substr(0, slash);
    }
}

uint64_t memoryRoom()
{
    const uint64_t cap = roomCap.load(std::memory_order_relaxed);
    std::string self, root;
    {
        CgroupFiles& files = cgroupFiles();
        const std::lock_guard<std::mutex> lock(files.mutex);
        self = files.self;
        root = files.root;
    }
    return std::min({availableMemory(), addressSpaceLeft(), cgroupMemoryLeft(self, root), cap ? cap : UINT64_MAX});
}

void readCgroupFrom(const std::string& selfCgroupFile, const std::string& cgroupRoot)
{
    CgroupFiles& files = cgroupFiles();
    const std::lock_guard<std::mutex> lock(files.mutex);
    files.self = selfCgroupFile.empty() ? "/proc/self/cgroup" : selfCgroupFile;
    files.root = cgroupRoot.empty() ? "/sys/fs/cgroup" : cgroupRoot;
}

void capMemoryRoom(uint64_t bytes)
{
    roomCap.store(bytes, std::memory_order_relaxed);
}

uint64_t refusedAllocations()
{
    return refused;
}

void noteRefusedAllocation()
{
    ++refused;
}

} // namespace platform
