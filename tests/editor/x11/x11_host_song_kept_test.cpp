// A song the host hands in that cannot be loaded, while the editor is
// closed, as a session reopens: the editor shows it on a real X server, its
// dialogs going to a stand-in zenity, with a screenshot for a person to look
// at.

#include "x11_editor_fixture.h"
#include "model/scratch_folder.h"
#include "platform/status_text.h"
#include "plugin/song_files.h"
#include "support/recording_zenity.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A cut song's refusal, as the status line names it.
constexpr char kKeptStatus[] = "Host's song kept: the file is a damaged zip; its directory cannot be read.";

class HostSongKeptOnX : public EditorOnX {
protected:
    void SetUp() override
    {
        EditorOnX::SetUp();
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        zenity_ = std::make_unique<RecordingZenity>(dialogs_.path());
        setenv("PATH", (dialogs_.path() + ":" + savedPath_).c_str(), 1);
        installChunkSongFiles();
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        TesselSongFiles::save = nullptr;
        TesselSongFiles::load = nullptr;
        TesselSongFiles::saveInMemory = nullptr;
        TesselSongFiles::loadFromMemory = nullptr;
        EditorOnX::TearDown();
    }

    std::string chunk()
    {
        void* data = nullptr;
        const VstInt32 size = plugin->getChunk(&data);
        return size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }
    // The demo song cut in half, as a damaged session hands it in: refused,
    // and kept as it came.
    void handInACutSong(std::string& cut)
    {
        fillDemoSongInto(plugin->getEngine().song);
        const std::string whole = chunk();
        ASSERT_FALSE(whole.empty());
        cut = whole.substr(0, whole.size() / 2);
        ASSERT_EQ(plugin->setChunk(cut.data(), static_cast<VstInt32>(cut.size())), 0);
    }
    // A note typed into pattern 0's first channel at row 1.
    void typeNote()
    {
        auto* page = dynamic_cast<TesselPatternEditorUI*>(editor->pages().patternEditor);
        ASSERT_NE(page, nullptr);
        page->goToPattern(0, true);
        page->grid().moveCursorTo(0, 1);
        tap(XK_q);
    }
    static TesselSubrow& typedCell(TesselModule& song) { return song.patterns[0].tracks.getTrack(0).getRow(1); }

    ScratchFolder dialogs_;
    std::unique_ptr<RecordingZenity> zenity_;
    std::string savedPath_;
};

// The editor tells of the host's song in a box that names why it was not
// loaded, and its status line says it is kept. A note typed over the song
// shown asks, once: No keeps the host's song, the note is dropped, and the
// host gets its song back as it came. In a window opened again it asks once
// more: Yes lets the host's song go, the note goes in, and the host gets the
// song shown.
TEST_F(HostSongKeptOnX, ANoteTypedOverAKeptHostSongAsksWhichSongTheSessionKeeps)
{
    TesselModule& song = plugin->getEngine().song;
    std::string cut;
    ASSERT_NO_FATAL_FAILURE(handInACutSong(cut));

    zenity_->answerNo(2);
    const ::Window editorXid = openPastSplash();
    ASSERT_NE(editorXid, 0u);
    const std::string box = zenity_->waitForCall(1, 10);
    EXPECT_NE(box.find("--warning"), std::string::npos) << box;
    EXPECT_NE(box.find("could not be loaded"), std::string::npos) << box;
    EXPECT_NE(box.find("Loading failed: the file is a damaged zip; its directory cannot be read."), std::string::npos)
        << box;
    EXPECT_NE(box.find("kept in the session as it came"), std::string::npos) << box;
    idlePasses(6);
    EXPECT_EQ(platform::statusText(), kKeptStatus);
    ASSERT_TRUE(writeShot(editorXid, "host_song_kept.png"));

    typeNote();
    ASSERT_TRUE(idleUntil([&] { return zenity_->called(2); }));
    ASSERT_TRUE(zenity_->waitForAnswer(2, 10));
    EXPECT_NE(zenity_->waitForCall(2).find("Edit the song shown here instead?"), std::string::npos);
    idlePasses(4);
    EXPECT_EQ(typedCell(song).pitch, -1);
    EXPECT_FALSE(song.edited());
    EXPECT_EQ(platform::statusText(), "Not changed: the session keeps the host's song as it came.");
    typeNote();
    idlePasses(10);
    EXPECT_FALSE(zenity_->called(3));   // asked once
    EXPECT_EQ(typedCell(song).pitch, -1);
    EXPECT_TRUE(chunk() == cut);
    EXPECT_TRUE(chunk() == cut);
    dispatch(effEditClose);

    zenity_->answerYes(3);
    ASSERT_NE(openPastSplash(), 0u);
    idlePasses(4);
    EXPECT_EQ(platform::statusText(), kKeptStatus);
    typeNote();
    ASSERT_TRUE(idleUntil([&] { return zenity_->called(3); }));
    ASSERT_TRUE(zenity_->waitForAnswer(3, 10));
    EXPECT_NE(zenity_->waitForCall(3).find("--question"), std::string::npos);   // the box is not shown again
    idlePasses(4);
    EXPECT_EQ(typedCell(song).pitch, 60);
    EXPECT_EQ(platform::statusText(), "The session keeps the song shown from now on.");

    const std::string edited = chunk();
    ASSERT_FALSE(edited.empty());
    EXPECT_FALSE(edited == cut);
    const ScratchFolder folder;
    auto loaded = std::make_unique<TesselModule>();
    ASSERT_EQ(plugin->getEngine().loadModule(folder.write("edited.zip", edited), loaded.get()), 2);
    EXPECT_EQ(typedCell(*loaded).pitch, 60);
    EXPECT_FALSE(zenity_->called(4));
    dispatch(effEditClose);
}

// A note dropped because the user keeps the host's song enters nothing: the
// cursor stays on its cell. A host that closes its plug-in's window by
// hiding it (Ardour never closes the editor) closes the window for the
// user too: shown again, the status line tells of the kept song again and
// the next note asks again, where Yes lets it in.
TEST_F(HostSongKeptOnX, ADroppedNoteLeavesTheCursorAndAWindowTheHostHidAsksAgain)
{
    TesselModule& song = plugin->getEngine().song;
    std::string cut;
    ASSERT_NO_FATAL_FAILURE(handInACutSong(cut));

    zenity_->answerNo(2);
    zenity_->answerYes(3);
    ASSERT_NE(openPastSplash(), 0u);
    ASSERT_FALSE(zenity_->waitForCall(1, 10).empty());
    const std::vector<::Window> hosts = topLevelsNamed("Host");
    ASSERT_EQ(hosts.size(), 1u);
    auto* page = dynamic_cast<TesselPatternEditorUI*>(editor->pages().patternEditor);
    ASSERT_NE(page, nullptr);

    typeNote();
    ASSERT_TRUE(idleUntil([&] { return zenity_->called(2); }));
    ASSERT_TRUE(zenity_->waitForAnswer(2, 10));
    idlePasses(4);
    EXPECT_EQ(typedCell(song).pitch, -1);
    EXPECT_EQ(page->grid().cursorPosition().row, 1);
    EXPECT_EQ(page->grid().cursorPosition().channel, 0);

    XUnmapWindow(host, hosts.front());
    ASSERT_TRUE(idleUntil([&] { return topLevelsNamed("Quorbel Window").empty(); }));
    platform::setStatusText("");
    XMapWindow(host, hosts.front());
    ASSERT_TRUE(idleUntil([&] { return !topLevelsNamed("Quorbel Window").empty(); }));
    idlePasses(4);
    EXPECT_EQ(platform::statusText(), kKeptStatus);
    EXPECT_FALSE(zenity_->called(3));   // the box is told once

    editor->frame2()->getWindow()->takeFocus();
    typeNote();
    ASSERT_TRUE(idleUntil([&] { return zenity_->called(3); })) << "the note was dropped unasked";
    ASSERT_TRUE(zenity_->waitForAnswer(3, 10));
    EXPECT_NE(zenity_->waitForCall(3).find("Edit the song shown here instead?"), std::string::npos);
    idlePasses(4);
    EXPECT_EQ(typedCell(song).pitch, 60);
    EXPECT_FALSE(chunk() == cut);
    dispatch(effEditClose);
}

} // namespace
