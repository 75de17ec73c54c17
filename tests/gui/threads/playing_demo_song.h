#pragma once
// An engine playing the demo song through its audio block, for the threads
// that meet the audio thread: no host time, so the engine plays by its own
// clock, and no pattern editor page.

#include "engine/engine.h"
#include "model/model_globals.h"
#include "support/demo_song.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The audio block, one after another on a thread of its own, from
// construction until stop().
class AudioBlocks {
public:
    explicit AudioBlocks(TesselEngine& engine)
        : thread_([this, &engine] {
              while (!stop_.load()) {
                  engine.process(256);
                  ++count_;
              }
          })
    {
    }
    ~AudioBlocks() { stop(); }
    AudioBlocks(const AudioBlocks&) = delete;
    AudioBlocks& operator=(const AudioBlocks&) = delete;

    void stop()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    int count() const { return count_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    std::thread thread_;
};

// Two seconds at least since `start`, then on until `seen` (a slow sanitized
// run on a busy machine may see little in two seconds), a minute at most.
inline bool ranLongEnough(std::chrono::steady_clock::time_point start, bool seen)
{
    const auto ran = std::chrono::steady_clock::now() - start;
    return ran > std::chrono::seconds(60) || (ran > std::chrono::seconds(2) && seen);
}

class PlayingDemoSongTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modelGlobals().reset();
        engine = std::make_unique<TesselEngine>();
        ASSERT_TRUE(engine->usable());
        engine->attachPlugin(&plugin);
        engine->editor = &editor;
        engine->setSampleRate(44100.0f);
        platform::MutexLock lock(engine->song.songLock(), kEditLockWaitMs);
        demo_song::fill(engine->song);
        engine->rebuildSongPlaylist(nullptr, true);
        engine->rebuildPatternPlaylists(true);
        ASSERT_TRUE(engine->playSong(0, 0));
    }
    void TearDown() override
    {
        engine.reset();
        modelGlobals().reset();
    }

    struct QuietPlugin : TesselPluginLink {
        intptr_t canHostDo(const char*) override { return 0; }
        const char* hostVendor() const override { return ""; }
        const VstTimeInfo* hostTimeInfo(int32_t) override { return nullptr; }
    };
    struct NoPatternEditor : TesselEditorLink {};

    QuietPlugin plugin;
    NoPatternEditor editor;
    std::unique_ptr<TesselEngine> engine;
};
