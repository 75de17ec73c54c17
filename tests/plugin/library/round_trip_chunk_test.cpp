// Songs that the plug-in writes itself read back, however far they deflate:
// each goes in through setChunk, comes out through getChunk, goes in and out
// once more, and the two chunks hold the same entries with the same content.
// Silence, a wave repeated exactly and patterns alike deflate a thousandfold
// and more, in the writer's output as much as in the song handed in.
#include "library/song_bytes.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using RoundTripChunkTest = StartedPluginTest;

// The song handed in, its chunk handed in again; the chunk of each load.
std::vector<std::string> roundTrip(const std::string& song)
{
    TestHost& host = TestHost::get();
    std::vector<std::string> chunks;
    std::string bytes = song;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(host.setChunk(bytes), 2) << "round " << round << ", " << bytes.size() << " bytes";
        bytes = host.chunk();
        EXPECT_FALSE(bytes.empty()) << round;
        chunks.push_back(bytes);
    }
    return chunks;
}

void expectSameEntries(const std::string& first, const std::string& second)
{
    const auto a = zipEntriesOf(first);
    const auto b = zipEntriesOf(second);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].first, b[i].first);
        EXPECT_TRUE(a[i].second == b[i].second) << a[i].first;
    }
}

// What a WAV entry holds after its 44-byte header.
std::string audioOf(const std::string& wav)
{
    return wav.size() > 44 ? wav.substr(44) : std::string();
}

TEST_F(RoundTripChunkTest, SamplesOfSilenceAndOfAWaveRepeatedExactlyReadBack)
{
    // A second of sine, then a minute of digital silence; 6 MiB of a saw
    // wave of 100 frames; 20 samples of 4 MiB of 8-bit silence.
    std::vector<int16_t> sine(61 * 44100, 0);
    for (size_t i = 0; i < 44100; ++i)
        sine[i] = static_cast<int16_t>(20000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100));
    const std::string silent = wav16(sine);
    const std::string periodic = periodicWav(3u << 20, 100);
    auto entries = samplesAndDocument(22, silentWav8((4u << 20) - 44));
    entries[0].second = silent;
    entries[1].second = periodic;

    const std::vector<std::string> chunks = roundTrip(zipOfEntries(entries));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_LT(chunks[0].size(), 1u << 20);   // the writer's own output deflates as far
    expectSameEntries(chunks[0], chunks[1]);
    EXPECT_TRUE(audioOf(zipEntryOf(chunks[1], "Sample 000.wav")) == audioOf(silent));
    EXPECT_TRUE(audioOf(zipEntryOf(chunks[1], "Sample 001.wav")) == audioOf(periodic));
    EXPECT_TRUE(audioOf(zipEntryOf(chunks[1], "Sample 021.wav")) == audioOf(entries[21].second));
}

TEST_F(RoundTripChunkTest, TwoHundredPatternsAlikeReadBack)
{
    const std::string document = moduleWithPatterns(200, 32, 64, true);
    const std::vector<std::string> chunks = roundTrip(zipOfOneEntry("Module.xml", document));
    ASSERT_EQ(chunks.size(), 2u);
    expectSameEntries(chunks[0], chunks[1]);
    EXPECT_GT(zipEntryOf(chunks[1], "Module.xml").size(), 20u << 20);
}

// Full patterns of 64 channels by 256 rows, each of its own, past every
// size at which ratios were once asked of a document. (That the largest
// song's document, 200 such patterns, stays within the document's bound is
// tested on the model.)
TEST_F(RoundTripChunkTest, FullPatternsReadBack)
{
    const std::string document = moduleWithPatterns(12, 64, 256, false);
    ASSERT_GT(document.size(), 16u << 20);
    const std::vector<std::string> chunks = roundTrip(zipOfOneEntry("Module.xml", document));
    ASSERT_EQ(chunks.size(), 2u);
    expectSameEntries(chunks[0], chunks[1]);
}

} // namespace
