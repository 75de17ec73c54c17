#pragma once
// What the machine has available, for tests whose cases need more memory
// than some machines have, or that mean nothing on machines with very much.

#include <cstdint>
#include <cstdio>

// MemAvailable, in bytes; 0 when unknown.
inline uint64_t machineMemoryAvailable()
{
    unsigned long long kib = 0;
    if (FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, info) && std::sscanf(line, "MemAvailable: %llu kB", &kib) != 1) {
        }
        std::fclose(info);
    }
    return static_cast<uint64_t>(kib) << 10;
}
