// The sample and instrument pages' slot edits on a song without a window:
// each one edit, skipped whole while the song lock is held elsewhere, and
// marking the song once when it changed it.
#include "editing/slot_edits.h"
#include "editing/song_editing.h"
#include "model/scratch_folder.h"
#include "model/song/module.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Fixture: a song with two named instruments that pattern cells use, a sample slot with audio, and
// a second module whose first instrument and sample stand in for a browsed file to import.
class SlotEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drums().setName("Drums");
        drums().setLabel("DR");
        song->instruments[1].setName("Bass");
        // Pattern instrument numbers count from 1, so these cells name instruments[0] and
        // instruments[1]; a swap of slots 1 and 2 must renumber them.
        cell(0, 3).instrument = 1;
        cell(5, 7).instrument = 2;
        giveAudio(song->samples[0], "Kick");
        // The file's instrument plays its sample 1 on every key.
        giveAudio(browsed->samples[0], "Pad");
        source().setName("Strings");
        for (int key = 0; key < kKeys; ++key)
            source().keymap.getRow(key).instrument = 1;
        // Each test starts from an unedited song, so the setup's own changes never count as an
        // edit.
        song->markUnedited();
    }

    // Gives the sample one channel of 100 frames of 16-bit audio, so it is not empty and has a
    // buffer that a committed copy must carry.
    static void giveAudio(TesselSample& sample, const char* name)
    {
        ASSERT_TRUE(sample.audio.allocate(1, 100));
        sample.length = 100;
        sample.channels = 1;
        sample.bits = 16;
        sample.setName(name);
    }
    TesselInstrument& drums() { return song->instruments[0]; }
    TesselInstrument& source() { return browsed->instruments[0]; }
    TesselSubrow& cell(int channel, int row) { return song->patterns[0].tracks.getTrack(channel).getRow(row); }
    std::string nameOf(const TesselInstrument& instrument) const
    {
        std::string name = instrument.nameText();
        // Names are padded with spaces, so trailing spaces are cut: "Drums   " becomes "Drums",
        // and an all-space name gives npos + 1 = 0, leaving "".
        return name.erase(name.find_last_not_of(' ') + 1);
    }

    std::unique_ptr<TesselModule> song = std::make_unique<TesselModule>();
    std::unique_ptr<TesselModule> browsed = std::make_unique<TesselModule>();
    // Built after song because members start in declaration order, so *song is already made here.
    TesselSongEditing editing{*song, nullptr};
    ScratchFolder folder;
};

TEST_F(SlotEditsTest, EverySlotEditUnderALockHeldElsewhereIsSkippedWhole)
{
    // Taken before any edit, so the refused edits can be shown to report nothing.
    const uint32_t edits = song->editCount();
    TesselSampleEdit sampleEdit(&editing, 0);
    // The rename goes to the edit's copy of sample slot 0; the song sees nothing until a commit
    // succeeds.
    sampleEdit.copy()->setName("Snare");
    sampleEdit.changed();
    TesselInstrument renamed(drums());
    renamed.setName("Renamed");
    std::string name;
    {
        ShortEditLockWait shortWait;
        // While this lock is held elsewhere, every slot edit below must give up, and the import
        // reports kFileUnreadable.
        LockHeldElsewhere held(song->songLock());
        EXPECT_FALSE(sampleEdit.commit());
        EXPECT_FALSE(writeInstrumentSlot(editing, renamed));
        EXPECT_FALSE(clearInstrumentSlot(editing, 0));
        EXPECT_FALSE(swapInstrumentSlots(editing, 1, 2, true));
        EXPECT_EQ(importInstrumentSlot(editing, 5, source(), browsed->samples), kFileUnreadable);
        EXPECT_FALSE(saveInstrumentSlot(editing, 0, folder.file("drums.zip"), name));
    }
    EXPECT_EQ(song->samples[0].nameText().substr(0, 4), "Kick");
    EXPECT_EQ(nameOf(drums()), "Drums");
    EXPECT_STREQ(drums().label, "DR");
    EXPECT_EQ(nameOf(song->instruments[1]), "Bass");
    EXPECT_EQ(cell(0, 3).instrument, 1) << "no pattern renumbered";
    EXPECT_EQ(cell(5, 7).instrument, 2);
    EXPECT_TRUE(song->instruments[5].isEmpty());
    // A completed import would have put the browsed file's sample into this free slot.
    EXPECT_TRUE(song->samples[1].isEmpty()) << "no sample slot taken by the import";
    EXPECT_FALSE(std::filesystem::exists(folder.file("drums.zip")));
    EXPECT_FALSE(song->edited());
    EXPECT_EQ(song->editCount(), edits) << "nothing told to the host";

    // The refused action kept its copy, audio and all: it goes in once free.
    EXPECT_TRUE(sampleEdit.commit());
    // Only the leading letters are compared because the stored name is padded.
    EXPECT_EQ(song->samples[0].nameText().substr(0, 5), "Snare");
    EXPECT_EQ(song->samples[0].length, 100);
    EXPECT_NE(song->samples[0].audio.buffers[0], nullptr);
    // The late commit counts exactly one edit.
    EXPECT_EQ(song->editCount(), edits + 1);
}

TEST_F(SlotEditsTest, ASwapCarriesOwnLabelsAndPatternNumbersAndEachSlotEditMarksOnce)
{
    uint32_t edits = song->editCount();
    ASSERT_TRUE(swapInstrumentSlots(editing, 1, 2, true));
    EXPECT_EQ(song->editCount(), ++edits);
    EXPECT_EQ(nameOf(drums()), "Bass");
    // Slot 1 gets slot 2's record, but a default label such as "01" belongs to the slot position.
    EXPECT_STREQ(drums().label, "01") << "a default label stays with its slot";
    EXPECT_STREQ(song->instruments[1].label, "DR") << "a label of its own goes with the record";
    EXPECT_EQ(cell(0, 3).instrument, 2);
    EXPECT_EQ(cell(5, 7).instrument, 1);

    // An import whose samples find no free slot still changed the instrument.
    for (TesselSample& sample : song->samples)
        if (sample.isEmpty())
            sample.setName("taken");
    // Cleared after every sample slot was filled, so edited() below reflects only the import.
    song->markUnedited();
    // The import still places the instrument in slot 5, but reports that its sample found no empty
    // slot.
    EXPECT_EQ(importInstrumentSlot(editing, 5, source(), browsed->samples), kFileNoFreeSlot);
    EXPECT_EQ(nameOf(song->instruments[5]), "Strings");
    EXPECT_TRUE(song->edited()) << "offered for saving";
    // The partial import counts as one edit, the same as a complete one.
    EXPECT_EQ(song->editCount(), ++edits);

    // A save reads the slot at one instant under the lock; it is no edit.
    song->markUnedited();
    std::string name;
    // The slot's trimmed name comes back through the out parameter.
    ASSERT_TRUE(saveInstrumentSlot(editing, 5, folder.file("strings.zip"), name));
    EXPECT_EQ(name, "Strings");
    EXPECT_TRUE(std::filesystem::exists(folder.file("strings.zip")));
    EXPECT_FALSE(song->edited());
    EXPECT_EQ(song->editCount(), edits);
}

} // namespace
