/*
 * Makes and frees the blocks a chunk is handed over in. mapChunkBlock maps a whole file privately,
 * and copyChunkBlock copies bytes into an anonymous mapping. freeChunkBlock unmaps either kind,
 * and munmap needs the size each one gave.
 */
#include "plugin/chunk_block.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

void* mapChunkBlock(const std::string& path, long& size)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return nullptr;
    struct stat status {};
    void* block = nullptr;
    // Only a file of 1 to INT_MAX bytes is mapped; size is left untouched when nothing is mapped.
    if (fstat(file, &status) == 0 && status.st_size > 0 && status.st_size <= INT_MAX) {
        // The mapping is private and writable, so the host's writes change only its own pages and
        // never the file.
        block = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, file, 0);
        if (block == MAP_FAILED)
            block = nullptr;
        else
            size = static_cast<long>(status.st_size);
    }
    close(file);
    return block;
}

void* copyChunkBlock(const void* data, size_t size)
{
    if (size == 0 || size > INT_MAX)
        return nullptr;
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    std::memcpy(block, data, size);
    return block;
}

void freeChunkBlock(void* block, size_t size)
{
    if (block)
        munmap(block, size);
}
