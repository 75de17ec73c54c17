// What the host learns of the song's edits, and what the host's MIDI may
// edit: the plug-in has no parameters, so audioMasterUpdateDisplay is the one
// call that tells a host its session changed. Notes from the host are
// entered only into a pattern the user sees.
#include "library/test_host.h"
#include "library/zip_bytes.h"
#include "model/scratch_folder.h"
#include "support/outside_tools.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

class LibraryHostEditsTest : public StartedPluginTest {
protected:
    void SetUp() override
    {
        StartedPluginTest::SetUp();
        ASSERT_TRUE(outside_tools::have({"Xvfb"}));
        display_ = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display_->started()) << "Xvfb did not start";
        const std::string tune = readWholeFile(testData("plugin/tune.zip"));
        ASSERT_EQ(host().setChunk(tune), 2);
        host().requests.clear();
    }
    void TearDown() override
    {
        host().dispatch(effEditClose);
        StartedPluginTest::TearDown();
        display_.reset();
    }

    void openEditor()
    {
        ASSERT_EQ(host().dispatch(effEditOpen, 0, 0, nullptr), 1);
        idle(5);   // the editor window and its pages
    }
    void idle(int passes)
    {
        for (int i = 0; i < passes; ++i)
            host().dispatch(effEditIdle);
    }
    // A key of the host's MIDI part, pressed and let go within one block.
    void playNote(uint8_t note)
    {
        host().sendMidi(0x90, note, 100);
        host().render(512);
        host().sendMidi(0x80, note, 0);
        host().render(512);
    }
    // What a chunk holds of the song. The archive's bytes alone would also
    // differ by the entries' dates, which are the time of the copy.
    static std::string songIn(const std::string& chunk)
    {
        return zipEntryOf(chunk, "Module.xml") + zipEntryOf(chunk, "Sample 000.wav");
    }
    long displayUpdates() const
    {
        const std::vector<VstInt32>& asked = host().requests;
        return std::count(asked.begin(), asked.end(), audioMasterUpdateDisplay);
    }

    std::unique_ptr<XvfbDisplay> display_;
};

// A note the host's MIDI enters into the shown pattern is an edit made on
// the audio thread: the host hears of it at the next idle, once until it
// takes a copy of the song (its save), then once again at the next edit.
TEST_F(LibraryHostEditsTest, TheHostIsToldOnceOfTheFirstEditSinceItsCopy)
{
    openEditor();
    const std::string loaded = songIn(host().chunk());
    EXPECT_EQ(displayUpdates(), 0);

    playNote(60);
    EXPECT_EQ(displayUpdates(), 0);   // not from the audio thread
    idle(2);
    EXPECT_EQ(displayUpdates(), 1);
    playNote(62);
    idle(2);
    EXPECT_EQ(displayUpdates(), 1);
    const std::string edited = songIn(host().chunk());
    EXPECT_NE(edited, loaded);

    playNote(64);
    idle(2);
    EXPECT_EQ(displayUpdates(), 2);
    idle(4);
    EXPECT_EQ(displayUpdates(), 2);
}

// With the editor closed, the host's part plays its notes and the song the
// host saves stays as it was, however often the part plays.
TEST_F(LibraryHostEditsTest, NotesFromTheHostChangeNoSongWithTheEditorClosed)
{
    openEditor();
    host().dispatch(effEditClose);
    const std::string before = songIn(host().chunk());
    ASSERT_FALSE(before.empty());
    float peak = 0.0f;
    for (int pass = 0; pass < 3; ++pass)
        for (uint8_t note = 60; note < 68; ++note) {
            host().sendMidi(0x90, note, 100);
            host().render(512);
            peak = std::max(peak, peakOf(host().left));
            host().sendMidi(0x80, note, 0);
        }
    EXPECT_GT(peak, 0.0f);   // they sound as ever
    openEditor();
    EXPECT_EQ(songIn(host().chunk()), before);
    EXPECT_EQ(displayUpdates(), 0);
}

} // namespace
