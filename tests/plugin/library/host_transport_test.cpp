// The host's transport as real hosts send it: some set the changed flag on
// every block while they play and on none at their stop, others on the
// edges only. Either way the song stops with the host, and a song handed in
// while the host plays plays on at once from the host's position.
#include "library/test_host.h"
#include "model/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr VstInt32 kBlock = 512;
constexpr VstInt32 kTimeValid = kVstTempoValid | kVstPpqPosValid;

enum class Style { ChangedWhilePlaying, ChangedOnEdges };

class LibraryHostTransportTest : public StartedPluginTest, public ::testing::WithParamInterface<Style> {
protected:
    void SetUp() override
    {
        StartedPluginTest::SetUp();
        tune_ = readWholeFile(testData("plugin/tune.zip"));
        ASSERT_FALSE(tune_.empty());
        ASSERT_EQ(host().setChunk(tune_), 2);
    }

    // The flags of one block as the host style sends them.
    void setTransport(bool playing, bool edge)
    {
        VstInt32 flags = kTimeValid;
        if (playing)
            flags |= kVstTransportPlaying;
        if (GetParam() == Style::ChangedWhilePlaying ? playing : edge)
            flags |= kVstTransportChanged;
        host().time.flags = flags;
    }

    // Renders `n` blocks as the host plays (or stands), keeping each one's peak.
    std::vector<float> blocks(int n, bool playing)
    {
        std::vector<float> peaks;
        for (int i = 0; i < n; ++i) {
            host().render(kBlock);
            peaks.push_back(std::max(peakOf(host().left), peakOf(host().right)));
            host().advance(kBlock);
            setTransport(playing, false);
        }
        return peaks;
    }

    void start()
    {
        setTransport(true, true);
        const std::vector<float> played = blocks(100, true);
        ASSERT_GT(*std::max_element(played.begin(), played.end()), 0.01f) << "the song did not sound";
    }

    std::string tune_;
};

TEST_P(LibraryHostTransportTest, TheSongStopsWithTheHost)
{
    start();
    setTransport(false, true);
    // The notes release, then nothing but silence; and the engine says it stopped.
    const std::vector<float> after = blocks(60, false);
    EXPECT_EQ(host().dispatch(-1), 0);
    for (size_t i = 40; i < after.size(); ++i)
        ASSERT_EQ(after[i], 0.0f) << "block " << i << " after the host's stop";

    // And starts again with the host.
    start();
}

// A song handed in while the host plays (a setChunk, as a host's undo or a
// session's state does) plays on from the next block, where the host is:
// block for block as the host's own start there plays it.
TEST_P(LibraryHostTransportTest, ASongLoadedWhileTheHostPlaysPlaysOnAtOnce)
{
    start();
    const double samplePos = host().time.samplePos;
    ASSERT_EQ(host().setChunk(tune_), 2);
    const std::vector<float> afterLoad = blocks(100, true);
    EXPECT_EQ(host().dispatch(-1), 1);

    setTransport(false, true);
    blocks(60, false);
    host().time.samplePos = samplePos;
    host().time.ppqPos = samplePos / host().time.sampleRate * host().time.tempo / 60.0;
    setTransport(true, true);
    const std::vector<float> started = blocks(100, true);

    ASSERT_GT(*std::max_element(started.begin(), started.end()), 0.01f);
    for (size_t i = 0; i < started.size(); ++i)
        ASSERT_NEAR(afterLoad[i], started[i], 1e-4f) << "block " << i << " after the load";
}

INSTANTIATE_TEST_SUITE_P(HostStyles, LibraryHostTransportTest,
                         ::testing::Values(Style::ChangedWhilePlaying, Style::ChangedOnEdges),
                         [](const ::testing::TestParamInfo<Style>& info) {
                             return info.param == Style::ChangedWhilePlaying ? std::string("ChangedWhilePlaying")
                                                                             : std::string("ChangedOnEdges");
                         });

} // namespace
