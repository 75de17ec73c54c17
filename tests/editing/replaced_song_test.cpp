// Edits whose copy was taken from a song that another has replaced since (a
// host's chunk loaded on a thread of its own, or let in by a dialog's wait
// on the editor's): each is dropped whole, with a word on the status line,
// so that nothing of the old song lands in the new one; the same edit made
// on the song in place goes in.
#include "editing/pattern_edits.h"
#include "editing/slot_edits.h"
#include "editing_fixture.h"
#include "platform/status_text.h"

#include <gtest/gtest.h>

namespace {

class ReplacedSongTest : public EditingTest {
protected:
    // Another song takes the place of the one in place, as a load does.
    void replaceSong() { ASSERT_TRUE(engine->newSong()); }
    void expectDropped(const char* what)
    {
        EXPECT_EQ(platform::statusText(), kEditDroppedText) << what;
        platform::setStatusText("Before.");
    }
};

TEST_F(ReplacedSongTest, AnEditCopiedFromASongThatAnotherHasReplacedSinceIsDropped)
{
    songRow(2, 0, 3).pitch = 48;
    song().samples[0].setName("Old kick");
    song().instruments[0].setName("Old drums");
    song().markUnedited();
    platform::setStatusText("Before.");

    // A whole pattern's change on its copy, while another song comes in: the
    // new song's pattern does not become the old one's with the edit.
    uint32_t pushes = history->pushCount();
    EXPECT_FALSE(editPattern(*editing, song().patterns[2], "Transpose.", true, [&](TesselPattern& copy) {
        copy.tracks.getTrack(0).getRow(3).pitch = 49;
        replaceSong();
    }));
    EXPECT_TRUE(song().patterns[2].tracks.isEmpty());
    EXPECT_EQ(history->pushCount(), pushes) << "no checkpoint of the old song";
    EXPECT_FALSE(song().edited());
    expectDropped("the pattern's copy");

    // Copies the pages keep over an action (the instrument page's record,
    // the sample page's slot), and a checkpoint in the history, all of the
    // song as it was before the next one came in.
    songRow(2, 0, 3).pitch = 50;
    song().samples[0].setName("Old kick");
    song().instruments[0].setName("Old drums");
    const TesselSongStamp instrumentCopied = editing->stamp();
    TesselInstrument instrument(song().instruments[0]);
    instrument.setName("Edited drums");
    TesselSampleEdit sample(editing.get(), 0);
    ASSERT_NE(sample.copy(), nullptr);
    sample.copy()->setName("Edited kick");
    sample.changed();
    ASSERT_TRUE(recordCheckpoint(*editing, song().patterns[2], "Old song"));
    replaceSong();
    const uint32_t edits = song().editCount();
    pushes = history->pushCount();

    EXPECT_FALSE(writeInstrumentSlot(*editing, instrument, instrumentCopied));
    expectDropped("the instrument page's copy");
    EXPECT_FALSE(sample.commit());
    expectDropped("the sample page's copy");
    EXPECT_EQ(restoreCheckpoint(*editing, 0), -1);
    expectDropped("the old song's checkpoint");
    EXPECT_FALSE(sample.commit()) << "a dropped action is not kept for later";
    EXPECT_TRUE(song().instruments[0].nameText().find("drums") == std::string::npos);
    EXPECT_TRUE(song().samples[0].nameText().find("kick") == std::string::npos);
    EXPECT_TRUE(song().patterns[2].tracks.isEmpty());
    EXPECT_FALSE(song().edited());
    EXPECT_EQ(song().editCount(), edits) << "nothing told to the host";
    EXPECT_EQ(history->pushCount(), pushes);

    // Made on the song in place, the same edits go in.
    EXPECT_TRUE(writeInstrumentSlot(*editing, instrument, editing->stamp()));
    EXPECT_EQ(song().instruments[0].nameText().substr(0, 12), "Edited drums");
    TesselSampleEdit again(editing.get(), 0);
    again.fresh()->setName("New kick");
    again.changed();
    EXPECT_TRUE(again.commit());
    EXPECT_EQ(song().samples[0].nameText().substr(0, 8), "New kick");
    ASSERT_TRUE(recordCheckpoint(*editing, song().patterns[2], "New song"));
    EXPECT_EQ(restoreCheckpoint(*editing, 0), 2);
    EXPECT_EQ(platform::statusText(), "Before.");
    EXPECT_TRUE(song().edited());
}

} // namespace
