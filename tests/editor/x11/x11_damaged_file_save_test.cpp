// Ctrl+S over a song file that was damaged since it was saved (cut short by
// a full disk or a broken copy, or its directory broken with its end record
// whole), in the editor on a real X server with a stand-in zenity first on
// PATH: the editor asks, naming the file and how many of its entries would
// be lost, No leaves the file byte for byte and says so, Yes writes the song
// in its place with every entry of the old file that passes its checksum.
// Nothing is lost unasked, and nothing is refused for good.

#include "x11_editor_fixture.h"

#include "engine/engine.h"
#include "model/scratch_folder.h"
#include "model/zip/zip_helpers.h"
#include "platform/status_text.h"
#include "support/recording_zenity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The question as zenity is asked it, for a file of that name.
std::string question(const std::string& name, int lost)
{
    const std::string file = "--text=The file \"" + name + "\" is damaged";
    if (lost == 0)
        return file + ", but all its entries can still be read and would be kept. Overwrite it?";
    return file + ": " + std::to_string(lost) + (lost == 1 ? " entry" : " entries") +
           " of it cannot be read and would be lost. Overwrite it?";
}

// Bytes that do not deflate, as a picture's do.
std::string noise(size_t size)
{
    std::string bytes;
    uint32_t state = 7;
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((state = state * 1664525u + 1013904223u) >> 24));
    return bytes;
}

class DamagedFileSaveOnX : public EditorOnXWithZenity {
protected:

    // The song saved at tempo 80 and again at 90 (so that it holds the
    // archive of earlier versions), with a note and a cover of the user's
    // beside it, then damaged by `damage`; the damaged bytes.
    std::string damagedSong(const std::string& name, void (*damage)(std::string& bytes))
    {
        TesselEngine& engine = plugin->getEngine();
        const double tempo = engine.song.tempo;
        std::string path = folder.file(name);
        for (const double saved : {80.0, 90.0}) {
            engine.song.tempo = saved;
            EXPECT_TRUE(engine.saveModule(path));
        }
        engine.song.tempo = tempo;
        const std::string notes = folder.write("notes.txt", std::string(3000, 'n'));
        const std::string cover = folder.write("cover.bin", noise(4000));
        EXPECT_TRUE(zipAddFile(notes.c_str(), path.c_str(), "notes.txt"));
        EXPECT_TRUE(zipAddFile(cover.c_str(), path.c_str(), "cover.bin"));
        std::string bytes = readWholeFile(path);
        damage(bytes);
        return folder.write(name, bytes), bytes;
    }
    // Ctrl+S typed into the editor, the question answered with `button`.
    bool saveAnswering(int call, const char* button)
    {
        zenity->press(call, button);
        key(XK_Control_L, true);
        tap(XK_s);
        key(XK_Control_L, false);
        return idleUntil([&] { return zenity->called(call); }) && zenity->waitForAnswer(call) &&
               (idlePasses(3), true);
    }
    // The zip tool's own test passes, and the document is the song's at
    // that tempo (read as the file, not through a second engine beside the
    // plug-in's).
    bool wholeSongAt(const std::string& path, double tempo)
    {
        const std::string test = "unzip -tqq '" + path + "' >/dev/null 2>&1";
        const std::string document = folder.file("Module.xml");
        std::remove(document.c_str());
        char mark[64];
        std::snprintf(mark, sizeof mark, "tempo=\"%f\"", tempo);
        return std::system(test.c_str()) == 0 && zipExtractFile(path.c_str(), document.c_str(), "Module.xml") &&
               readWholeFile(document).find(mark) != std::string::npos;
    }

};

} // namespace

TEST_F(DamagedFileSaveOnX, NoKeepsADamagedSongFileAndYesKeepsEveryEntryThatPassesItsChecksum)
{
    ASSERT_TRUE(outside_tools::have({"unzip"}));
    ASSERT_NE(openPastSplash(), 0u);
    TesselEngine& engine = plugin->getEngine();
    engine.song.tempo = 150.0;
    const struct {
        const char* name;
        void (*damage)(std::string& bytes);
        int lost;
    } files[] = {
        // Cut short: the end record and part of the directory gone.
        {"cut.zip", [](std::string& bytes) { bytes.resize(bytes.size() - 200); }, 0},
        // The second directory record broken, the end record whole.
        {"directory.zip",
         [](std::string& bytes) {
             const size_t first = bytes.find("PK\x01\x02");
             const size_t second = bytes.find("PK\x01\x02", first + 4);
             ASSERT_NE(second, std::string::npos);
             bytes[second + 3] = 0x7F;
         },
         0},
        // Cut short, and a byte of the cover's stored bytes changed: the
        // cover alone fails its checksum.
        {"cover.zip",
         [](std::string& bytes) {
             bytes.resize(bytes.size() - 200);
             const size_t cover = bytes.find("cover.bin");
             ASSERT_NE(cover, std::string::npos);
             bytes[cover + 2000] ^= 0x20;
         },
         1},
    };
    int call = 0;
    for (const auto& file : files) {
        const std::string bytes = damagedSong(file.name, file.damage);
        engine.song.songPath = folder.file(file.name);

        ASSERT_TRUE(saveAnswering(++call, "No")) << file.name;
        EXPECT_NE(zenity->waitForCall(call).find(question(file.name, file.lost)), std::string::npos)
            << zenity->waitForCall(call);
        EXPECT_EQ(readWholeFile(folder.file(file.name)), bytes) << file.name;
        EXPECT_EQ(platform::statusText(), "Saving cancelled: the damaged file there is left as it was.");
        EXPECT_EQ(platform::fileMessage(), "Saving... cancelled.");
        EXPECT_FALSE(zenity->called(call + 1)) << "No asked for another file";

        ASSERT_TRUE(saveAnswering(++call, "Yes")) << file.name;
        EXPECT_NE(zenity->waitForCall(call).find(question(file.name, file.lost)), std::string::npos);
        const std::string saved = folder.file(file.name);
        EXPECT_TRUE(wholeSongAt(saved, 150.0)) << file.name;
        // What passed its checksum, as it was; the archive holds both
        // earlier versions of the document.
        const std::string notes = folder.file("notes.out"), cover = folder.file("cover.out"),
                          earlier = folder.file("earlier.zip");
        EXPECT_TRUE(zipExtractFile(saved.c_str(), notes.c_str(), "notes.txt")) << file.name;
        EXPECT_EQ(readWholeFile(notes), std::string(3000, 'n'));
        EXPECT_EQ(zipExtractFile(saved.c_str(), cover.c_str(), "cover.bin"), file.lost == 0) << file.name;
        if (file.lost == 0) {
            EXPECT_EQ(readWholeFile(cover), noise(4000));
        }
        ASSERT_TRUE(zipExtractFile(saved.c_str(), earlier.c_str(), "Archive.zip")) << file.name;
        ZipEntryList documents;
        ASSERT_TRUE(zipListEntries(earlier.c_str(), documents));
        EXPECT_EQ(documents.count(), 2) << file.name;
        EXPECT_EQ(platform::statusText(), "Saving... complete (updated).");
        EXPECT_EQ(engine.song.songPath, folder.file(file.name));
        EXPECT_FALSE(zenity->called(call + 1));
    }
    EXPECT_EQ(folder.namesStartingWith("~qrbl"), std::vector<std::string>{});
    dispatch(effEditClose);
}
