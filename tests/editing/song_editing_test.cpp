// One edit through the editing layer, on an engine's song without a window:
// whole or not at all, marked, undoable in one step, and the timing lists
// that the change touches rebuilt.
#include "editing_fixture.h"
#include "editing/channel_edits.h"
#include "editing/pattern_edits.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

namespace {

using SongEditingTest = EditingTest;

TEST_F(SongEditingTest, AnEditUnderALockHeldElsewhereIsSkippedWhole)
{
    const uint32_t pushes = history->pushCount();
    const uint32_t edits = song().editCount();
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        EXPECT_FALSE(breakAt(9));
    }
    EXPECT_EQ(songRow(2, 4, 9).effect.command, '.') << "no change";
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
    EXPECT_EQ(songRow(2, 4, 9).effect.command, 'C');
    EXPECT_TRUE(song().edited());
    EXPECT_EQ(history->pushCount(), pushes + 1);
    EXPECT_STREQ(history->label(0), "002: Break.");

    ASSERT_EQ(history->restoreCheckpoint(0), 2);
    EXPECT_EQ(songRow(2, 4, 9).effect.command, '.') << "the one step takes the whole edit back";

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
        songRow(5, 0, 19).effect.command = 'C';
    }));
    EXPECT_EQ(engine->patternTiming[5]->count, 20);
    EXPECT_EQ(engine->songTiming.count, 10);
}

// While the editor must ask before the song shown is changed (the host's
// session keeps another), only changes that mark the song ask, and only once
// they change something: a mute, a key that types nothing and a pattern's
// copy left as it was ask nothing. A change refused is dropped whole.
TEST_F(SongEditingTest, OnlyChangesOfTheSongAskForConsentAndARefusalDropsThem)
{
    int asked = 0;
    bool granted = false;
    bool needed = true;
    editing->setEditConsent({[&] { return needed; }, [&] {
                                 ++asked;
                                 return granted;
                             }});
    const TesselPattern& pattern = song().patterns[2];
    const TesselGridPosition at{0, 0, 5, 0};
    TesselTypingRun run;
    EXPECT_TRUE(toggleChannelMute(*editing, 3));
    EXPECT_EQ(typeIntoCell(*editing, pattern, run, at, 1, [](TesselSubrow&) {}), TesselTyped::kUnchanged);
    EXPECT_FALSE(editing->editPatternCopy(pattern, {}, [](TesselPattern&) { return false; }));
    EXPECT_EQ(asked, 0);

    const auto typeNote = [](TesselSubrow& cell) { cell.pitch = 60; };
    EXPECT_EQ(typeIntoCell(*editing, pattern, run, at, 2, typeNote), TesselTyped::kRefused);
    EXPECT_FALSE(breakAt(9));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(song().edited());
    EXPECT_EQ(songRow(2, 0, 5).pitch, -1);
    EXPECT_EQ(songRow(2, 4, 9).effect.command, '.');

    granted = true;
    EXPECT_EQ(typeIntoCell(*editing, pattern, run, at, 3, typeNote), TesselTyped::kChanged);
    EXPECT_EQ(songRow(2, 0, 5).pitch, 60);
    EXPECT_TRUE(song().edited());
    needed = false;
    EXPECT_TRUE(breakAt(9));
    EXPECT_EQ(asked, 3);
}

} // namespace
