// Auditions, key releases and stops as the voices and the mixer see them.
#include "transport_fixture.h"
#include "engine/mixing/mixer_fixture.h"
#include "song_lock_holder.h"

using namespace mixer_test;

namespace {

class TransportVoiceTest : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        engine->setSampleRate(44100.0f);
        TesselSample& sample = engine->song.samples[0];
        fillSample(sample, 1000, 1, 16, [](int, int) { return 1000.0f; });
        setLoop(sample.loop, 1, 0, 1000);
        sample.speed = 44100;
        sample.pitch = 60;
    }

    TesselVoice& auditionVoice() { return *engine->voiceLists[TesselChannelVoiceList::kPreview].head->voice; }
    int render()
    {
        engine->output.frames = kBlock;
        engine->output.silence();
        return TesselEngine::renderVoices(engine->voiceLists, engine->output, kBlock);
    }
    // Blocks until nothing sounds; -1 when voices still sound after ~2 s.
    int blocksToSilence()
    {
        for (int n = 1; n <= 200; ++n)
            if (render() == 0)
                return n;
        return -1;
    }

    static constexpr int kBlock = 512;
};

} // namespace

TEST_F(TransportVoiceTest, AuditionedLoopSoundsUntilTheStopRampsItOut)
{
    ASSERT_TRUE(engine->playSample(60, 0));
    TesselVoice& voice = auditionVoice();
    EXPECT_EQ(voice.state(), voice_state::kSample | voice_state::kActive);
    EXPECT_FLOAT_EQ(voice.pitchFactor, 1.0f);
    EXPECT_EQ(engine->heldNotes[0][60], 65);
    EXPECT_EQ(engine->transport, kStoppedReleased);   // the block runs again
    EXPECT_TRUE(logged(kActPlaySample, 60));

    // A looping sample never ends by itself.
    for (int n = 0; n < 20; ++n)
        ASSERT_GT(render(), 0);
    EXPECT_GT(engine->output.channel[0][kBlock - 1], 0.0f);

    engine->transport = kPlayingSong;
    engine->stop();
    EXPECT_NE(voice.state() & voice_state::kReleased, 0);
    EXPECT_EQ(engine->heldNotes[0][60], 0);
    render();
    const float first = engine->output.channel[0][0];
    EXPECT_GT(first, 0.0f);   // ramped down, not cut off in a click
    EXPECT_LT(engine->output.channel[0][kBlock - 1], first);
    EXPECT_GT(blocksToSilence(), 0);
    EXPECT_EQ(voice.state(), voice_state::kIdle);
}

// The block mixes only the lists marked busy and drops those it finds
// quiet; a voice started later on such a list must still be heard.
TEST_F(TransportVoiceTest, AListLeftQuietIsHeardAgainWhenAnAuditionStartsOnIt)
{
    auto block = [this] {
        engine->output.frames = kBlock;
        engine->output.silence();
        return TesselEngine::renderVoices(engine->voiceLists, engine->output, kBlock, &engine->busyLists);
    };
    ASSERT_TRUE(engine->playSample(60, 0));
    engine->stopNote(0, 60);
    int blocks = 0;
    while (block() > 0 && blocks < 200)
        ++blocks;
    ASSERT_LT(blocks, 200);
    for (int l = 0; l < kVoiceLists; ++l)
        ASSERT_FALSE(engine->busyLists.marked(l)) << "list " << l << " holds nothing yet stays busy";

    ASSERT_TRUE(engine->playSample(62, 0));
    EXPECT_GT(block(), 0);
    EXPECT_GT(engine->output.channel[0][kBlock - 1], 0.0f);
}

// The mixing pass asks for each voice's lines a few lists ahead of its
// render: the node, the voice, its event and sample and the frames it plays
// next, of every voice but the first few (which nothing renders before);
// once the voices end and their lists go quiet, nothing is asked for.
TEST_F(TransportVoiceTest, APassAsksAheadForTheLinesItsNextVoicesRead)
{
    constexpr int kVoices = 8;
    constexpr int kLookAhead = 4;   // lists ahead of the one rendering
    TesselLinePlan asked;
    constexpr int kShortBlock = 32;   // what hosts run at low latency
    auto block = [&] {
        asked.clear();
        engine->output.frames = kShortBlock;
        engine->output.silence();
        return TesselEngine::renderVoices(engine->voiceLists, engine->output, kShortBlock, &engine->busyLists,
                                          &asked);
    };
    auto wasAsked = [&](const void* p) {
        const auto line = [](const void* q) { return reinterpret_cast<uintptr_t>(q) >> 6; };
        for (int i = 0; i < asked.count(); ++i)
            if (line(asked.line(i)) == line(p))
                return true;
        return false;
    };
    TesselSubrow note;
    note.instrument = 1;
    for (int channel = 0; channel < kVoices; ++channel) {
        note.pitch = static_cast<int16_t>(60 + channel);
        ASSERT_TRUE(engine->playNote(note, channel));
        // Its gain starts from silence: it rises through the blocks below.
        TesselVoice& voice = *engine->voiceLists[static_cast<size_t>(channel)].head->voice;
        voice.ramp[0] = voice.ramp[2] = 0.0f;
    }
    for (int n = 0; n < 3; ++n) {
        // What each voice reads, where the block before left it.
        const void* lines[kVoices][8] = {};
        int32_t from[kVoices] = {};
        // A gain on its way to its target reads the ramp tables at its age,
        // lines far apart in the tables that nothing else reads.
        const float* rampLines[kVoices][4] = {};
        for (int channel = 0; channel < kVoices; ++channel) {
            const TesselVoiceListNode* node = engine->voiceLists[static_cast<size_t>(channel)].head;
            const TesselVoice& voice = *node->voice;
            const void* read[8] = {node,
                                   voice.filter,
                                   &voice.step,
                                   &voice.current,
                                   &voice.events,
                                   voice.events,
                                   &voice.sample->loop,
                                   voice.sample->audio.buffers[0] + voice.position};
            std::copy(read, read + 8, lines[channel]);
            // The mixer's part of a voice lies on two lines.
            const auto lineOf = [](const void* q) { return reinterpret_cast<uintptr_t>(q) >> 6; };
            EXPECT_EQ(lineOf(reinterpret_cast<const char*>(&voice.events + 1) - 1) - lineOf(voice.filter), 1u);
            from[channel] = voice.position;
            const bool moving = voice.ramp[0] != voice.events->gain0 || voice.rampFrom[0] != voice.events->gain0;
            ASSERT_TRUE(moving) << "channel " << channel << ", block " << n;   // a note's gain rises for long
            const TesselTables& tables = tesselTables();
            const int32_t age = voice.rampAge[0];
            const float* tableRead[4] = {tables.rampKeep + std::max(age - 1, 0), tables.rampTake + std::max(age - 1, 0),
                                    tables.rampKeep + age + kShortBlock - 1, tables.rampTake + age + kShortBlock - 1};
            std::copy(tableRead, tableRead + 4, rampLines[channel]);
        }
        ASSERT_EQ(block(), kVoices);
        for (int channel = kLookAhead; channel < kVoices; ++channel) {
            // Out of its sustain loop, a sample is read on the one line asked for.
            const TesselSample& sample = *engine->voiceLists[static_cast<size_t>(channel)].head->voice->sample;
            const void* fields[] = {&sample.loop.workingEnd, &sample.bits,           &sample.length,
                                    &sample.audio.buffers[1], &sample.audio.frames, &sample.audio.channels};
            for (const void* field : fields)
                EXPECT_TRUE(wasAsked(field)) << "channel " << channel << ", block " << n;
            if (n > 0) {   // the first block settles them out of the sustain loop, which they lack
                EXPECT_FALSE(wasAsked(&sample.sustain)) << "channel " << channel << ", block " << n;
            }
            for (int i = 0; i < 8; ++i)
                EXPECT_TRUE(wasAsked(lines[channel][i])) << "channel " << channel << ", line " << i << ", block " << n;
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(wasAsked(rampLines[channel][i])) << "channel " << channel << ", ramp " << i << ", block " << n;
            // Each voice walks more than a line of frames a block: every
            // line it read was asked for, not only its first.
            const TesselVoice& voice = *engine->voiceLists[static_cast<size_t>(channel)].head->voice;
            const float* frames = voice.sample->audio.buffers[0];
            const int32_t to = voice.position;   // the next block's first frame
            ASSERT_GT(to - from[channel], 16) << "channel " << channel;
            for (int32_t f = from[channel]; f < to; ++f)
                EXPECT_TRUE(wasAsked(frames + f)) << "channel " << channel << ", frame " << f << ", block " << n;
        }
        // The first list renders before anything is asked (its sample is the others').
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(wasAsked(lines[0][i])) << "line " << i << ", block " << n;
    }

    for (int channel = 0; channel < kVoices; ++channel)
        engine->stopNote(1, 60 + channel);
    int blocks = 0;
    while (block() > 0 && blocks < 2000)
        ++blocks;
    ASSERT_LT(blocks, 2000);
    block();
    EXPECT_EQ(asked.count(), 0);
}

TEST_F(TransportVoiceTest, KeyReleaseEndsTheAudition)
{
    ASSERT_TRUE(engine->playSample(60, 0));
    render();
    engine->stopNote(0, 60);
    EXPECT_TRUE(logged(kActStopNote, 60));
    EXPECT_NE(auditionVoice().state() & voice_state::kReleased, 0);
    EXPECT_EQ(engine->heldNotes[0][60], 0);
    EXPECT_GT(blocksToSilence(), 0);

    // Out-of-range keys are ignored.
    engine->stopNote(kHeldInstruments, 0);
    engine->stopNote(0, kHeldNotes);
    engine->stopNote(-1, -1);
}

TEST_F(TransportVoiceTest, ReplayingAHeldNoteReleasesTheFirstVoice)
{
    ASSERT_TRUE(engine->playSample(60, 0));
    ASSERT_TRUE(engine->playSample(60, 0));
    TesselVoiceListNode* head = engine->voiceLists[TesselChannelVoiceList::kPreview].head;
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->voice->state() & voice_state::kReleased, 0);
    EXPECT_NE(head->next->voice->state() & voice_state::kReleased, 0);
    EXPECT_GT(blocksToSilence(), -2);   // drains the first voice; the second keeps looping
    engine->stopNow();
    EXPECT_EQ(engine->voiceLists[TesselChannelVoiceList::kPreview].head->next, nullptr);
    EXPECT_EQ(render(), 0);
}

TEST_F(TransportVoiceTest, AuditionStepFollowsBaseNoteAndRate)
{
    TesselSample& sample = engine->song.samples[0];
    sample.speed = 22050;
    ASSERT_TRUE(engine->playSample(72, 0));
    EXPECT_FLOAT_EQ(auditionVoice().pitchFactor, 1.0f);

    sample.speed = 0;   // no rate: the note's own step
    ASSERT_TRUE(engine->playSample(60, 0));
    EXPECT_FLOAT_EQ(auditionVoice().pitchFactor, tesselRateTables().note[120]);

    sample.speed = 44100;
    sample.pitch = 250;   // far above the note: the table's first step
    ASSERT_TRUE(engine->playSample(0, 0));
    EXPECT_FLOAT_EQ(auditionVoice().pitchFactor, tesselRateTables().note[0]);

    EXPECT_FALSE(engine->playSample(120, 0));
    EXPECT_FALSE(engine->playSample(0, kSamples));
    engine->stopNow();
}

TEST_F(TransportVoiceTest, WithoutTheSongLockVoicesStayAsTheyAre)
{
    ASSERT_TRUE(engine->playSample(60, 0));
    TesselVoice& voice = auditionVoice();
    {
        SongLockHolder holder;
        engine->transport = kPlayingSong;
        engine->stop();
        EXPECT_EQ(engine->transport, kStoppedReleased);
        EXPECT_EQ(voice.state(), voice_state::kSample | voice_state::kActive);
        EXPECT_FALSE(engine->playSample(62, 0));
        EXPECT_EQ(&auditionVoice(), &voice);
        EXPECT_EQ(engine->heldNotes[0][62], 0);
    }
    engine->stopNow();
    EXPECT_EQ(voice.state(), voice_state::kIdle);
}

// A usage log whose buffer is full writes it to its file when the next action
// comes: every action of the editor's transport and auditions is therefore
// logged once the song lock is let go, as it was noted under it.
TEST_F(TransportVoiceTest, EveryActionIsLoggedAfterTheSongLockIsLetGo)
{
    static const platform::RecursiveTimedMutex* songLock;
    static std::vector<int> loggedUnderTheLock;
    songLock = &engine->song.songLock();
    loggedUnderTheLock.clear();
    TesselEngineHooks::logAction = [](int action, int32_t value) {
        actions().emplace_back(action, value);
        if (songLock->ownedByCaller())
            loggedUnderTheLock.push_back(action);
    };
    engine->song.orderList.entries[0].pattern = 0;
    engine->song.orderList.updateLength();
    TesselSubrow cell;
    cell.pitch = 60;
    cell.instrument = 1;

    ASSERT_TRUE(engine->playSong(0, 3));
    engine->stop();
    engine->playPattern(0, 5);
    engine->stopNow();
    ASSERT_TRUE(engine->playNote(cell, 2));
    ASSERT_TRUE(engine->previewNote(cell, nullptr));
    ASSERT_TRUE(engine->playRow(0, 0));
    ASSERT_TRUE(engine->playSample(62, 0));
    for (int action : {kActPlaySong, kActStop, kActPlayPattern, kActStopNow, kActPlayNote, kActPlayRow})
        EXPECT_TRUE(std::any_of(actions().begin(), actions().end(), [&](const auto& a) { return a.first == action; }))
            << action;
    EXPECT_TRUE(logged(kActPlaySong, 3));
    EXPECT_TRUE(logged(kActStop, 3)) << "the stop's song time, read under the lock";
    EXPECT_TRUE(logged(kActPlayPattern, 5));
    EXPECT_TRUE(logged(kActPlaySample, 62));
    EXPECT_TRUE(loggedUnderTheLock.empty()) << loggedUnderTheLock.size() << " actions logged under the lock";
}
