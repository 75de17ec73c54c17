// The info page's rows for the thread sanitizer: the demo song plays
// through the engine's audio block on a thread of its own while the rows
// copy what they show and draw, and the channels' mute flags change, for two
// seconds at least.
#include "editing/song_editing.h"
#include "editor/info/info_display.h"
#include "gui/offscreen_context.h"
#include "threads/playing_demo_song.h"

#include <chrono>

namespace {

class InfoDisplayThreads : public PlayingDemoSongTest {};

} // namespace

TEST_F(InfoDisplayThreads, RowsCopyAndDrawWhileTheAudioBlockRendersOnAnotherThread)
{
    AudioBlocks audio(*engine);
    TesselInfoDisplay display;
    TesselSongEditing editing(engine->song, engine.get());
    COffscreenContext page{nullptr, 705, 432, kBlackCColor};
    int passes = 0;
    int captured = 0;
    int widest = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto enough = [&] { return ranLongEnough(start, captured > 10 && audio.count() > 10 && widest > 1); };
    while (!enough()) {
        if (display.capture(editing)) {
            display.drawRows(&page, nullptr, 0, passes % 64, passes % 10 == 0, 705);
            widest = std::max(widest, display.meterWidth(0));
            ++captured;
        }
        if (passes % 25 == 0) {
            // As an editor does, only with the lock: the audio thread
            // takes it back at once after each block, and a sanitized run
            // on a busy machine may keep it from here for the whole wait.
            platform::MutexLock lock(engine->song.songLock(), kEditLockWaitMs);
            // Channel 0 stays audible for the meter check however few passes a slow run makes.
            TesselChannel& channel = engine->song.channels[static_cast<size_t>(1 + passes / 25 % 4)];
            if (lock)
                channel.mute = channel.mute ? 0 : 1;
        }
        ++passes;
    }
    audio.stop();
    EXPECT_GT(audio.count(), 10);
    EXPECT_GT(captured, 10);
    EXPECT_GT(widest, 1);   // the rows saw the song playing
}
