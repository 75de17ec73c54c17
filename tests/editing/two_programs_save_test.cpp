// Two programs saving songs into one folder with the editor's own save (what
// Ctrl+S runs), as two Hosts, or a Host and a DAW, do: each a child process
// of the test with an engine and a song of its own, marked by its tempo and
// its sample's audio. Files of their own never take the other's song; one
// file saved by both in turns is, whenever a reader looks, one whole save;
// both killed in the middle of their saves leave the old file or a new one,
// whole, and a start then removes what they left beside it, while what a
// running save keeps there stays.
#include "editing/song_editing.h"
#include "editing/song_file_edits.h"
#include "engine/engine.h"
#include "model/audio_files/memory_file.h"
#include "model/scratch_folder.h"
#include "model/song/leftover_save_folders.h"
#include "model/song/temporaries_folder.h"
#include "model/zip/zip_archive.h"
#include "support/outside_tools.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <sched.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFrames = 150000;
constexpr double kTempoX = 101.0;
constexpr double kTempoY = 202.0;

// Noise a deflater can hardly shrink, different for each tempo.
float audioOf(double tempo, int frame)
{
    uint32_t x = static_cast<uint32_t>(frame) * 2654435761u + static_cast<uint32_t>(tempo) * 40503u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(static_cast<int16_t>(x & 0xFFFF));
}

// A pipe whose writing end, closed, starts every child waiting on it at once.
struct StartLine {
    StartLine()
    {
        if (pipe(ends) != 0)
            ends[0] = ends[1] = -1;
    }
    ~StartLine()
    {
        go();
        if (ends[0] >= 0)
            close(ends[0]);
    }
    void go()
    {
        if (ends[1] >= 0)
            close(ends[1]);
        ends[1] = -1;
    }
    int ends[2];
};

// A child process saving, and how it ended.
struct Saver {
    pid_t pid = -1;
    bool ended = false;
    int status = 0;
};

// A child process: an engine of its own whose song has this tempo and
// audio, saved to each path in turn `rounds` times (without end for 0)
// once the start is given. Its exit status counts the saves that failed.
Saver startSaving(const std::vector<std::string>& paths, double tempo, int rounds, const StartLine& start)
{
    const pid_t child = fork();
    if (child != 0)
        return {child};
    close(start.ends[1]);
    auto engine = std::make_unique<TesselEngine>();
    TesselSongEditing editing(*engine);
    TesselModule& song = engine->song;
    song.tempo = tempo;
    TesselSample& sample = song.samples[0];
    sample.setName("Noise");
    sample.bits = 16;
    sample.channels = 1;
    sample.fileRate = sample.speed = 44100;
    sample.length = kFrames;
    if (!engine->usable() || !sample.audio.allocate(1, kFrames + 8))
        _exit(100);
    for (int f = 0; f < kFrames; ++f)
        sample.audio.buffers[0][f] = audioOf(tempo, f);
    sample.audio.holdFrom(kFrames - 1);
    char go = 0;
    if (read(start.ends[0], &go, 1) < 0)
        _exit(101);
    int failed = 0;
    for (int round = 0; rounds == 0 || round < rounds; ++round)
        for (const std::string& path : paths) {
            std::string saved = path;
            failed += saveSong(editing, saved) ? 0 : 1;
        }
    _exit(failed > 99 ? 99 : failed);
}

bool stillSaving(Saver& saver)
{
    if (!saver.ended && waitpid(saver.pid, &saver.status, WNOHANG) == saver.pid)
        saver.ended = true;
    return !saver.ended;
}

// Failed saves of a child, once it ended (-1 when it was killed or broke).
int failedSaves(Saver& saver)
{
    if (!saver.ended && waitpid(saver.pid, &saver.status, 0) == saver.pid)
        saver.ended = true;
    const bool exited = saver.ended && WIFEXITED(saver.status) && WEXITSTATUS(saver.status) < 100;
    return exited ? WEXITSTATUS(saver.status) : -1;
}

// What a reader finds in a song file: the zip tool's own test passes, every
// entry reads back with its checksum (the archive of earlier documents
// too), and the tempo and audio are those of one song; 0 for a torn file.
double wholeSongTempo(const std::string& path)
{
    const std::string test = "unzip -tqq '" + path + "' >/dev/null 2>&1";
    ZipArchive zip;
    if (std::system(test.c_str()) != 0 || !zip.open(path))
        return 0.0;
    std::string document;
    std::vector<float> audio;
    for (int32_t i = 0; i < zip.count(); ++i) {
        TesselMemoryFile entry;
        if (!zip.read(i, entry, uint64_t{1} << 30))
            return 0.0;
        const std::string name = zip.name(i);
        if (name == "Module.xml")
            document.assign(reinterpret_cast<const char*>(entry.data), entry.size);
        if (name == "Sample 000.wav" && entry.size >= 44 + 2 * kFrames)
            for (uint32_t at = 44; at < 44 + 2 * kFrames; at += 2)
                audio.push_back(static_cast<float>(static_cast<int16_t>(entry.data[at] | entry.data[at + 1] << 8)));
    }
    for (double tempo : {kTempoX, kTempoY}) {
        char mark[64];
        std::snprintf(mark, sizeof mark, "tempo=\"%f\"", tempo);
        bool same = document.find(mark) != std::string::npos && audio.size() == size_t{kFrames};
        for (int f = 0; f < kFrames && same; f += 997)
            same = audio[static_cast<size_t>(f)] == audioOf(tempo, f);
        if (same)
            return tempo;
    }
    return 0.0;
}

// A save's own folder beside `path`, made by a child process that is then
// killed (as a save is killed half-way) or, with `stay`, waits until `held`
// ends; its path, and the child's id in `pid`.
std::string saveFolderOfChild(const std::string& path, bool stay, pid_t& pid, StartLine& held)
{
    int told[2];
    if (pipe(told) != 0)
        return {};
    pid = fork();
    if (pid == 0) {
        close(told[0]);
        close(held.ends[1]);
        const auto* save = new TemporariesFolder(path);   // never removed
        if (FILE* f = std::fopen(save->file("~qrblzip.tmp").c_str(), "wb")) {
            std::fputs("PK", f);
            std::fclose(f);
        }
        const std::string name = save->file("");
        if (write(told[1], name.data(), name.size() - 1) < 0)
            _exit(1);
        close(told[1]);
        char go = 0;
        if (stay && read(held.ends[0], &go, 1) < 0)
            _exit(1);
        raise(SIGKILL);
    }
    close(told[1]);
    char name[4096];
    const ssize_t n = read(told[0], name, sizeof name);
    close(told[0]);
    if (!stay)
        waitpid(pid, nullptr, 0);
    return n > 0 ? std::string(name, static_cast<size_t>(n)) : std::string();
}

// The record with one line's value replaced.
std::string withLine(const std::string& record, const std::string& key, const std::string& value)
{
    const size_t at = record.find(key + " ");
    if (at == std::string::npos)
        return record;
    const size_t end = record.find('\n', at);
    return record.substr(0, at) + key + " " + value + record.substr(end);
}

// Last changed two days ago.
void age(const std::string& path)
{
    const timeval then[2] = {{time(nullptr) - 2 * 24 * 3600, 0}, {time(nullptr) - 2 * 24 * 3600, 0}};
    utimes(path.c_str(), then);
}

class TwoProgramsSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(outside_tools::have({"unzip"}));
        // The programs' notes go to a private temporary folder of the test's own.
        const char* before = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime_ = before ? before : "";
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1); }

    ScratchFolder runtime;
    ScratchFolder folder;

private:
    std::string savedRuntime_;
};

TEST_F(TwoProgramsSave, FilesOfTheirOwnNeverTakeTheOtherProgramsSong)
{
    const std::string x = folder.file("x.zip");
    const std::string y = folder.file("y.zip");
    int swapped = 0, torn = 0;
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        StartLine start;
        Saver first = startSaving({x}, kTempoX, 20, start);
        Saver second = startSaving({y}, kTempoY, 20, start);
        start.go();
        EXPECT_EQ(failedSaves(first), 0) << "round " << round;
        EXPECT_EQ(failedSaves(second), 0) << "round " << round;
        const double inX = wholeSongTempo(x);
        const double inY = wholeSongTempo(y);
        EXPECT_EQ(inX, kTempoX) << "round " << round;
        EXPECT_EQ(inY, kTempoY) << "round " << round;
        swapped += inX == kTempoY || inY == kTempoX;
        torn += inX == 0.0 || inY == 0.0;
    }
    std::printf("rounds where a file held the other program's song: %d of %d, where one was torn: %d\n", swapped,
                kRounds, torn);
    EXPECT_EQ(folder.namesStartingWith("~qrbl"), std::vector<std::string>{});
}

TEST_F(TwoProgramsSave, OneFileSavedByBothIsAlwaysOneWholeSave)
{
    const std::string path = folder.file("song.zip");
    StartLine start;
    Saver first = startSaving({path}, kTempoX, 80, start);
    Saver second = startSaving({path}, kTempoY, 80, start);
    start.go();
    // Snapshots as a reader takes them (the file opened, read whole) while
    // both save, and a start's cleaning now and then, which must leave the
    // running saves' own files alone.
    int snapshots = 0, torn = 0;
    for (int i = 0; (stillSaving(first) || stillSaving(second)) && i < 4000; ++i) {
        if (i % 8 == 7)
            removeAbandonedTemporaries(runtime.file("Quorbel"));
        const std::string bytes = readWholeFile(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        if (bytes.empty())
            continue;   // before the first save
        ++snapshots;
        torn += wholeSongTempo(runtime.write("snapshot.zip", bytes)) == 0.0;
    }
    std::printf("torn snapshots of the file both programs save: %d of %d\n", torn, snapshots);
    EXPECT_EQ(torn, 0);
    EXPECT_GE(snapshots, 10);
    EXPECT_EQ(failedSaves(first) + failedSaves(second), 0);
    EXPECT_NE(wholeSongTempo(path), 0.0);
}

TEST_F(TwoProgramsSave, BothKilledMidSaveLeaveAWholeFileAndAStartRemovesTheirLeftovers)
{
    const std::string path = folder.file("song.zip");
    {
        StartLine start;
        Saver first = startSaving({path}, kTempoX, 1, start);
        start.go();
        ASSERT_EQ(failedSaves(first), 0);
    }
    int tornAfterKill = 0;
    constexpr int kKills = 6;
    for (int kill = 0; kill < kKills; ++kill) {
        StartLine start;
        Saver first = startSaving({path}, kTempoX, 0, start);
        Saver second = startSaving({path}, kTempoY, 0, start);
        start.go();
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 97 * kill));
        ::kill(first.pid, SIGKILL);
        ::kill(second.pid, SIGKILL);
        EXPECT_EQ(failedSaves(first), -1);
        EXPECT_EQ(failedSaves(second), -1);
        const bool whole = wholeSongTempo(path) != 0.0;
        EXPECT_TRUE(whole) << "kill " << kill;
        tornAfterKill += !whole;
    }
    std::printf("kills that left the file torn: %d of %d\n", tornAfterKill, kKills);

    // A save running beside the leftovers keeps its own files.
    const TemporariesFolder running(path);
    const std::string kept = running.file("~qrblzip.tmp");
    folder.write(kept.substr(folder.path().size() + 1), "PK");
    removeAbandonedTemporaries(runtime.file("Quorbel"));
    const std::string runningFolder = kept.substr(folder.path().size() + 1, kept.rfind('/') - folder.path().size() - 1);
    EXPECT_EQ(folder.namesStartingWith("~qrbl"), std::vector<std::string>{runningFolder});
    EXPECT_EQ(readWholeFile(kept), "PK");
}

// A restart of the machine empties the folder of the notes, so no start finds
// the folders of saves killed before it. A save or a load of a song meets
// them beside it and removes those whose process has surely ended, once a
// day old; never a running save's, nor one whose maker cannot be known.
TEST_F(TwoProgramsSave, ASaveOrLoadRemovesOldFoldersOfEndedSavesOnly)
{
    const std::string path = folder.file("song.zip");
    StartLine held;
    pid_t killed = 0, running = 0;
    const std::string killedFolder = saveFolderOfChild(path, false, killed, held);
    const std::string runningFolder = saveFolderOfChild(path, true, running, held);
    ASSERT_FALSE(killedFolder.empty());
    ASSERT_FALSE(runningFolder.empty());
    const std::string record = readWholeFile(killedFolder + "/" + kSaveFolderOwnerName);
    ASSERT_NE(record.find("boot "), std::string::npos) << record;
    // The restart: the notes are gone.
    ASSERT_EQ(std::system(("rm -f '" + runtime.path() + "'/Quorbel/*.beside").c_str()), 0);

    const std::string gone = "~qrbl-" + std::to_string(killed) + "-";
    const std::string reused = "~qrbl-" + std::to_string(running) + "-";
    const auto fake = [&](const std::string& name, const std::string* owner) {
        EXPECT_EQ(mkdir(folder.file(name).c_str(), 0700), 0);
        folder.write(name + "/~qrblzip.tmp", "PK");
        if (owner)
            folder.write(name + "/" + kSaveFolderOwnerName, *owner);
        return folder.file(name);
    };
    const std::string otherMachine = withLine(record, "machine", "0123456789abcdef@elsewhere");
    const std::string otherSpace = withLine(record, "pids", "pid:[1]");
    const std::string earlierBoot = withLine(record, "boot", "00000000-1111-2222-3333-444444444444");
    const std::string otherStart = withLine(record, "start", "1");
    const std::vector<std::string> removed{killedFolder, fake(reused + "bOOt01", &earlierBoot),
                                           fake(reused + "sTArt1", &otherStart)};
    const std::vector<std::string> olderKept{runningFolder, fake(gone + "mAChn1", &otherMachine),
                                  fake(gone + "sPAce1", &otherSpace), fake(gone + "nOREc1", nullptr),
                                  fake(gone + "nOTEd1", &record)};
    const std::string noted = olderKept.back();
    folder.write("notes.txt", "~qrbl- is only the start of this name");
    mkdir(runtime.file("Quorbel").c_str(), 0700);
    runtime.write("Quorbel/Quorbel-" + std::to_string(killed) + "-aBcDeF.beside", noted);
    for (const auto* list : {&removed, &olderKept})
        for (const std::string& leftover : *list)
            age(leftover);
    std::vector<std::string> kept = olderKept;
    kept.push_back(fake(gone + "yOUng1", &record));   // changed a moment ago

    auto engine = std::make_unique<TesselEngine>();
    TesselSongEditing editing(*engine);
    std::string saved = path;
    ASSERT_TRUE(saveSong(editing, saved));
    const auto there = [](const std::string& leftover) {
        struct stat info {};
        return lstat(leftover.c_str(), &info) == 0;
    };
    for (const std::string& leftover : removed)
        EXPECT_FALSE(there(leftover)) << leftover;
    for (const std::string& leftover : kept)
        EXPECT_TRUE(there(leftover)) << leftover;
    EXPECT_EQ(readWholeFile(runningFolder + "/~qrblzip.tmp"), "PK");
    EXPECT_EQ(readWholeFile(folder.file("notes.txt")), "~qrbl- is only the start of this name");

    // A load of a song there meets them too.
    const std::string later = fake(gone + "lOAd01", &record);
    age(later);
    EXPECT_GE(loadSong(editing, path), 2);
    EXPECT_FALSE(there(later));
    for (const std::string& leftover : kept)
        EXPECT_TRUE(there(leftover)) << leftover;

    held.go();
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
}

// A save in a process-id namespace of its own (a sandboxed or contained
// program sharing the folders), whose process id names no process outside:
// a start outside, sweeping what ended processes left, leaves its folder
// and its note while it saves.
TEST_F(TwoProgramsSave, ASaveInAnotherPidNamespaceKeepsItsFolderThroughAStartOutside)
{
    const std::string path = folder.file("song.zip");
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    StartLine held;
    const pid_t outer = fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        close(told[0]);
        close(held.ends[1]);
        if (unshare(CLONE_NEWPID) != 0)
            _exit(3);
        // The namespace's first process stays while the save runs; the
        // processes that come and go first give the save an id that names
        // no process outside.
        const pid_t first = fork();
        if (first != 0)
            _exit(first > 0 && waitpid(first, nullptr, 0) == first ? 0 : 4);
        // /proc is still the outside's here: its entries are the ids that
        // run outside.
        for (pid_t last = 1; last < 300 || access(("/proc/" + std::to_string(last + 1)).c_str(), F_OK) == 0;) {
            last = fork();
            if (last == 0)
                _exit(0);
            if (last < 0 || waitpid(last, nullptr, 0) != last)
                _exit(6);
        }
        const pid_t saver = fork();
        if (saver == 0) {
            bool heard = false;
            {
                const TemporariesFolder save(path);
                const std::string name = std::to_string(getpid()) + " " + save.file("~qrblzip.tmp");
                if (FILE* f = std::fopen(save.file("~qrblzip.tmp").c_str(), "wb")) {
                    std::fputs("PK", f);
                    std::fclose(f);
                }
                heard = write(told[1], name.data(), name.size()) > 0;
                close(told[1]);
                char go = 0;
                heard = heard && read(held.ends[0], &go, 1) >= 0;
            }
            _exit(heard ? 0 : 1);
        }
        _exit(saver > 0 && waitpid(saver, nullptr, 0) == saver ? 0 : 5);
    }
    close(told[1]);
    char said[4096];
    const ssize_t n = read(told[0], said, sizeof said);
    close(told[0]);
    if (n <= 0) {
        int status = 0;
        waitpid(outer, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
            GTEST_SKIP() << "no process-id namespace can be made here";
        FAIL() << "the save in the other namespace did not start";
    }
    const std::string answer(said, static_cast<size_t>(n));
    const long inside = std::strtol(answer.c_str(), nullptr, 10);
    const std::string kept = answer.substr(answer.find(' ') + 1);
    ASSERT_NE(kill(static_cast<pid_t>(inside), 0), 0) << "the id the save has there runs here too";

    removeAbandonedTemporaries(runtime.file("Quorbel"));
    EXPECT_EQ(readWholeFile(kept), "PK") << "a start outside took the save's folder";
    EXPECT_EQ(folder.namesStartingWith("~qrbl").size(), 1u);

    held.go();
    int status = 0;
    ASSERT_EQ(waitpid(outer, &status, 0), outer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Once it ended, its folder went with it.
    EXPECT_EQ(folder.namesStartingWith("~qrbl"), std::vector<std::string>{});
}

} // namespace
