// The Host program itself, run as a child process with the test synth. This
// machine's audio devices may be missing: then it must say so and run silent.
// Where a test needs a sound card it brings one: a JACK dummy server.

#include "engine/engine.h"
#include "host/audio/wav_file.h"
#include "host_process.h"
#include "model/file_kind.h"
#include "model/scratch_folder.h"
#include "model/song/temporaries_folder.h"
#include "platform/system/folders.h"
#include "support/command_output.h"
#include "support/jack_dummy_server.h"
#include "support/outside_tools.h"
#include "test_synth.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ProgramRun {
    int status = -1;   // exit status, or -1 when it did not exit normally
    std::string output;
};

const char kReady[] = "HOST> Playing; press Ctrl+C to quit.\n";

// Runs Host without a display; sends SIGINT once it reports that it plays
// when `interrupt` is set. Gives up (killing it) after a minute.
ProgramRun runHost(std::vector<std::string> args, bool interrupt, rlim_t fileSizeLimit = 0,
                   std::vector<std::pair<std::string, std::string>> env = {})
{
    env.emplace_back("DISPLAY", "");
    hosttest::HostProcess host(std::move(args), env, fileSizeLimit);
    if (interrupt && host.waitFor(kReady))
        host.signal(SIGINT);
    ProgramRun run;
    run.status = host.wait();
    run.output = host.output();
    return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(HostProgram, PlaysUntilInterruptedAndShutsDownInOrder)
{
    const ProgramRun run = runHost({"--plugin", QB_TEST_SYNTH}, true);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "HOST> Init sequence...\n")) << run.output;
    // Without a sound card: said once, and the program carries on silent.
    EXPECT_TRUE(contains(run.output, "HOST> No audio device could be opened; running silent.\n") ||
                contains(run.output, "Driver: ["))
        << run.output;
    EXPECT_TRUE(contains(run.output, kReady));
    EXPECT_TRUE(contains(run.output, "HOST> Shutting down...\n"));
    // ALSA's complaints about the devices its configuration names and the
    // machine lacks are the Host's log's, told in one line at most.
    EXPECT_FALSE(contains(run.output, "ALSA lib ")) << run.output;
    const size_t told = run.output.find("HOST> ALSA: ");
    EXPECT_TRUE(told == std::string::npos || run.output.find("HOST> ALSA: ", told + 1) == std::string::npos)
        << run.output;

    // With one, the settings are written at exit.
    ASSERT_TRUE(outside_tools::have({"jackd"}));
    JackDummyServer sound(2, 44100);
    ASSERT_TRUE(sound.ready());
    const ProgramRun played = runHost({"--plugin", QB_TEST_SYNTH}, true, 0, {sound.environment()});
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_TRUE(contains(played.output, "Driver: [JACK Audio Connection Kit] system @ 44100 Hz")) << played.output;
    EXPECT_TRUE(platform::fileExists(platform::joinPath(platform::settingsFolder(), "Host.ini")));
}

// A sound server stopped under the Host: it says so and plays on silent, and
// Ctrl+C or a termination request still ends it in order (its stop of the
// stream, which waits on the server, gives up instead of hanging).
TEST(HostProgram, QuitsAfterItsSoundServerStopped)
{
    ASSERT_TRUE(outside_tools::have({"jackd"}));
    for (const int request : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(request == SIGINT ? "Ctrl+C" : "termination request");
        JackDummyServer sound(2, 44100);
        ASSERT_TRUE(sound.ready());
        hosttest::HostProcess host({"--plugin", QB_TEST_SYNTH}, {{"DISPLAY", ""}, sound.environment()});
        ASSERT_TRUE(host.waitFor(kReady)) << host.output();
        ASSERT_TRUE(contains(host.output(), "Driver: [JACK Audio Connection Kit] system")) << host.output();
        sound.stop();
        EXPECT_TRUE(host.waitFor("HOST> The audio device went away: Quorbel plays silent.\n")) << host.output();
        EXPECT_TRUE(host.running());
        host.signal(request);
        // Without its server the stop of the stream never returns: before,
        // the Host waited there for ten minutes.
        EXPECT_EQ(host.wait(30), 0) << host.output();
        EXPECT_TRUE(contains(host.output(), "HOST> Shutting down...\n")) << host.output();
    }
}

TEST(HostProgram, MissingPlugInExitsWithoutOpeningAStream)
{
    const ProgramRun run = runHost({"--plugin", "/nonexistent/Quorbel.so"}, false);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "Failed to load VST Plugin library!\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "/nonexistent/Quorbel.so")) << run.output;
    EXPECT_FALSE(contains(run.output, "Driver: ["));
    EXPECT_FALSE(contains(run.output, "No audio device"));
    EXPECT_FALSE(contains(run.output, kReady));
}

// The export says what it does, not that it plays; a target that is a
// symbolic link is written through, the link kept.
TEST(HostProgram, ExportsTheSongAndEnds)
{
    ScratchFolder folder;
    const std::string path = folder.file("program-export.wav");
    ASSERT_TRUE(platform::makeFolders(folder.file("renders")));
    folder.write("renders/take.wav", "an earlier take");
    ASSERT_EQ(symlink("renders/take.wav", path.c_str()), 0);
    const ProgramRun run = runHost({"--plugin", QB_TEST_SYNTH, "--export", path}, false);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "HOST> Exporting to " + path + "...\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "HOST> Export complete [0:00.232] in ")) << run.output;
    EXPECT_FALSE(contains(run.output, "Playing")) << run.output;
    // A render opens no sound device: the sound system is left alone.
    EXPECT_FALSE(contains(run.output, "running silent")) << run.output;
    struct stat link {};
    ASSERT_EQ(lstat(path.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    std::ifstream in(folder.file("renders/take.wav"), std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<size_t>(in.tellg()), host::kWavHeaderSize + 10240 * 8);
    EXPECT_EQ(folder.namesStartingWith("~qrbl"), std::vector<std::string>{});
    const auto beside = std::filesystem::directory_iterator(folder.file("renders"));
    EXPECT_EQ(std::distance(begin(beside), end(beside)), 1);   // the save's own folder is gone
}

// A song file named after the target goes to the plug-in as its chunk, as a
// host restores a project, and is what is rendered; one the plug-in cannot
// play is refused with Play Song's words, one that is no song file of its
// own with the Host's, and neither leaves a file.
TEST(HostProgram, ExportsTheSongFileItIsGiven)
{
    ScratchFolder folder;
    const std::string path = folder.file("song.wav");
    const char* data = std::getenv("QB_TEST_DATA");
    ASSERT_NE(data, nullptr);
    ProgramRun run =
        runHost({"--plugin", QB_PLUGIN_LIBRARY, "--export", path, platform::joinPath(data, "plugin/tune.zip")}, false);
    EXPECT_EQ(run.status, 0) << run.output;
    // 33 rows of 1/8 s, the last on the end of the order list, in whole blocks.
    EXPECT_TRUE(contains(run.output, "HOST> Export complete [0:04.133] in ")) << run.output;
    std::ifstream in(path, std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(wav.size(), host::kWavHeaderSize + 182272u * 8u);
    EXPECT_NE(wav.find_first_not_of('\0', host::kWavHeaderSize), std::string::npos) << "silence";

    std::string emptySong = folder.file("empty.zip");
    {
        TesselEngine engine;
        engine.newSong();
        ASSERT_TRUE(engine.saveModule(emptySong));
    }
    const std::string refusedPath = folder.file("refused.wav");
    run = runHost({"--plugin", QB_PLUGIN_LIBRARY, "--export", refusedPath, emptySong}, false);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "Can't playback song: no order list defined")) << run.output;
    EXPECT_FALSE(platform::fileExists(refusedPath));

    const std::string other = "/usr/share/games/njam/data/ritam.s3m";
    ASSERT_TRUE(platform::fileExists(other)) << other << ": scripts/install-packages.sh installs it";
    run = runHost({"--plugin", QB_PLUGIN_LIBRARY, "--export", refusedPath, other}, false);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "Host: the plug-in could not open " + other)) << run.output;
    EXPECT_FALSE(contains(run.output, "Export complete")) << run.output;
    EXPECT_FALSE(platform::fileExists(refusedPath));

    // A song file of its own, cut short: the line says it is damaged, not
    // that it is of another kind.
    std::ifstream song(emptySong, std::ios::binary);
    std::string cut((std::istreambuf_iterator<char>(song)), std::istreambuf_iterator<char>());
    cut.resize(cut.size() / 2);
    const std::string damaged = folder.write("damaged.zip", cut);
    run = runHost({"--plugin", QB_PLUGIN_LIBRARY, "--export", refusedPath, damaged}, false);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "Host: the plug-in could not open " + damaged +
                                         " (a damaged zip: its directory cannot be read); nothing exported."))
        << run.output;
    EXPECT_FALSE(platform::fileExists(refusedPath));
}

// A disk that fills up (here a file-size limit, and the device that is always
// full) cuts the file short: no success is claimed and no stub is left.
TEST(HostProgram, AnExportThatCannotBeWrittenWholeFailsAndLeavesNoFile)
{
    const std::string path = platform::joinPath(platform::temporaryFolder(), "program-short-export.wav");
    ProgramRun run = runHost({"--plugin", QB_TEST_SYNTH, "--export", path}, false, 50000);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "Host: Export failed: File too large. (" + path + ")\n")) << run.output;
    EXPECT_FALSE(contains(run.output, "Export complete")) << run.output;
    EXPECT_FALSE(platform::fileExists(path));

    struct stat device {};
    if (stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode)) {
        run = runHost({"--plugin", QB_TEST_SYNTH, "--export", "/dev/full"}, false);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(contains(run.output, "Host: Export failed: No space left on device. (/dev/full)\n")) << run.output;
        EXPECT_EQ(stat("/dev/full", &device), 0);   // no plain file: it stays
        EXPECT_TRUE(S_ISCHR(device.st_mode));
    }

    run = runHost({"--plugin", QB_TEST_SYNTH, "--export", "/nonexistent/folder/out.wav"}, false);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "Host: Export failed: No such file or directory.")) << run.output;

    // A link another user (nobody) left in a folder anyone may write, sticky
    // as /tmp is, leading to a file of ours and to a device: neither is
    // written, and the line says why.
    if (geteuid() == 0) {
        ScratchFolder scratch;
        const std::string shared = scratch.file("shared");
        ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        const std::string ours = scratch.write("ours.txt", "our own words");
        for (const std::string& target : {ours, std::string("/dev/null")}) {
            const std::string planted = shared + "/export.wav";
            std::remove(planted.c_str());
            ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
            ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);
            run = runHost({"--plugin", QB_TEST_SYNTH, "--export", planted}, false);
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_TRUE(contains(run.output, "Host: Export failed: a link there is another user's, in a shared folder."))
                << run.output;
        }
        EXPECT_EQ(readWholeFile(ours), "our own words");
    }
}

namespace {

// The id of a process that has ended, having run `body` (killed, as it were:
// no destructor runs).
template <typename Body>
pid_t endedProcess(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

pid_t endedProcess()
{
    return endedProcess([] {});
}

// While it lives, this process's private temporary folder is the one below `runtime`.
class RuntimeFolder {
public:
    explicit RuntimeFolder(const std::string& runtime)
    {
        const char* before = std::getenv("XDG_RUNTIME_DIR");
        saved_ = before ? before : "";
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~RuntimeFolder() { setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1); }

private:
    std::string saved_;
};

} // namespace

// Two copies of the program with the real plug-in and one private temporary
// folder, the second exporting and ending while the first plays: each keeps
// its usage log of its own, and the one that ends removes only its own. A
// start removes what copies that have ended left there (a crash's files, which
// wait for its report, excepted) and beside the songs they were saving, never
// a running process's files.
TEST(HostProgram, CopiesKeepTheirOwnFilesAndAStartClearsWhatEndedOnesLeft)
{
    ScratchFolder runtime;
    const std::string folder = runtime.file("Quorbel");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const auto put = [&](const std::string& name) {
        if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
            std::fputs("left", f);
            std::fclose(f);
        }
    };
    const auto there = [&](const std::string& name) {
        struct stat info {};
        return lstat((folder + "/" + name).c_str(), &info) == 0;
    };
    const std::string gone = std::to_string(endedProcess());
    const std::string crashed = std::to_string(endedProcess());
    const std::string running = std::to_string(getpid());
    // Files, then folders (with what they hold), of an ended copy...
    const std::vector<std::string> leftFiles{"Quorbel-" + gone + ".ttf", "Quorbel-" + gone + ".chm",
                                             "~qrblchm-" + gone + ".tmp", "Quorbel-" + gone + ".log",
                                             "~qrbl-" + gone + "-x1Y2z3"};
    const std::vector<std::string> leftFolders{"chunk-" + gone + "-a1B2c3", "qrbl-" + gone + "-d4E5f6"};
    // ...a crash waiting for its report, a running process's own, and others.
    const std::vector<std::string> keptFiles{"Quorbel-" + crashed + ".err", "Quorbel-" + crashed + ".dmp",
                                             "Quorbel-" + crashed + ".log", "Quorbel-" + running + ".ttf",
                                             "Quorbel-" + running + ".log", "Quorbel-crash.log", "notes.txt"};
    const std::string keptFolder = "chunk-" + running + "-g7H8i9";
    for (const std::string& name : leftFolders) {
        mkdir((folder + "/" + name).c_str(), 0700);
        put(name + "/~qrbldmp.zip");
    }
    mkdir((folder + "/" + keptFolder).c_str(), 0700);
    for (const auto* names : {&leftFiles, &keptFiles})
        for (const std::string& name : *names)
            put(name);
    std::vector<std::string> left = leftFiles, kept = keptFiles;
    left.insert(left.end(), leftFolders.begin(), leftFolders.end());
    kept.push_back(keptFolder);

    // Two saves beside one song, each in its own folder: one killed half-way
    // and one running; and a save of a version that gave every save the
    // same names, killed half-way beside another song.
    ScratchFolder songs, olderSave;
    std::unique_ptr<TemporariesFolder> runningSave;
    std::string killedFolder;
    const auto writeIn = [](const std::string& path, const char* bytes) {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fputs(bytes, f);
            std::fclose(f);
        }
    };
    {
        const RuntimeFolder ours(runtime.path());
        const pid_t killed = endedProcess([&] {
            const auto* save = new TemporariesFolder(songs.file("song.zip"));   // never removed
            writeIn(save->file("~qrblxml.tmp"), "<module");
            writeIn(save->file("~qrblzip.tmp"), "PK");
        });
        for (const std::string& name : songs.namesStartingWith("~qrbl-" + std::to_string(killed) + "-"))
            killedFolder = songs.file(name);
        runningSave = std::make_unique<TemporariesFolder>(songs.file("song.zip"));
        writeIn(runningSave->file("~qrblzip.tmp"), "PK");
    }
    ASSERT_TRUE(platform::fileExists(killedFolder + "/~qrblzip.tmp")) << killedFolder;
    songs.write("song.zip", "the song");
    olderSave.write("~qrblzip.tmp", "PK");
    writeIn(folder + "/Quorbel-" + gone + "-j1K2l3.beside", olderSave.path().c_str());

    const std::vector<std::pair<std::string, std::string>> env{{"DISPLAY", ""}, {"XDG_RUNTIME_DIR", runtime.path()}};
    hosttest::HostProcess first({"--plugin", QB_PLUGIN_LIBRARY}, env);
    ASSERT_TRUE(first.waitFor(kReady)) << first.output();
    for (const std::string& name : left)
        EXPECT_FALSE(there(name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(there(name)) << name;
    const std::string firstLog = "Quorbel-" + std::to_string(first.pid()) + ".log";
    EXPECT_TRUE(there(firstLog));
    struct stat info {};
    EXPECT_NE(lstat(killedFolder.c_str(), &info), 0) << killedFolder;
    EXPECT_FALSE(platform::fileExists(olderSave.file("~qrblzip.tmp")));
    EXPECT_FALSE(there("Quorbel-" + gone + "-j1K2l3.beside"));
    EXPECT_EQ(readWholeFile(songs.file("song.zip")), "the song");
    EXPECT_TRUE(platform::fileExists(runningSave->file("~qrblzip.tmp")));

    hosttest::HostProcess second({"--plugin", QB_PLUGIN_LIBRARY, "--export", runtime.file("second.wav")}, env);
    const pid_t secondPid = second.pid();
    EXPECT_EQ(second.wait(), 0) << second.output();
    EXPECT_TRUE(platform::fileExists(runtime.file("second.wav")));
    EXPECT_FALSE(there("Quorbel-" + std::to_string(secondPid) + ".log"));
    ASSERT_TRUE(first.running());
    EXPECT_TRUE(there(firstLog)) << "the second copy removed the first's log";
    EXPECT_EQ(readWholeFile(folder + "/" + firstLog).substr(0, 1), "v");   // its start header, not cut anew

    first.signal(SIGINT);
    EXPECT_EQ(first.wait(), 0) << first.output();
    EXPECT_FALSE(there(firstLog));
    for (const std::string& name : kept)
        EXPECT_TRUE(there(name)) << name;
    EXPECT_TRUE(platform::fileExists(runningSave->file("~qrblzip.tmp")));
}

TEST(HostProgram, RejectsUnknownArguments)
{
    const ProgramRun run = runHost({"--bogus"}, false);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.output, "usage: Host"));
}

// The functions a program or archive defines, by their link names.
std::set<std::string> definedFunctions(const std::string& file)
{
    std::set<std::string> names;
    FILE* nm = popen(("nm --defined-only -g --format=posix '" + file + "' 2>/dev/null").c_str(), "r");
    if (!nm)
        return names;
    char line[4096];
    while (std::fgets(line, sizeof line, nm)) {
        std::istringstream fields(line);
        std::string name, type;
        if (fields >> name >> type && type == "T")
            names.insert(name);
    }
    pclose(nm);
    return names;
}

TEST(HostProgram, LinksNoneOfThePlugInsCode)
{
    ASSERT_TRUE(outside_tools::have({"nm"}));
    const std::set<std::string> host = definedFunctions(QB_HOST_PROGRAM);
    ASSERT_FALSE(host.empty());
    std::vector<std::string> shared;
    for (const char* archive :
         {QB_PLUGIN_ARCHIVE, QB_ENGINE_ARCHIVE, QB_SERVICES_ARCHIVE, QB_SHELL_ARCHIVE, QB_PAGEKIT_ARCHIVE})
        for (const std::string& name : definedFunctions(archive))
            if (host.count(name))
                shared.push_back(name);
    EXPECT_TRUE(shared.empty()) << shared.size() << " functions of the plug-in in Host, " << shared.front();
}

// With no settings file the song is heard at once: bus 0 on the device's
// first two channels (both on the one of a mono device). A file that exists
// keeps its routes, none included; a first run without any device leaves
// no file, so that the next run, with one, is heard.
TEST(HostProgram, AFirstRunPlaysBusZeroOnTheDevicesFirstChannels)
{
    ASSERT_TRUE(outside_tools::have({"jackd"}));
    char name[] = "/tmp/qb-first-run-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    const std::string settings = folder + "/Quorbel/Host.ini";
    const auto run = [&](const std::string& jackServer) {
        const ProgramRun done = runHost({"--plugin", QB_TEST_SYNTH}, true, 0,
                                        {{"XDG_CONFIG_HOME", folder}, {"JACK_DEFAULT_SERVER", jackServer}});
        EXPECT_EQ(done.status, 0) << done.output;
        return done.output;
    };
    const std::string head = "<driver api=\"JACK Audio Connection Kit\" device=\"system\" latency=\"100\" "
                             "samplerate=\"44100\" volume=\"1.000000\">\n";
    for (const auto& [channels, right] : {std::pair{2, "system 2"}, std::pair{1, "system 1"}}) {
        JackDummyServer sound(channels, 44100);
        ASSERT_TRUE(sound.ready());
        std::remove(settings.c_str());
        EXPECT_TRUE(contains(run(sound.environment().second), "Driver: [JACK Audio Connection Kit] system"));
        EXPECT_EQ(readWholeFile(settings), head + " <channel index=\"0\" output=\"system 1\"/>\n"
                                                 " <channel index=\"1\" output=\"" + right + "\"/>\n</driver>\n")
            << channels << " channels";
    }

    JackDummyServer sound(2, 44100);
    ASSERT_TRUE(sound.ready());
    {
        std::ofstream(settings) << head << "</driver>\n";
    }
    run(sound.environment().second);
    EXPECT_EQ(readWholeFile(settings), head + "</driver>\n");

    std::remove(settings.c_str());
    EXPECT_TRUE(contains(run("qbtest-no-such-server"), "running silent"));
    EXPECT_FALSE(platform::fileExists(settings));
    std::system(("rm -rf '" + folder + "'").c_str());
}

namespace {


} // namespace

// A sound server runs at a rate of its own, most often 48000 Hz, and takes
// no other. The Host plays there at once, whatever rate it kept (44100 Hz
// on a first run): its ports are on the server, connected, and carry the
// plug-in's signal; the rate that played is kept, and the user is told only
// when a rate kept could not be had.
TEST(HostProgram, PlaysAtTheRateTheSoundServerRunsAtAndKeepsIt)
{
    ASSERT_TRUE(outside_tools::have({"jackd", "jack_lsp", "jack_rec", "sox"}));
    char name[] = "/tmp/qb-server-rate-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    const std::string settings = folder + "/Quorbel/Host.ini";
    ASSERT_TRUE(platform::makeFolders(folder + "/Quorbel"));
    for (const int rate : {48000, 44100})
        for (const int kept : {0, rate == 48000 ? 44100 : 48000}) {
            SCOPED_TRACE("server at " + std::to_string(rate) + " Hz, kept " + std::to_string(kept));
            std::remove(settings.c_str());
            if (kept)
                std::ofstream(settings) << "<driver api=\"JACK Audio Connection Kit\" device=\"system\" latency=\"100\" "
                                        << "samplerate=\"" << kept << "\" volume=\"1.000000\">\n"
                                        << " <channel index=\"0\" output=\"system 1\"/>\n"
                                        << " <channel index=\"1\" output=\"system 2\"/>\n</driver>\n";
            JackDummyServer sound(2, rate);
            ASSERT_TRUE(sound.ready());
            const std::string server = sound.environment().second;
            hosttest::HostProcess host({"--plugin", QB_TEST_SYNTH},
                                       {{"DISPLAY", ""}, {"XDG_CONFIG_HOME", folder}, {"JACK_DEFAULT_SERVER", server}});
            ASSERT_TRUE(host.waitFor(kReady)) << host.output();
            const std::string env = "JACK_DEFAULT_SERVER=" + server + " ";
            const std::string ports = commandOutput(env + "jack_lsp -c 2>/dev/null");
            EXPECT_TRUE(contains(ports, "Quorbel Host:out_0\n   system:playback_1\n")) << ports;
            EXPECT_TRUE(contains(ports, "Quorbel Host:out_1\n   system:playback_2\n")) << ports;
            const std::string recording = folder + "/heard.wav";
            std::system((env + "jack_rec -f '" + recording + "' -d 1 'Quorbel Host:out_0' 'Quorbel Host:out_1' "
                               ">/dev/null 2>&1").c_str());
            const std::string level = commandOutput("sox '" + recording + "' -n stat 2>&1");
            const size_t at = level.find("Maximum amplitude:");
            ASSERT_NE(at, std::string::npos) << level;
            EXPECT_GT(std::stod(level.substr(at + 18)), 0.1) << level;   // the synth's signal, 0.25 at most

            host.signal(SIGINT);
            EXPECT_EQ(host.wait(), 0);
            const std::string said = "HOST> Quorbel plays at " + std::to_string(rate) +
                                     " Hz: the device does not take " + std::to_string(kept ? kept : 44100) + " Hz.\n";
            EXPECT_EQ(contains(host.output(), said), rate == 48000 || kept != 0) << host.output();
            EXPECT_FALSE(contains(host.output(), "running silent")) << host.output();
            EXPECT_TRUE(contains(host.output(), "Driver: [JACK Audio Connection Kit] system @ " +
                                                    std::to_string(rate) + " Hz")) << host.output();
            EXPECT_TRUE(contains(readWholeFile(settings), "samplerate=\"" + std::to_string(rate) + "\""));
        }
    std::system(("rm -rf '" + folder + "'").c_str());
}

// An export over an earlier file that fails (a full disk, a file-size
// limit) or is killed half way leaves that file byte for byte as it was;
// what a killed one left beside it goes at the next start.
TEST(HostProgram, AFailedOrKilledExportLeavesTheEarlierFileAsItWas)
{
    ScratchFolder scratch;
    std::string earlier(600000, '\0');
    for (size_t i = 0; i < earlier.size(); ++i)
        earlier[i] = static_cast<char>(i * 7919 % 251);
    // What an export writes lies in a folder of its own beside the target.
    const auto leftoverIn = [](const std::string& folder) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("~qrbl", 0) == 0)
                return (entry.path() / kExportTemporaryName).string();
        return std::string();
    };
    const auto exportOver = [&](const std::string& folder, const char* songFrames, rlim_t limit) {
        const std::string target = folder + "/song.wav";
        std::ofstream(target, std::ios::binary) << earlier;
        const ProgramRun run = runHost({"--plugin", QB_TEST_SYNTH, "--export", target}, false, limit,
                                       {{testsynth::kSongFramesVariable, songFrames}});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(readWholeFile(target) == earlier) << run.output;
        EXPECT_EQ(leftoverIn(folder), "");
        return run.output;
    };
    EXPECT_TRUE(contains(exportOver(scratch.path(), "200000", 400000), "Export failed: File too large."));

    // A disk of 1 MiB that the earlier file fills more than half (a mount
    // needs the administrator; elsewhere the file-size limit above stands for it).
    const std::string disk = scratch.file("disk");
    ASSERT_TRUE(platform::makeFolders(disk));
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") == 0) {
        EXPECT_TRUE(contains(exportOver(disk, "200000", 0), "Export failed: No space left on device."));
        umount(disk.c_str());
    }

    // Killed while it writes a song of an hour: the earlier file stays, and
    // the next start removes the part written.
    const std::string target = scratch.file("song.wav");
    std::ofstream(target, std::ios::binary) << earlier;
    std::string leftover;
    {
        hosttest::HostProcess host({"--plugin", QB_TEST_SYNTH, "--export", target},
                                   {{"DISPLAY", ""}, {testsynth::kSongFramesVariable, "158760000"}});
        EXPECT_TRUE(hosttest::eventually([&] {
            struct stat info {};
            leftover = leftoverIn(scratch.path());
            return stat(leftover.c_str(), &info) == 0 && info.st_size > 4000000;
        }));
        host.signal(SIGKILL);
        host.wait();
    }
    EXPECT_TRUE(readWholeFile(target) == earlier);
    EXPECT_TRUE(platform::fileExists(leftover));
    const ProgramRun next = runHost({"--plugin", QB_TEST_SYNTH, "--export", scratch.file("other.wav")}, false);
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_FALSE(platform::fileExists(leftover));
    EXPECT_EQ(leftoverIn(scratch.path()), "");
    EXPECT_TRUE(readWholeFile(target) == earlier);
}
