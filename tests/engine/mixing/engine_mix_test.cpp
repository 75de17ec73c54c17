// The block renders the voices hung on the engine's channel lists.
#include "engine/engine_fixture.h"
#include "mixer_fixture.h"

using namespace mixer_test;

namespace {

struct SilentEditor : TesselEditorLink {};

struct BlockPlugin : TesselPluginLink {
    intptr_t canHostDo(const char*) override { return 0; }
    const char* hostVendor() const override { return ""; }
    int32_t hostBlockSize() const override { return blockSize; }
    void noteHostBlockSize(int32_t frames) override { blockSize = frames; }
    int32_t blockSize = 256;
};

// An engine whose channel list 4 holds one voice playing `sample` from its
// start at full gain, stopped (so only that voice renders), its events
// `frames` long.
class OneVoiceTest : public EngineTest {
protected:
    TesselVoice& startVoice(TesselSample& sample, int frames)
    {
        fillTesselTables();
        engine = std::make_unique<TesselEngine>();
        EXPECT_TRUE(engine->usable());
        engine->editor = &editor_;
        engine->attachPlugin(&plugin_);
        TesselVoice& voice = *engine->voiceLists[4].head->voice;
        voice.sample = &sample;
        voice.position = 0;
        voice.ramp[0] = voice.ramp[2] = 1.0f;
        TesselVoiceEvent event;
        event.gain0 = event.gain1 = 1.0f;
        event.end = frames;
        event.state = kSounding;   // bus 1, as a channel reset leaves it
        EXPECT_TRUE(voice.appendEvent(event));
        voice.current.copyValues(event);   // the tick update finds nothing changed
        engine->transport = kStoppedReleased;   // a stopped and cut engine renders nothing
        return voice;
    }

private:
    SilentEditor editor_;
    BlockPlugin plugin_;
};

} // namespace

TEST_F(OneVoiceTest, TheBlockMixesItsVoicesAndCarriesThemIntoTheNext)
{
    TesselSample sample;
    fillSample(sample, 2000, 1, 8, [](int, int f) { return static_cast<float>(f % 100); });
    TesselVoice& voice = startVoice(sample, 256);

    ASSERT_TRUE(engine->process(256));
    EXPECT_EQ(voice.position, 256);
    EXPECT_FLOAT_EQ(engine->output.channel[0][10], 10.0f / 256.0f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(engine->output.channel[0][i], engine->output.channel[1][i]) << i;

    ASSERT_TRUE(engine->process(128));
    EXPECT_EQ(voice.position, 384);
    EXPECT_FLOAT_EQ(engine->output.channel[0][0], 56.0f / 256.0f);
    ASSERT_NE(voice.events, nullptr);
    EXPECT_EQ(voice.events->end, 128);
    voice.sample = nullptr;   // the sample goes before the engine
}

// A voice keeps what it derives of its sample from block to block; an edit of
// the playing sample (as the sample page makes one, under the song lock) is
// heard from the next block on: its new length ends the voice there, and its
// new depth scales what it plays.
TEST_F(OneVoiceTest, AnEditOfThePlayingSampleIsHeardInTheNextBlock)
{
    TesselSample sample;
    fillSample(sample, 2000, 1, 8, [](int, int f) { return static_cast<float>(f % 1000); });
    TesselVoice& voice = startVoice(sample, 64);

    for (int block = 0; block < 2; ++block) {
        ASSERT_TRUE(engine->process(64));
        EXPECT_FLOAT_EQ(engine->output.channel[0][10], (64.0f * block + 10.0f) / 256.0f);
    }
    {
        platform::MutexLock lock(engine->song.songLock(), 1000);
        ASSERT_TRUE(lock);
        sample.length = 150;
        sample.bits = 16;
    }
    ASSERT_TRUE(engine->process(64));
    EXPECT_FLOAT_EQ(engine->output.channel[0][0], 128.0f / 65536.0f);
    EXPECT_FLOAT_EQ(engine->output.channel[0][21], 149.0f / 65536.0f);
    for (int i = 22; i < 64; ++i)
        ASSERT_EQ(engine->output.channel[0][i], 0.0f) << i;
    EXPECT_EQ(voice.state(), voice_state::kIdle);
    voice.sample = nullptr;   // the sample goes before the engine
}
