#pragma once
// How much more memory the process can take, and the large blocks it was
// refused: what a load weighs a song against before it reads it, and how it
// tells a refusal of memory from a damaged file while it reads.

#include <cstdint>

namespace platform {

// The smaller of the memory the machine still has available (MemAvailable:
// free, and cache it can give back) and the room left under the process's
// address-space limit (RLIMIT_AS, as `ulimit -v` sets it, less what the
// process maps already); UINT64_MAX when neither is known. Any thread.
uint64_t memoryRoom();
// The room never said to be more than `bytes` (0: no cap): a small machine
// for fuzzing, where inputs that declare gigabytes are refused at once.
void capMemoryRoom(uint64_t bytes);

// Large blocks (audio, whole files) refused on the calling thread so far.
// Whoever allocates one and is refused notes it, so that a load running on
// the thread sees that it did not get all it asked for.
uint64_t refusedAllocations();
void noteRefusedAllocation();

} // namespace platform
