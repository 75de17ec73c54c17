// The pattern editor's edits without a window: keystrokes in one cell are
// one undo step (and a pattern outside the song none), and Pattern Options
// are applied whole or not at all.
#include "editing/pattern_edits.h"
#include "editing/pattern_options_edit.h"
#include "editing_fixture.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

#include <cstring>

namespace {

class PatternEditsTest : public EditingTest {
protected:
    TesselPattern& pattern() { return song().patterns[2]; }
    TesselRow& cell(int channel, int row) { return pattern().tracks.getTrack(channel).getRow(row); }
    // One keystroke into the cell at (channel, row), numbered `keystroke`.
    TesselTyped type(int channel, int row, uint32_t keystroke, int16_t instrument)
    {
        const TesselGridPosition at{int16_t(channel), 0, int16_t(row), 0};
        return typeIntoCell(*editing, pattern(), run, at, keystroke,
                            [&](TesselSubrow& typed) { typed.instrument = instrument; });
    }

    TesselTypingRun run;
};

TEST_F(PatternEditsTest, KeystrokesInOneCellAreOneUndoStepAndABusySongTakesNone)
{
    const uint32_t pushes = history->pushCount();
    // The two digits of an instrument number: one checkpoint, holding the
    // cell as it was before the first.
    ASSERT_EQ(type(3, 5, 1, 1), TesselTyped::kChanged);
    ASSERT_EQ(type(3, 5, 2, 12), TesselTyped::kChanged);
    EXPECT_EQ(cell(3, 5).instrument, 12);
    EXPECT_TRUE(song().edited());
    EXPECT_EQ(history->pushCount(), pushes + 1);

    // The same value again changes nothing: no mark, no step.
    song().markUnedited();
    EXPECT_EQ(type(3, 5, 3, 12), TesselTyped::kUnchanged);
    EXPECT_FALSE(song().edited());

    // A busy song: the keystroke is refused whole and the run stays.
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        EXPECT_EQ(type(3, 5, 4, 40), TesselTyped::kRefused);
    }
    EXPECT_EQ(cell(3, 5).instrument, 12);
    EXPECT_FALSE(song().edited());
    EXPECT_EQ(history->pushCount(), pushes + 1);

    // Another cell starts a step of its own; a keystroke after a checkpoint
    // taken meanwhile does too, though in the same cell.
    ASSERT_EQ(type(4, 5, 5, 7), TesselTyped::kChanged);
    EXPECT_EQ(history->pushCount(), pushes + 2);
    ASSERT_TRUE(recordCheckpoint(*editing, pattern(), "User Checkpoint"));
    ASSERT_EQ(type(4, 5, 6, 8), TesselTyped::kChanged);
    EXPECT_EQ(history->pushCount(), pushes + 4);

    // The oldest line: the pattern before the first digit, not after it.
    ASSERT_EQ(restoreCheckpoint(*editing, 3), 2);
    EXPECT_EQ(cell(3, 5).instrument, 0);
    EXPECT_EQ(cell(4, 5).instrument, 0);

    // A pattern outside the song (the key map's own) is edited, but is no
    // step of the history, which could only restore it over a song pattern.
    TesselPattern own;
    own.index = -1;
    const uint32_t before = history->pushCount();
    const TesselGridPosition at{0, 0, 2, 0};
    EXPECT_EQ(typeIntoCell(*editing, own, run, at, 7, [](TesselSubrow& typed) { typed.pitch = 40; }),
              TesselTyped::kChanged);
    EXPECT_TRUE(transposeCell(*editing, own, at, 12));
    EXPECT_EQ(own.tracks.getTrack(0).getRow(2).pitch, 52);
    EXPECT_EQ(history->pushCount(), before);
}

TEST_F(PatternEditsTest, PatternOptionsAreAppliedWholeOrNotAtAllWithTheirTimingRebuilt)
{
    const TesselPatternValues values{"Bas", 2, 8, 10};
    const uint32_t pushes = history->pushCount();
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        EXPECT_FALSE(applyPatternOptions(*editing, pattern(), values, "Pattern Options"));
    }
    EXPECT_STREQ(pattern().label, "") << "neither the label";
    EXPECT_EQ(pattern().minorStep, 4) << "nor the steps";
    EXPECT_EQ(pattern().majorStep, 16);
    EXPECT_EQ(pattern().length(), 64) << "nor the length";
    EXPECT_EQ(history->pushCount(), pushes);
    EXPECT_FALSE(song().edited());

    ASSERT_TRUE(applyPatternOptions(*editing, pattern(), values, "Pattern Options"));
    EXPECT_STREQ(pattern().label, "Bas");
    EXPECT_EQ(pattern().minorStep, 2);
    EXPECT_EQ(pattern().majorStep, 8);
    EXPECT_EQ(pattern().length(), 10);
    EXPECT_TRUE(song().edited());
    EXPECT_EQ(history->pushCount(), pushes + 1);
    EXPECT_EQ(engine->patternTiming[2]->count, 10) << "the pattern's list follows its length";
    EXPECT_EQ(engine->songTiming.count, 10) << "so does the song's, which plays it";

    ASSERT_EQ(restoreCheckpoint(*editing, 0), 2);
    EXPECT_EQ(pattern().length(), 64);
    EXPECT_EQ(engine->patternTiming[2]->count, 64) << "an undo rebuilds the lists too";
}

} // namespace
