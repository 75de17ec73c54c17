#pragma once
// A chunk handed to the library in a host process of its own with a given
// room of address space beyond what it holds (tests/plugin/limited).

#include "model/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The host's answer to a chunk handed in with `roomMiB` of address space
// beyond what it holds, and the chunk it took back.
struct HandedBack {
    int answer = -2;
    int samples = -2;
    std::string chunk;
};

inline HandedBack handInAndTakeBack(const ScratchFolder& folder, const std::string& chunk, int roomMiB)
{
    const std::string back = folder.file("back.zip");
    std::remove(back.c_str());
    const std::string command = std::string(QB_CHUNK_UNDER_LIMIT) + " '" + QB_PLUGIN_LIBRARY + "' +" +
                                std::to_string(roomMiB) + " '" + chunk + "' '" + back + "'";
    HandedBack handed;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return handed;
    const int read = std::fscanf(child, "%d %d", &handed.answer, &handed.samples);
    EXPECT_EQ(pclose(child), 0) << roomMiB;
    EXPECT_EQ(read, 2) << roomMiB;
    handed.chunk = readWholeFile(back);
    return handed;
}
