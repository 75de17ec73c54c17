#include "plugin_fixture.h"

#include "model/scratch_folder.h"

#include "engine/song_files/module_file.h"
#include "platform/status_text.h"
#include "platform/system/folders.h"
#include "platform/system/process_files.h"
#include "plugin/chunk_block.h"
#include "plugin/held_chunk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

bool FakeSongFiles::save(TesselEngine&, const std::string& path)
{
    savedTo.push_back(path);
    if (!saveWorks)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    return true;
}

int FakeSongFiles::load(TesselEngine& engine, const std::string& path, std::string& /*reason*/)
{
    loadedFrom.push_back(path);
    lastLoaded = readWholeFile(path);
    engine.song.songPath = path;   // as a file load does
    return loadResult;
}

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('/'));
}

TEST_F(PluginTest, EachChunkCallUsesAPrivateFileOfItsOwnAndRemovesIt)
{
    TesselPlugin& p = make();
    void* data = nullptr;
    ASSERT_EQ(p.getChunk(&data), static_cast<VstInt32>(FakeSongFiles::content.size()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(data), FakeSongFiles::content.size()), FakeSongFiles::content);
    EXPECT_EQ(platform::statusText(), "Saving to host... completed.");

    void* again = nullptr;
    ASSERT_GT(p.getChunk(&again), 0);
    const std::string block(static_cast<char*>(again), FakeSongFiles::content.size());
    ASSERT_EQ(p.setChunk(again, static_cast<VstInt32>(block.size())), 2);
    EXPECT_EQ(FakeSongFiles::lastLoaded, block);

    ASSERT_EQ(FakeSongFiles::savedTo.size(), 2u);
    ASSERT_EQ(FakeSongFiles::loadedFrom.size(), 1u);
    const std::string temporary = platform::heldSongsFolder();
    std::vector<std::string> paths = FakeSongFiles::savedTo;
    paths.push_back(FakeSongFiles::loadedFrom[0]);
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(paths[i].rfind(temporary + "/", 0), 0u) << paths[i];
        EXPECT_EQ(paths[i].substr(paths[i].size() - 12), "~qrbldmp.zip");
        EXPECT_FALSE(exists(paths[i])) << paths[i];
        EXPECT_FALSE(exists(folderOf(paths[i]))) << paths[i];
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(paths[i], paths[j]);
    }
}

// A getChunk that cannot make a whole chunk hands back the newest whole one
// it has, from the file it kept of the last one it made or loaded: a file of
// this process's own, for no one else to read, gone with the plug-in (and,
// were the process killed, at a later start). With none, nothing, and it says so.
TEST_F(PluginTest, AFailedSaveHandsBackTheLastWholeChunkOrNothing)
{
    // What a killed copy held goes when a plug-in starts.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string killedCopys = platform::joinPath(
        platform::temporaryFolder(), platform::processFileName(static_cast<long>(ended), "-1.chunk.zip"));
    FILE* left = std::fopen(killedCopys.c_str(), "wb");
    ASSERT_NE(left, nullptr);
    std::fclose(left);

    TesselPlugin& p = make();
    EXPECT_FALSE(exists(killedCopys));
    FakeSongFiles::saveWorks = false;
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(p.getChunk(&data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(platform::statusText(), "Saving to host... failed. There is no copy of the song to hand back.");
    // And at once in a box, for the editor's idle to show: what the session holds now.
    const std::optional<std::string> noSong = p.takeBoxForEditor();
    ASSERT_TRUE(noSong.has_value());
    EXPECT_NE(noSong->find("The session now holds no song"), std::string::npos) << *noSong;
    EXPECT_FALSE(p.takeBoxForEditor().has_value());

    FakeSongFiles::saveWorks = true;
    FakeSongFiles::content = "PK made";
    ASSERT_EQ(p.getChunk(&data), 7);
    const std::string held = p.heldChunkPath();
    struct stat info;
    ASSERT_EQ(stat(held.c_str(), &info), 0) << held;
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(folderOf(held), platform::heldSongsFolder());
    EXPECT_EQ(platform::processOfFileName(held.substr(held.find_last_of('/') + 1)), static_cast<long>(getpid()));

    FakeSongFiles::saveWorks = false;
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(p.getChunk(&data), 7);
        EXPECT_EQ(std::string(static_cast<char*>(data), 7), "PK made");
        EXPECT_EQ(platform::statusText(), "Saving to host... failed. The last whole copy went back.");
        const std::optional<std::string> older = p.takeBoxForEditor();
        ASSERT_TRUE(older.has_value());
        EXPECT_NE(older->find("The session now holds an older copy"), std::string::npos) << *older;
    }
    // A chunk loaded is the newest whole one then, also without any module file code.
    char given[] = "PK given";
    ASSERT_EQ(p.setChunk(given, 8), 2);
    FakeSongFiles::remove();
    ASSERT_EQ(p.getChunk(&data), 8);
    EXPECT_EQ(std::string(static_cast<char*>(data), 8), "PK given");

    plugin.reset();
    EXPECT_FALSE(exists(held));
}

// A chunk the plug-in cannot load is the host's song: getChunk hands it back
// byte for byte, never the song in place, until a song is loaded or made
// here; a later refused one replaces it. The status line says why and that it
// is kept.
TEST_F(PluginTest, ARefusedChunkGoesBackAsItCameUntilASongIsLoadedOrMade)
{
    TesselPlugin& p = make();
    void* data = nullptr;
    ASSERT_GT(p.getChunk(&data), 0);
    TesselSongFiles::load = [](TesselEngine&, const std::string&, std::string& reason) {
        // The editor's own text on the status line meanwhile names nothing.
        reason = "Loading failed: the song needs 1.6 GB of memory, 1.2 GB is free.";
        platform::setStatusText("Quorbel 1.0");
        return kSongLoadTooLarge;
    };
    std::string refused = "PK too large";
    EXPECT_EQ(p.setChunk(refused.data(), static_cast<VstInt32>(refused.size())), 0);
    EXPECT_EQ(platform::statusText(), "Host's song kept: the song needs 1.6 GB of memory, 1.2 GB is free.");
    const TesselHeldChunk::Refusal first = p.hostSongRefused();
    EXPECT_NE(first.number, 0u);
    EXPECT_EQ(first.reason, "Loading failed: the song needs 1.6 GB of memory, 1.2 GB is free.");
    const size_t saves = FakeSongFiles::savedTo.size();
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(p.getChunk(&data), static_cast<VstInt32>(refused.size()));
        EXPECT_EQ(std::string(static_cast<char*>(data), refused.size()), refused);
    }
    EXPECT_EQ(FakeSongFiles::savedTo.size(), saves);   // the song in place is not the session's

    TesselSongFiles::load = FakeSongFiles::load;
    FakeSongFiles::loadResult = 0;
    std::string damaged = "PK damaged";
    EXPECT_EQ(p.setChunk(damaged.data(), static_cast<VstInt32>(damaged.size())), 0);
    EXPECT_EQ(platform::statusText(), "Loading from host... failed. The host's song is kept as it came.");
    EXPECT_GT(p.hostSongRefusalNumber(), first.number);
    ASSERT_EQ(p.getChunk(&data), static_cast<VstInt32>(damaged.size()));
    EXPECT_EQ(std::string(static_cast<char*>(data), damaged.size()), damaged);

    // Letting go of an older refusal keeps the newer one; a song made here lets it go.
    p.letGoOfHostSong(first.number);
    EXPECT_NE(p.hostSongRefusalNumber(), 0u);
    p.letGoOfHostSong();
    EXPECT_EQ(p.hostSongRefusalNumber(), 0u);
    ASSERT_EQ(p.getChunk(&data), static_cast<VstInt32>(FakeSongFiles::content.size()));
    EXPECT_EQ(std::string(static_cast<char*>(data), FakeSongFiles::content.size()), FakeSongFiles::content);

    // And a chunk that loads replaces one held.
    EXPECT_EQ(p.setChunk(damaged.data(), static_cast<VstInt32>(damaged.size())), 0);
    FakeSongFiles::loadResult = 2;
    char loads[] = "PK loads";
    ASSERT_EQ(p.setChunk(loads, 8), 2);
    EXPECT_EQ(p.hostSongRefusalNumber(), 0u);
    ASSERT_EQ(p.getChunk(&data), static_cast<VstInt32>(FakeSongFiles::content.size()));
    EXPECT_EQ(std::string(static_cast<char*>(data), FakeSongFiles::content.size()), FakeSongFiles::content);
}

TEST_F(PluginTest, ChunkBlockIsFreedOnTheNextCallAndAtDeletion)
{
    // The leak checker of the sanitizer build sees a block that is never freed.
    TesselPlugin& p = make();
    for (int i = 0; i < 3; ++i) {
        FakeSongFiles::content.assign(static_cast<size_t>(1000 * (i + 1)), static_cast<char>('a' + i));
        void* data = nullptr;
        ASSERT_EQ(p.getChunk(&data), 1000 * (i + 1));
        EXPECT_EQ(static_cast<char*>(data)[999], 'a' + i);
    }
}

TEST_F(PluginTest, SetChunkRefusesEmptyDataAndTakesPresetsAsTheSong)
{
    TesselPlugin& p = make();
    const int& songsFromHost = static_cast<PlainEditor*>(p.pluginEditor())->songsFromHost;
    char block[8] = "PK";
    EXPECT_EQ(p.setChunk(nullptr, 8), 0);
    EXPECT_EQ(songsFromHost, 1);
    EXPECT_EQ(p.setChunk(block, 0), 0);
    EXPECT_EQ(p.setChunk(block, -4), 0);
    EXPECT_TRUE(FakeSongFiles::loadedFrom.empty());
    EXPECT_EQ(p.setChunk(block, 8, true), 2);
    EXPECT_EQ(songsFromHost, 4);
    EXPECT_EQ(FakeSongFiles::loadedFrom.size(), 1u);

    void* data = nullptr;
    EXPECT_EQ(p.getChunk(&data, true), static_cast<VstInt32>(FakeSongFiles::content.size()));
    EXPECT_EQ(platform::statusText(), "Saving to host... completed.");
    EXPECT_EQ(FakeSongFiles::savedTo.size(), 1u);
}

TEST_F(PluginTest, RestoredSongHasNoFileName)
{
    TesselPlugin& p = make();
    p.getEngine().song.songPath = "/home/user/tune.zip";
    char block[] = "PK restored";
    ASSERT_EQ(p.setChunk(block, sizeof block), 2);
    EXPECT_TRUE(p.getEngine().song.songPath.empty());
    EXPECT_EQ(platform::statusText(), "Loading from host... completed.");

    // A failed load that named the song after the temporary file leaves it unnamed.
    for (int nothingLoaded : {0, 1}) {
        FakeSongFiles::loadResult = nothingLoaded;
        p.getEngine().song.songPath = "/home/user/tune.zip";
        EXPECT_EQ(p.setChunk(block, sizeof block), 0);
        EXPECT_EQ(p.getEngine().song.songPath, "");
        EXPECT_EQ(platform::statusText(), "Loading from host... failed. The host's song is kept as it came.");
    }
    // One that failed before touching the song keeps its name.
    FakeSongFiles::remove();
    p.getEngine().song.songPath = "/home/user/tune.zip";
    EXPECT_EQ(p.setChunk(block, sizeof block), 0);
    EXPECT_EQ(p.getEngine().song.songPath, "/home/user/tune.zip");
}

} // namespace

// A chunk file from a folder held in memory (the shared memory folder, where
// a full disk sends it) cannot be renamed onto the disk: it is copied there
// whole, and only then takes the older copy's place.
TEST(HeldChunkOnDisk, AFileFromAMemoryFolderIsCopiedWholeBeforeItReplacesTheOlderCopy)
{
    char pattern[] = "/dev/shm/qb-held-XXXXXX";
    struct stat memory {};
    struct stat disk {};
    if (!mkdtemp(pattern) || stat(pattern, &memory) != 0 || stat(platform::heldSongsFolder().c_str(), &disk) != 0 ||
        memory.st_dev == disk.st_dev)
        GTEST_SKIP() << "no memory folder on a file system of its own";
    const std::string folder = pattern;
    const auto written = [&](const char* name, const std::string& bytes) {
        const std::string path = folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    };
    const auto readBack = [](const TesselHeldChunk& held) {
        long size = 0;
        void* block = held.read(size);
        const std::string bytes = block ? std::string(static_cast<char*>(block), static_cast<size_t>(size)) : "";
        freeChunkBlock(block, static_cast<size_t>(size));
        return bytes;
    };
    {
        TesselHeldChunk held;
        held.keepWhole(written("first", "PK first"));
        EXPECT_EQ(readBack(held), "PK first");
        EXPECT_EQ(folderOf(held.path()), platform::heldSongsFolder());
        held.keepWhole(written("second", "PK second"));
        EXPECT_EQ(readBack(held), "PK second");
        held.holdRefused(written("refused", "PK refused"), nullptr, 0, "");
        EXPECT_EQ(readBack(held), "PK refused");
        EXPECT_EQ(held.refusal().number, 1u);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

