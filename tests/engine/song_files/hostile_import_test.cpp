// Modules to import whose headers declare more than their bytes hold, loaded
// as the editor's Open loads them, each in a process of its own under an
// address-space limit: weighed from what their sample headers declare before
// anything is decoded, refused at once where that does not fit, loaded whole
// where it does; never read until an allocation fails.
#include "model/import/it_file_builder.h"
#include "model/scratch_folder.h"
#include "support/machine_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct LoadUnderLimit {
    int result = -9;
    unsigned long long refusedBlocks = 0;
    int samplesWithAudio = -1;
    std::string status;
};

LoadUnderLimit loadUnderLimit(int limitMiB, const std::string& path)
{
    LoadUnderLimit load;
    const std::string command = std::string(QB_LOAD_UNDER_LIMIT) + " " + std::to_string(limitMiB) + " '" + path + "'";
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return load;
    EXPECT_EQ(std::fscanf(child, "%d %llu %d\n", &load.result, &load.refusedBlocks, &load.samplesWithAudio), 3);
    char line[512] = {};
    if (std::fgets(line, sizeof line, child))
        load.status = line;
    EXPECT_EQ(pclose(child), 0);
    return load;
}

// "768 MB" or "1.2 GB" at the text's position, in bytes; 0 when there is none.
double figureAt(const std::string& text, size_t at)
{
    char unit[3] = {};
    double value = 0.0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "%lf %2s", &value, unit) != 2)
        return 0.0;
    return value * (std::string(unit) == "GB" ? 1e9 : 1e6);
}

// An Impulse Tracker file of 270 KB whose 99 sample headers all declare 2.1
// million frames packed at a bit each in one shared block: 830 MB as floats.
// Under a limit of 600 MiB it is refused before any sample is decoded, the
// status line naming what it needs beside what is free, the first the larger;
// with room for it, it loads, every slot with its audio.
TEST(HostileImportTest, SampleHeadersSharingOnePackedBlockAreWeighedBeforeAnyIsRead)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit leaves";
#endif
    const ScratchFolder folder;
    const ittest::Bytes bytes = ittest::sharedPackedSampleFile(99, 2100000);
    ASSERT_LT(bytes.size(), 280000u);
    const std::string path = folder.write("shared.it", std::string(bytes.begin(), bytes.end()));

    const LoadUnderLimit refused = loadUnderLimit(600, path);
    EXPECT_EQ(refused.result, -1) << refused.status;
    EXPECT_EQ(refused.refusedBlocks, 0u) << "read until an allocation failed";
    EXPECT_EQ(refused.samplesWithAudio, 0);
    ASSERT_EQ(refused.status.rfind("Loading failed: the song needs ", 0), 0u) << refused.status;
    const double need = figureAt(refused.status, refused.status.find("needs ") + 6);
    const double free = figureAt(refused.status, refused.status.find("memory, ") + 8);
    EXPECT_GT(need, 830e6) << refused.status;
    EXPECT_GT(need, free) << refused.status;

    if (machineMemoryAvailable() < (3ull << 30))
        GTEST_SKIP() << "this machine has no room for the song to load";
    const LoadUnderLimit loaded = loadUnderLimit(1800, path);
    EXPECT_EQ(loaded.result, 2) << loaded.status;
    EXPECT_EQ(loaded.refusedBlocks, 0u);
    EXPECT_EQ(loaded.samplesWithAudio, 99);
}

} // namespace
