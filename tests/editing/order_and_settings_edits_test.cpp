// The order list's and the song settings' edits on an engine's song without
// a window: the song's timing list follows every change of the order, a
// renumbering empties the undo history whose snapshots name patterns by
// number, a new resolution retimes every list, and under a busy lock none
// of it happens.
#include "editing/order_list_edits.h"
#include "editing/song_settings_edits.h"
#include "editing_fixture.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

namespace {

class OrderAndSettingsEditsTest : public EditingTest {
protected:
    // The order plays pattern 2, which stops after row 9: ten rows.
    void SetUp() override
    {
        EditingTest::SetUp();
        ASSERT_TRUE(breakAt(9));
        ASSERT_EQ(engine->songTiming.count, 10);
        song().markUnedited();
    }
    std::vector<int32_t> orders(int count)
    {
        std::vector<int32_t> values;
        for (int i = 0; i < count; ++i)
            values.push_back(song().orderList.entries[static_cast<size_t>(i)].pattern);
        return values;
    }
    int32_t listCount(int pattern) { return engine->patternTiming[static_cast<size_t>(pattern)]->count; }
};

TEST_F(OrderAndSettingsEditsTest, OrderEditsRetimeTheSongAndNoneHappensUnderABusyLock)
{
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        EXPECT_FALSE(insertOrderEntryAt(*editing, 1, 2));
        EXPECT_FALSE(copyToEmptyPattern(*editing, 1).made());
        EXPECT_FALSE(renumberPatterns(*editing));
        EXPECT_FALSE(setSongResolution(*editing, 3));
    }
    EXPECT_EQ(orders(2), (std::vector<int32_t>{2, -1}));
    EXPECT_EQ(song().orderList.length, 1);
    EXPECT_EQ(song().findEmptyPattern(0), 0) << "nothing copied";
    EXPECT_EQ(song().resolution, 6.0);
    EXPECT_STREQ(history->label(0), "002: Break.") << "the history kept";
    EXPECT_FALSE(song().edited());
    EXPECT_EQ(engine->songTiming.count, 10);

    ASSERT_TRUE(insertOrderEntryAt(*editing, 1, 2));
    EXPECT_TRUE(song().edited());
    EXPECT_EQ(song().orderList.length, 2);
    EXPECT_EQ(engine->songTiming.count, 20) << "the song's list plays the new entry";

    // Pattern 0 is the first empty one: it takes the copy and the order plays it.
    const TesselPatternCopy copy = copyToEmptyPattern(*editing, 2);
    EXPECT_EQ(copy.source, 2);
    EXPECT_EQ(copy.target, 0);
    EXPECT_EQ(orders(3), (std::vector<int32_t>{2, 2, 0}));
    EXPECT_EQ(songRow(0, 4, 9).effect.command, 'C');
    EXPECT_EQ(listCount(0), 10) << "the copy's own list";
    EXPECT_EQ(engine->songTiming.count, 30);

    ASSERT_TRUE(setOrderValue(*editing, 0, kOrderSkip));
    ASSERT_TRUE(removeOrderEntry(*editing, 1));
    EXPECT_EQ(orders(3), (std::vector<int32_t>{kOrderSkip, 0, -1}));
    EXPECT_EQ(engine->songTiming.count, 10);
}

TEST_F(OrderAndSettingsEditsTest, RenumberingEmptiesTheHistoryAndANewResolutionRetimesEveryList)
{
    ASSERT_TRUE(renumberPatterns(*editing));
    EXPECT_EQ(orders(1), (std::vector<int32_t>{0}));
    EXPECT_EQ(songRow(0, 4, 9).effect.command, 'C') << "pattern 2 is pattern 0 now";
    EXPECT_EQ(listCount(0), 10);
    EXPECT_EQ(listCount(2), 64) << "every pattern's list follows the new numbers";
    EXPECT_EQ(engine->songTiming.count, 10);
    EXPECT_TRUE(history->isEmptySlot(0)) << "no snapshot names a pattern by its old number";
    EXPECT_TRUE(song().edited());

    song().markUnedited();
    const uint32_t pushes = history->pushCount();
    EXPECT_FALSE(setSongResolution(*editing, 6)) << "the resolution it has";
    EXPECT_FALSE(song().edited());
    ASSERT_TRUE(setSongResolution(*editing, 3));
    EXPECT_EQ(song().resolution, 3.0);
    EXPECT_TRUE(song().edited());
    EXPECT_EQ(engine->songTiming.entries()[0].speed, 3.0);
    EXPECT_EQ(engine->patternTiming[7]->entries()[0].speed, 3.0);
    EXPECT_EQ(history->pushCount(), pushes) << "the song's settings take no checkpoint";
}

} // namespace
