#pragma once
// The block a chunk is handed to the host in: always a mapping of its own,
// so that one call frees it whatever it came from. A chunk file is mapped
// rather than read into a copy: its pages are the file's (held in memory
// where the file lies in a memory folder) and are copied only where the host
// writes into the block. The file may go from its folder at once; the pages
// stay until the block is freed.

#include <cstddef>
#include <string>

// The whole file as a block; null when it cannot be mapped, is empty or is
// larger than a chunk can be.
void* mapChunkBlock(const std::string& path, long& size);
// A copy of `size` bytes in a block; null when memory is short.
void* copyChunkBlock(const void* data, size_t size);
void freeChunkBlock(void* block, size_t size);
