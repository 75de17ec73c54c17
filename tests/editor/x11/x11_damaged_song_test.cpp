// A chunk with samples that could not be read, handed over while the editor
// shows on a real X server: the status line names them, in a screenshot for
// a person to look at, and the editor's idle tells of them in a box (to a
// stand-in zenity), never the thread that handed the chunk over.

#include "editor/damaged_song.h"
#include "x11_editor_fixture.h"
#include "platform/dialogs/message_box.h"
#include "platform/status_text.h"
#include "plugin/song_files.h"
#include "model/scratch_folder.h"
#include "support/recording_zenity.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> boxes;

TEST_F(EditorOnX, TheStatusLineNamesTheSamplesAChunkCouldNotRead)
{
    const ::Window editorXid = openPastSplash();
    ASSERT_NE(editorXid, 0u);
    installChunkSongFiles();
    boxes.clear();
    platform::setMessageBoxRecorder([](const char* text, const char*, unsigned) { boxes.emplace_back(text); });
    const ScratchFolder folder;
    const ScratchFolder dialogs;
    const RecordingZenity zenity(dialogs.path());
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "/usr/bin:/bin";
    setenv("PATH", (dialogs.path() + ":" + savedPath).c_str(), 1);
    std::string chunk = readWholeFile(makeDamagedSong(plugin->getEngine(), folder));

    EXPECT_EQ(plugin->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size())), 2);
    EXPECT_TRUE(boxes.empty()) << "a box on the thread that handed the chunk over";
    ASSERT_TRUE(writeShot(editorXid, "status_samples_not_read.png"));
    EXPECT_EQ(platform::statusText(), "Loading from host... completed. Samples not read: 02, 03.");
    idlePasses(8);
    EXPECT_NE(zenity.waitForCall(1).find("02, 03"), std::string::npos);
    setenv("PATH", savedPath.c_str(), 1);

    platform::setMessageBoxRecorder(nullptr);
    TesselSongFiles::save = nullptr;
    TesselSongFiles::load = nullptr;
    TesselSongFiles::saveInMemory = nullptr;
    TesselSongFiles::loadFromMemory = nullptr;
    dispatch(effEditClose);
}

} // namespace
