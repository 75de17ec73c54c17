#include "platform/system/memory_room.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace platform {

namespace {

thread_local uint64_t refused = 0;
std::atomic<uint64_t> roomCap{0};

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

} // namespace

uint64_t memoryRoom()
{
    const uint64_t cap = roomCap.load(std::memory_order_relaxed);
    return std::min({availableMemory(), addressSpaceLeft(), cap ? cap : UINT64_MAX});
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
