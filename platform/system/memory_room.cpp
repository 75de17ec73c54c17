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

// The names a hierarchy's memory controller gives its files.
struct MemoryFiles {
    const char* limit;
    const char* usage;
    // The inactive file cache in memory.stat, of the cgroup and those below
    // it as the usage counts them.
    const char* inactiveCache;
};
constexpr MemoryFiles kUnifiedFiles{"memory.max", "memory.current", "inactive_file"};
constexpr MemoryFiles kVersion1Files{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};

// The file cache the kernel gives back before it refuses the cgroup memory,
// as MemAvailable counts the machine's.
uint64_t reclaimableCache(const std::string& folder, const char* name)
{
    const std::string format = std::string(name) + " %llu";
    unsigned long long bytes = 0;
    if (FILE* stat = std::fopen((folder + "/memory.stat").c_str(), "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, stat) && std::sscanf(line, format.c_str(), &bytes) != 1) {
        }
        std::fclose(stat);
    }
    return bytes;
}

// Whether a line of /proc/self/cgroup ("id:controllers:/path") is the
// hierarchy's: the unified one ("0::"), or version 1's with the memory
// controller among its controllers.
bool isHierarchyLine(const char* line, bool version1)
{
    if (!version1)
        return std::strncmp(line, "0::", 3) == 0;
    const char* controllers = std::strchr(line, ':');
    const char* path = controllers ? std::strchr(controllers + 1, ':') : nullptr;
    if (!path)
        return false;
    const std::string list = "," + std::string(controllers + 1, path) + ",";
    return list.find(",memory,") != std::string::npos;
}

// The process's own cgroup of the hierarchy, "/" for its root; empty when
// there is none.
std::string ownCgroup(const std::string& selfCgroupFile, bool version1)
{
    FILE* file = std::fopen(selfCgroupFile.c_str(), "r");
    if (!file)
        return {};
    std::string own;
    char line[4096];
    while (own.empty() && std::fgets(line, sizeof line, file)) {
        line[std::strcspn(line, "\n")] = '\0';
        const char* path = std::strstr(line, ":/");
        if (path && isHierarchyLine(line, version1))
            own = path + 1;
    }
    std::fclose(file);
    return own;
}

// The room the limits of `cgroup` and of each cgroup above it leave in the
// hierarchy mounted at `tree`; UINT64_MAX when none is set.
uint64_t roomUnder(const std::string& tree, std::string cgroup, const MemoryFiles& names)
{
    if (cgroup.empty() || cgroup.find("/..") != std::string::npos)
        return UINT64_MAX;
    // A limit of any cgroup above the process's own holds it as well: a
    // container's limit is often set on a folder above the one it runs in.
    uint64_t left = UINT64_MAX;
    for (;;) {
        const std::string folder = tree + (cgroup == "/" ? std::string() : cgroup);
        uint64_t most = 0;
        uint64_t used = 0;
        if (readBytes(folder + "/" + names.limit, most) && readBytes(folder + "/" + names.usage, used)) {
            const uint64_t held = used - std::min(used, reclaimableCache(folder, names.inactiveCache));
            left = std::min(left, most > held ? most - held : 0);
        }
        if (cgroup == "/")
            return left;
        const size_t slash = cgroup.rfind('/');
        cgroup = slash == 0 ? "/" : cgroup.substr(0, slash);
    }
}

} // namespace

uint64_t cgroupMemoryLeft(const std::string& selfCgroupFile, const std::string& cgroupRoot)
{
    // A machine may have both: the unified hierarchy without the memory
    // controller beside version 1's memory hierarchy, which then holds the
    // limit.
    return std::min(roomUnder(cgroupRoot, ownCgroup(selfCgroupFile, false), kUnifiedFiles),
                    roomUnder(cgroupRoot + "/memory", ownCgroup(selfCgroupFile, true), kVersion1Files));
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
