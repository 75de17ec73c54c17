// One edit through the editing layer, on an engine's song without a window:
// whole or not at all, marked, undoable in one step, and the timing lists
// that the change touches rebuilt.
#include "editing/song_editing.h"
#include "editing/undo/undo_history.h"
#include "engine/engine_fixture.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

namespace {

class SongEditingTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine = std::make_unique<TesselEngine>();
        ASSERT_TRUE(engine->usable());
        song().orderList.reset();
        song().orderList.entries[0].pattern = 2;
        song().orderList.updateLength();
        for (int p = 0; p < kPatterns; ++p)
            song().patterns[static_cast<size_t>(p)].index = p;
        editing = std::make_unique<TesselSongEditing>(song(), engine.get());
        history = std::make_unique<TesselUndoHistory>(song(), [] { return TesselClockTime{9, 30}; });
        editing->attachUndo(history.get());
        engine->rebuildSongPlaylist(nullptr, false);
        engine->rebuildPatternPlaylists(false);
        song().markUnedited();
    }
    void TearDown() override
    {
        editing.reset();
        history.reset();
        EngineTest::TearDown();
    }

    TesselModule& song() { return engine->song; }
    TesselRow& cell(int pattern, int channel, int row)
    {
        return song().patterns[static_cast<size_t>(pattern)].tracks.getTrack(channel).getRow(row);
    }
    // Pattern 2 stops after row `row` (a pattern break there).
    bool breakAt(int row)
    {
        TesselPattern& pattern = song().patterns[2];
        return editing->edit({&pattern, "Break.", TesselTimingChange::kPattern, 2}, [&] {
            cell(2, 4, row).effect.command = 'C';
            cell(2, 4, row).effect.parameter = 0;
        });
    }

    std::unique_ptr<TesselSongEditing> editing;
    std::unique_ptr<TesselUndoHistory> history;
};

TEST_F(SongEditingTest, AnEditUnderALockHeldElsewhereIsSkippedWhole)
{
    const uint32_t pushes = history->pushCount();
    const uint32_t edits = song().editCount();
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        EXPECT_FALSE(breakAt(9));
    }
    EXPECT_EQ(cell(2, 4, 9).effect.command, '.') << "no change";
    EXPECT_EQ(history->pushCount(), pushes) << "no checkpoint";
    EXPECT_FALSE(song().edited());
    EXPECT_EQ(song().editCount(), edits) << "nothing told to the host";
    EXPECT_EQ(engine->patternTiming[2]->count, 64) << "no timing rebuilt";
    EXPECT_EQ(engine->songTiming.count, 64);
}

TEST_F(SongEditingTest, AnEditMarksTheSongAndLeavesOneUndoStepThatRestoresIt)
{
    const uint32_t pushes = history->pushCount();
    ASSERT_TRUE(breakAt(9));
    EXPECT_EQ(cell(2, 4, 9).effect.command, 'C');
    EXPECT_TRUE(song().edited());
    EXPECT_EQ(history->pushCount(), pushes + 1);
    EXPECT_STREQ(history->label(0), "002: Break.");

    ASSERT_EQ(history->restoreCheckpoint(0), 2);
    EXPECT_EQ(cell(2, 4, 9).effect.command, '.') << "the one step takes the whole edit back";

    // A change that reports it changed nothing neither marks nor rebuilds.
    song().markUnedited();
    EXPECT_FALSE(editing->edit({}, [] { return false; }));
    EXPECT_FALSE(song().edited());
    // A listening change (a mute) is made without marking the song.
    TesselEditSteps listening;
    listening.marksSong = false;
    EXPECT_TRUE(editing->edit(listening, [] {}));
    EXPECT_FALSE(song().edited());
}

TEST_F(SongEditingTest, ATimingEditRebuildsThePatternsListAndTheSongsThatPlaysIt)
{
    ASSERT_TRUE(breakAt(9));
    EXPECT_EQ(engine->patternTiming[2]->count, 10);
    EXPECT_EQ(engine->songTiming.count, 10) << "the order list plays pattern 2";

    // Pattern 5 is in no order: only its own list changes.
    ASSERT_TRUE(editing->edit({nullptr, nullptr, TesselTimingChange::kPattern, 5}, [&] {
        cell(5, 0, 19).effect.command = 'C';
    }));
    EXPECT_EQ(engine->patternTiming[5]->count, 20);
    EXPECT_EQ(engine->songTiming.count, 10);
}

} // namespace
