// Saves whose target is a symbolic link, as users keep songs and samples in
// one place and link them from their projects: the file the link leads to
// gets the new contents, the link stays a link (a rename over the link would
// replace it with a file and leave the linked file as it was), and the song
// keeps the path the user chose.
#include "editing_fixture.h"

#include "editing/song_file_edits.h"
#include "model/audio_files/sample_audio_support.h"
#include "model/file_kind.h"
#include "model/instrument/instrument.h"
#include "model/scratch_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isLinkTo(const std::string& path, const std::string& target)
{
    struct stat info {};
    char named[PATH_MAX] = {};
    const ssize_t n = readlink(path.c_str(), named, sizeof named - 1);
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && n > 0 && target == named;
}

double savedTempo(const std::string& path)
{
    auto reader = std::make_unique<TesselEngine>();
    return reader->loadModule(path) == 2 ? reader->song.tempo : 0.0;
}

class SavesThroughLinks : public EditingTest {
protected:
    void link(const std::string& target, const std::string& name)
    {
        ASSERT_EQ(symlink(target.c_str(), folder.file(name).c_str()), 0) << name;
    }
    // No save left its folder anywhere.
    void expectNoLeftovers()
    {
        for (const ScratchFolder* f : {&folder, &library})
            EXPECT_EQ(f->namesStartingWith("~qrbl"), std::vector<std::string>{}) << f->path();
    }

    ScratchFolder folder;    // the project, holding the links
    ScratchFolder library;   // where the files are
};

} // namespace

TEST_F(SavesThroughLinks, ASongIsSavedIntoTheFileItsLinksLeadTo)
{
    // project/song.zip -> hops/hop.zip -> (library)/song.zip: two levels, the
    // second relative to its own folder.
    ASSERT_EQ(mkdir(folder.file("hops").c_str(), 0700), 0);
    song().tempo = 101.0;
    std::string first = library.file("song.zip");
    ASSERT_TRUE(saveSong(*editing, first));
    ASSERT_EQ(symlink(library.file("song.zip").c_str(), folder.file("hops/hop.zip").c_str()), 0);
    link("hops/hop.zip", "song.zip");

    song().tempo = 150.0;
    std::string path = folder.file("song.zip");
    ASSERT_TRUE(saveSong(*editing, path));
    EXPECT_TRUE(isLinkTo(folder.file("song.zip"), "hops/hop.zip"));
    EXPECT_TRUE(isLinkTo(folder.file("hops/hop.zip"), library.file("song.zip")));
    EXPECT_EQ(savedTempo(library.file("song.zip")), 150.0);
    EXPECT_EQ(song().songPath, folder.file("song.zip"));
    EXPECT_FALSE(song().edited());

    // A link to a file not made yet names the file the save makes.
    link(library.file("new.zip"), "new.zip");
    song().tempo = 77.0;
    std::string dangling = folder.file("new.zip");
    ASSERT_TRUE(saveSong(*editing, dangling));
    EXPECT_TRUE(isLinkTo(folder.file("new.zip"), library.file("new.zip")));
    EXPECT_EQ(savedTempo(library.file("new.zip")), 77.0);

    // Links that go round are no file to save to: nothing is written.
    link("round-b.zip", "round-a.zip");
    link("round-a.zip", "round-b.zip");
    std::string round = folder.file("round-a.zip");
    EXPECT_FALSE(saveSong(*editing, round));
    EXPECT_TRUE(isLinkTo(folder.file("round-a.zip"), "round-b.zip"));
    expectNoLeftovers();
}

TEST_F(SavesThroughLinks, SamplesAndInstrumentsAreSavedIntoTheFilesTheirLinksLeadTo)
{
    TesselSample& sample = song().samples[0];
    giveAudio(sample);
    sample.setName("Kick");
    for (const char* name : {"kick.wav", "kick.zip", "bass.zip"}) {
        library.write(name, "an older file");
        link(library.file(name), name);
    }
    ASSERT_TRUE(sample.saveFile(folder.file("kick.wav")));
    ASSERT_TRUE(sample.saveFile(folder.file("kick.zip")));
    TesselInstrument instrument;
    instrument.setName("Bass");
    for (int key = 0; key < kKeys; ++key)
        instrument.keymap.getRow(key).instrument = 1;
    ASSERT_TRUE(instrument.saveFile(folder.file("bass.zip"), song().samples));

    for (const char* name : {"kick.wav", "kick.zip", "bass.zip"})
        EXPECT_TRUE(isLinkTo(folder.file(name), library.file(name))) << name;
    for (const char* name : {"kick.wav", "kick.zip"}) {
        TesselSample back;
        ASSERT_EQ(back.loadFile(library.file(name)), kFileLoaded) << name;
        EXPECT_EQ(framesOf(back, 0, 4), framesOf(sample, 0, 4)) << name;
    }
    auto slots = std::make_unique<std::array<TesselSample, kSamples>>();
    TesselInstrument back;
    ASSERT_EQ(back.loadFile(library.file("bass.zip"), *slots), kFileLoaded);
    EXPECT_EQ(back.nameText().substr(0, 4), "Bass");
    EXPECT_EQ(framesOf((*slots)[0], 0, 4), framesOf(sample, 0, 4));
    expectNoLeftovers();
}

// A folder anyone may write, sticky as /tmp is, where another user (nobody)
// planted links named as files the user saves there, leading to a file of
// the user's. No save follows them, at any level of the links, whatever the
// kernel's own guard is set to; each says why, and the file stays as it was.
// A link of the user's own there is followed as anywhere else.
TEST_F(SavesThroughLinks, NoSaveFollowsALinkAnotherUserPlantedInASharedFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a link another user's takes root";
    constexpr uid_t kNobody = 65534;
    const std::string shared = folder.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string precious = library.write("precious.txt", "the user's own words");
    const auto plant = [&](const std::string& name, const std::string& target) {
        const std::string path = shared + "/" + name;
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << name;
        ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0) << name;
    };
    for (const char* name : {"song.zip", "kick.wav", "kick.zip", "bass.zip"})
        plant(name, precious);
    // Ours, outside the shared folder, leading to one planted there.
    plant("hop.zip", precious);
    link(shared + "/hop.zip", "hop.zip");
    // A folder planted there, leading to the user's own folder.
    plant("songs", library.path());

    const std::string why = "a link there is another user's, in a shared folder";
    for (const std::string& songPath : {shared + "/song.zip", folder.file("hop.zip"), shared + "/songs/precious.txt"}) {
        std::string path = songPath;
        const TesselSaveOutcome saved = saveSong(*editing, path, TesselDamagedTarget::kKeep);
        EXPECT_EQ(saved.code, TesselSaveResult::kFailed) << songPath;
        EXPECT_EQ(saved.reason, why) << songPath;
    }
    TesselSample& sample = song().samples[0];
    giveAudio(sample);
    for (const char* name : {"kick.wav", "kick.zip"}) {
        const platform::FileSave saved = sample.saveFile(shared + "/" + name);
        EXPECT_FALSE(saved) << name;
        EXPECT_EQ(saved.reason, why) << name;
    }
    TesselInstrument instrument;
    const platform::FileSave saved = instrument.saveFile(shared + "/bass.zip", song().samples);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.reason, why);

    EXPECT_EQ(readWholeFile(precious), "the user's own words");
    for (const char* name : {"song.zip", "kick.wav", "kick.zip", "bass.zip", "hop.zip"})
        EXPECT_TRUE(isLinkTo(shared + "/" + name, precious)) << name;

    // The user's own link there leads where it says.
    std::string own = shared + "/own.zip";
    ASSERT_EQ(symlink(library.file("own.zip").c_str(), own.c_str()), 0);
    song().tempo = 88.0;
    ASSERT_TRUE(saveSong(*editing, own));
    EXPECT_EQ(savedTempo(library.file("own.zip")), 88.0);
    expectNoLeftovers();
}
