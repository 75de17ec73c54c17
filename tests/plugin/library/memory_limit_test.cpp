// The library in a host process under an address-space limit (`ulimit -v`),
// started apart with the limit of its own (tests/plugin/limited).
#include "library/hand_in_under_limit.h"
#include "library/song_bytes.h"
#include "library/zip_bytes.h"
#include "model/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A song of 99 samples, 400 MB as floats, reloaded under a limit of 800 MiB
// that holds it once but not twice beside the host: the second load, while
// the first song is in place, is refused whole, and every chunk taken back
// holds all 99 samples. (Refused, or loaded with all of them; never loaded
// without some.)
TEST(MemoryLimitTest, ASongReloadedUnderALimitKeepsEverySample)
{
#ifdef QB_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit leaves";
#endif
    const ScratchFolder folder;
    const std::string chunk =
        folder.write("song.zip", zipOfEntries(samplesAndDocument(99, silentWav8((1u << 20) - 44))));
    const std::string command =
        std::string(QB_CHUNK_UNDER_LIMIT) + " '" + QB_PLUGIN_LIBRARY + "' 800 '" + chunk + "'";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    int firstAnswer = -2;
    int firstSamples = -2;
    int secondAnswer = -2;
    int secondSamples = -2;
    const int read = std::fscanf(child, "%d %d %d %d", &firstAnswer, &firstSamples, &secondAnswer, &secondSamples);
    EXPECT_EQ(pclose(child), 0);
    ASSERT_EQ(read, 4);
    EXPECT_EQ(firstAnswer, 2);
    EXPECT_EQ(firstSamples, 99);
    EXPECT_TRUE(secondAnswer == 0 || secondAnswer == 2) << secondAnswer;
    EXPECT_EQ(secondSamples, 99);
}

// The memory cgroup (version 1, as on older container hosts) of a test's
// own, made inside the test process's own and removed with the test; empty
// when this machine has no such hierarchy the test may write.
class MemoryCgroupV1 {
public:
    explicit MemoryCgroupV1(uint64_t limit)
    {
        char line[4096];
        std::string own;
        if (FILE* self = std::fopen("/proc/self/cgroup", "r")) {
            while (own.empty() && std::fgets(line, sizeof line, self)) {
                const std::string text(line, std::strcspn(line, "\n"));
                const size_t memory = text.find(":memory:/");
                if (memory != std::string::npos)
                    own = text.substr(memory + 8);
            }
            std::fclose(self);
        }
        const std::string folder = "/sys/fs/cgroup/memory" + (own == "/" ? std::string() : own) + "/quorbel-test-" +
                                   std::to_string(getpid());
        if (own.empty() || mkdir(folder.c_str(), 0755) != 0)
            return;
        path_ = folder;
        FILE* file = std::fopen((path_ + "/memory.limit_in_bytes").c_str(), "w");
        if (!file || std::fprintf(file, "%llu\n", static_cast<unsigned long long>(limit)) <= 0 || std::fclose(file) != 0)
            path_.clear();
    }
    ~MemoryCgroupV1()
    {
        if (!path_.empty())
            rmdir(path_.c_str());
    }
    MemoryCgroupV1(const MemoryCgroupV1&) = delete;
    MemoryCgroupV1& operator=(const MemoryCgroupV1&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A host in a memory cgroup of version 1 limited to 1 GiB is handed a song
// of 1.6 GB as floats: it is refused, and the host lives on (the kernel
// would kill it at the limit), handing the chunk back whole.
TEST(MemoryLimitTest, ASongLargerThanAVersion1CgroupAllowsIsRefusedNotKilled)
{
#ifdef QB_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' shadow memory takes more than the limit";
#endif
    const MemoryCgroupV1 cgroup(1ull << 30);
    if (cgroup.path().empty())
        GTEST_SKIP() << "no version 1 memory cgroup can be made here";
    const ScratchFolder folder;
    const std::string chunk =
        folder.write("large.zip", zipOfEntries(samplesAndDocument(99, silentWav8((4u << 20) - 44))));
    const std::string command = "sh -c 'echo $$ > " + cgroup.path() + "/cgroup.procs && exec " +
                                QB_CHUNK_UNDER_LIMIT + " " + QB_PLUGIN_LIBRARY + " 1000000 " + chunk + "'";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    int firstAnswer = -2, firstSamples = -2, secondAnswer = -2, secondSamples = -2;
    const int read = std::fscanf(child, "%d %d %d %d", &firstAnswer, &firstSamples, &secondAnswer, &secondSamples);
    EXPECT_EQ(pclose(child), 0) << "the host was killed";
    ASSERT_EQ(read, 4);
    EXPECT_EQ(firstAnswer, 0);
    EXPECT_EQ(firstSamples, 99);
    EXPECT_EQ(secondAnswer, 0);
    EXPECT_EQ(secondSamples, 99);
}

// A song of 99 samples of 4 MiB, 1.6 GB as floats in a chunk of about
// 420 KB, handed in as a session reopens on a machine of 1.5 GB: it is
// refused, and it is the user's song all the same. Every later getChunk
// hands it back byte for byte (never the empty song in place), until a
// chunk that loads takes its place.
TEST(MemoryLimitTest, ARefusedChunkGoesBackByteForByteUntilASongLoads)
{
#ifdef QB_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit leaves";
#endif
    const ScratchFolder folder;
    const std::string large = zipOfEntries(samplesAndDocument(99, silentWav8((4u << 20) - 44)));
    ASSERT_LT(large.size(), 1u << 20);
    const std::string song = folder.write("large.zip", large);
    const std::string later = folder.write("later.zip", zipOfEntries(samplesAndDocument(2, noiseWav(1000))));
    const std::string command =
        std::string(QB_CHUNK_UNDER_LIMIT) + " '" + QB_PLUGIN_LIBRARY + "' 1536 '" + song + "' '" + later + "'";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    int refused = -2, firstSame = -2, secondSame = -2, loaded = -2, samples = -2, lastSame = -2;
    size_t firstSize = 0, secondSize = 0;
    const int read = std::fscanf(child, "%d %d %zu %d %zu %d %d %d", &refused, &firstSame, &firstSize, &secondSame,
                                 &secondSize, &loaded, &samples, &lastSame);
    EXPECT_EQ(pclose(child), 0);
    ASSERT_EQ(read, 8);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(firstSame, 1) << firstSize << " bytes came back of " << large.size();
    EXPECT_EQ(secondSame, 1) << secondSize << " bytes came back of " << large.size();
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(samples, 2);
    EXPECT_EQ(lastSame, 0);
}

// A song of three samples of noise, 210 MB as floats in a chunk of 105 MB,
// handed to a host with no more room than the song is weighed to need (found
// to 16 MiB): it loads, and the chunk taken back is the plug-in's own save of
// it, every sample as it came; with 16 MiB less it is refused. What a song
// needs to go back (its module file written and mapped, the save's copy, its
// deflate buffers and threads) is weighed beside what it holds, and weighed
// truly: it loads with twice its audio and chunk beside the room kept.
TEST(MemoryLimitTest, ASongThatLoadsNearTheLimitGoesBackWhole)
{
#ifdef QB_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit leaves";
#endif
    const ScratchFolder folder;
    const auto entries = samplesAndDocument(3, noiseWav(8750000));
    const std::string given = zipOfEntries(entries);
    const std::string chunk = folder.write("song.zip", given);
    const int audioAndChunkMiB = (210 + 105) * 1000 * 1000 >> 20;
    int refused = audioAndChunkMiB;
    int loaded = 2 * audioAndChunkMiB + 64;
    HandedBack least = handInAndTakeBack(folder, chunk, loaded);
    ASSERT_EQ(least.answer, 2) << "refused with " << loaded << " MiB of room";
    while (loaded - refused > 16) {
        const int room = (refused + loaded) / 2;
        HandedBack handed = handInAndTakeBack(folder, chunk, room);
        ASSERT_TRUE(handed.answer == 2 || handed.answer == 0) << room << ": " << handed.answer;
        if (handed.answer == 2) {
            loaded = room;
            least = std::move(handed);
        } else {
            refused = room;
        }
    }
    EXPECT_EQ(least.samples, 3) << "loaded with " << loaded << " MiB of room";
    EXPECT_TRUE(least.chunk != given) << "the chunk handed back is the one given, not a save of the song";
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(zipEntryOf(least.chunk, sampleEntry(slot).c_str()) == entries[static_cast<size_t>(slot)].second)
            << slot;
}

} // namespace
