// What the editor itself changes, without a window: a channel's settings
// are edits of the song, mute and solo only listening; a busy song lock
// leaves the channels, the mark and playback as they were.
#include "editing/channel_edits.h"
#include "editing_fixture.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

#include <cstring>

namespace {

class EditorCoreEditsTest : public EditingTest {
protected:
    const TesselChannel& channel(int c) { return song().channels[static_cast<size_t>(c)]; }
    int sounding()
    {
        int count = 0;
        for (const TesselChannel& each : song().channels)
            count += each.mute ? 0 : 1;
        return count;
    }
};

TEST_F(EditorCoreEditsTest, ChannelSettingsAreEditsMuteAndSoloOnlyListening)
{
    ASSERT_TRUE(setChannelVolume(*editing, 2, 40));
    EXPECT_EQ(channel(2).volume, 40);
    EXPECT_TRUE(song().edited());
    song().markUnedited();
    ASSERT_TRUE(setChannelName(*editing, 1, "Bass          "));
    EXPECT_EQ(std::memcmp(channel(1).name, "Bass          ", kChannelNameLength + 1), 0);
    EXPECT_TRUE(song().edited());
    EXPECT_FALSE(setChannelPanning(*editing, kChannels, 10)) << "no channel 64";

    song().markUnedited();
    ASSERT_TRUE(toggleChannelSolo(*editing, 3));
    EXPECT_TRUE(channel(3).solo);
    EXPECT_EQ(sounding(), 1);
    EXPECT_FALSE(channel(3).mute);
    ASSERT_TRUE(toggleChannelMute(*editing, 3));
    EXPECT_EQ(sounding(), 0);
    ASSERT_TRUE(toggleChannelSolo(*editing, 3)) << "the soloed channel gives every channel back";
    EXPECT_EQ(sounding(), kChannels);
    EXPECT_FALSE(channel(3).solo);
    EXPECT_FALSE(song().edited()) << "listening is nothing to save";

    ShortEditLockWait shortWait;
    LockHeldElsewhere held(song().songLock());
    EXPECT_FALSE(setChannelPanning(*editing, 2, 10));
    EXPECT_FALSE(setChannelColour(*editing, 2, 0x123456));
    EXPECT_FALSE(toggleChannelSolo(*editing, 5));
    EXPECT_FALSE(toggleChannelMute(*editing, 5));
    EXPECT_EQ(channel(2).panning, 32);
    EXPECT_EQ(channel(2).colour, 0xFFFFFFu);
    EXPECT_EQ(sounding(), kChannels);
    EXPECT_FALSE(song().edited());
}

// Play Song and Play Pattern from the editor wait once for the lock: a busy
// lock neither stops what plays nor starts anything.
TEST_F(EditorCoreEditsTest, PlayingFromTheEditorUnderABusyLockLeavesPlaybackAsItWas)
{
    TesselPlayback& playback = editing->playback();
    ASSERT_TRUE(playback.playPatternOrNothing(2, 0));
    ASSERT_EQ(playback.state(), kPlayingPattern);
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        EXPECT_FALSE(playback.playSongOrNothing(-1, 0));
        EXPECT_FALSE(playback.playPatternOrNothing(5, 0));
        EXPECT_EQ(playback.state(), kPlayingPattern);
        EXPECT_EQ(engine->position().pattern, &song().patterns[2]);
    }
    ASSERT_TRUE(playback.playSongOrNothing(-1, 0));
    EXPECT_EQ(playback.state(), kPlayingSong);
}

} // namespace
