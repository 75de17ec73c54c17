#pragma once
// How much more memory the process can take, and the large blocks it was
// refused: what a load weighs a song against before it reads it, and how it
// tells a refusal of memory from a damaged file while it reads.

#include <cstdint>
#include <string>

namespace platform {

// The smallest of the memory the machine still has available (MemAvailable:
// free, and cache it can give back), the room left under the process's
// address-space limit (RLIMIT_AS, as `ulimit -v` sets it, less what the
// process maps already) and the room its cgroups leave (below);
// UINT64_MAX when none is known. Any thread.
uint64_t memoryRoom();
// The room the memory limits of the process's cgroups leave, the smallest of
// them. Version 2: the "0::/path" line of `selfCgroupFile` (normally
// /proc/self/cgroup) under `cgroupRoot` (normally /sys/fs/cgroup), for that
// cgroup and each above it memory.max less memory.current. Version 1: the
// line naming the memory controller, under `cgroupRoot`/memory, with
// memory.limit_in_bytes and memory.usage_in_bytes. Of the usage, the
// inactive file cache (memory.stat) counts as free, as the kernel gives it
// back first. "max", and a file missing or unreadable, mean no limit:
// UINT64_MAX when none is set.
uint64_t cgroupMemoryLeft(const std::string& selfCgroupFile, const std::string& cgroupRoot);
// The files memoryRoom reads the process's cgroup from (empty: the
// system's): a tree of a test's own.
void readCgroupFrom(const std::string& selfCgroupFile, const std::string& cgroupRoot);
// The room never said to be more than `bytes` (0: no cap): a small machine
// for fuzzing, where inputs that declare gigabytes are refused at once.
void capMemoryRoom(uint64_t bytes);

// Large blocks (audio, whole files) refused on the calling thread so far.
// Whoever allocates one and is refused notes it, so that a load running on
// the thread sees that it did not get all it asked for.
uint64_t refusedAllocations();
void noteRefusedAllocation();

} // namespace platform
