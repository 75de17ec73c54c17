// Every instance's kept chunk is its own: a second instance a host gets as
// an inert record, an instance from a copy of the library file, and an
// instance in another process-id namespace sharing the folders each hand
// back byte for byte the song they were given, whatever the others do.
#include "library/hand_in_under_limit.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Main = AEffect* (*)(audioMasterCallback);

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A chunk no song can be read from, of exactly `size` bytes.
std::string damagedChunk(size_t size, char fill)
{
    std::string bytes = "PK\x03\x04";
    bytes.resize(size, fill);
    return bytes;
}

// The host's song with its tempo changed: a song of its own.
std::string songAtTempo(const std::string& chunk, const char* tempo)
{
    std::string document = zipEntryOf(chunk, "Module.xml");
    const std::string was = "tempo=\"120.000000\"";
    const size_t at = document.find(was);
    if (at == std::string::npos)
        return {};
    document.replace(at, was.size(), std::string("tempo=\"") + tempo + "\"");
    return zipOfOneEntry("Module.xml", document);
}

std::string chunkOf(AEffect* effect, VstInt32 preset = 0)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, preset, 0, &data, 0.0f);
    return size > 0 && data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

VstIntPtr setChunkOf(AEffect* effect, std::string bytes)
{
    return effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data(), 0.0f);
}

// The names in a folder that end so.
int countEndingIn(const std::string& folder, const char* tail)
{
    int count = 0;
    if (DIR* listing = opendir(folder.c_str())) {
        const size_t n = std::strlen(tail);
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            count += name.size() > n && name.compare(name.size() - n, n, tail) == 0;
        }
        closedir(listing);
    }
    return count;
}

std::string heldFolder()
{
    return std::string(std::getenv("XDG_CACHE_HOME")) + "/Quorbel";
}

class InstancesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host().load(error)) << error;
    }
    void TearDown() override
    {
        host().vendor = "Test Vendor";
        host().product = "Test Host";
        host().unload();
    }
    static TestHost& host() { return TestHost::get(); }
};

// A host that loads a copy of the library file gets two real instances in
// one process; each keeps what it refused, and neither's song, save or
// close touches the other's.
TEST_F(InstancesTest, AnInstanceFromACopyOfTheLibraryNeverTouchesTheOthersKeptChunk)
{
    char pattern[] = "/tmp/qb-copy-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string copyPath = std::string(pattern) + "/QuorbelCopy.so";
    writeFile(copyPath, readFile(QB_PLUGIN_LIBRARY));
    void* copy = dlopen(copyPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(copy, nullptr) << dlerror();

    AEffect* a = host().create();
    ASSERT_NE(a, nullptr);
    AEffect* b = reinterpret_cast<Main>(dlsym(copy, "main"))(&TestHost::callback);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a);
    const std::string song = songAtTempo(chunkOf(b), "133.000000");
    ASSERT_FALSE(song.empty());

    const std::string aGot = damagedChunk(900, 'a');
    EXPECT_EQ(setChunkOf(a, aGot), 0);
    EXPECT_EQ(chunkOf(a), aGot);
    EXPECT_EQ(setChunkOf(b, damagedChunk(1200, 'b')), 0);
    EXPECT_EQ(chunkOf(b).size(), 1200u);
    const size_t afterCopysRefusal = chunkOf(a).size();
    EXPECT_EQ(afterCopysRefusal, 900u);
    EXPECT_EQ(chunkOf(a), aGot);

    EXPECT_EQ(setChunkOf(b, song), 2);
    EXPECT_FALSE(chunkOf(b).empty());
    EXPECT_EQ(chunkOf(a), aGot);

    const size_t afterCopysSave = chunkOf(a).size();
    b->dispatcher(b, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(chunkOf(a), aGot);
    std::printf("the first copy's chunk: %zu bytes after the copy's refusal, %zu after its song, %zu after its close\n",
                afterCopysRefusal, afterCopysSave, chunkOf(a).size());
    // Held on disk, not in the temporary folder a desktop keeps in memory.
    EXPECT_EQ(countEndingIn(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/Quorbel", ".chunk.zip"), 0);
    EXPECT_GE(countEndingIn(heldFolder(), ".chunk.zip"), 1);

    host().close();
    EXPECT_EQ(countEndingIn(heldFolder(), ".chunk.zip"), 0) << "an instance left its file behind";
    dlclose(copy);
    std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
}

// The second instance a host gets as an inert record (MusE reads what a
// refusal returns; Qtractor drops the song of a track without an effect)
// asks for chunks and hands back exactly what it was handed, as a song or
// as a preset, whatever the real instance loads or saves; its file goes
// when it is closed.
TEST_F(InstancesTest, TheInertSecondInstanceKeepsTheSongItIsHanded)
{
    unsetenv("DISPLAY");   // the refusal on standard error alone
    AEffect* real = host().create();
    ASSERT_NE(real, nullptr);
    const std::string theirs = songAtTempo(chunkOf(real), "101.000000");
    const std::string ours = songAtTempo(chunkOf(real), "142.000000");
    ASSERT_FALSE(theirs.empty());

    struct Host {
        const char* vendor;
        const char* product;
        const char* told;
    };
    for (const Host& named : {Host{"MusE", "MusE", "The other instance may be another track of this project, or a "
                                                   "track you deleted that this host keeps for its undo."},
                              Host{"rncbc.org", "Qtractor", nullptr}}) {
        SCOPED_TRACE(named.vendor);
        host().vendor = named.vendor;
        host().product = named.product;
        testing::internal::CaptureStderr();
        AEffect* inert = reinterpret_cast<Main>(host().symbol("main"))(&TestHost::callback);
        const std::string told = testing::internal::GetCapturedStderr();
        ASSERT_NE(inert, nullptr);
        ASSERT_NE(inert, real);
        EXPECT_EQ(inert->numOutputs, 0);
        EXPECT_NE(inert->flags & effFlagsProgramChunks, 0);
        EXPECT_NE(told.find("ERROR: You can only run one instance of Quorbel at a time.\n\n"), std::string::npos);
        if (named.told) {
            EXPECT_NE(told.find(named.told), std::string::npos) << told;
        }
        EXPECT_NE(told.find("This track stays silent. Its song is kept as it came and handed back to the host "
                            "when the project is saved"),
                  std::string::npos)
            << told;

        EXPECT_EQ(chunkOf(inert), "");
        setChunkOf(inert, theirs);
        const int files = countEndingIn(heldFolder(), ".chunk.zip");
        EXPECT_EQ(setChunkOf(real, ours), 2);
        EXPECT_FALSE(chunkOf(real).empty());
        EXPECT_EQ(chunkOf(inert), theirs);
        std::printf("the inert instance's chunk: %zu bytes, given %zu\n", chunkOf(inert).size(), theirs.size());
        EXPECT_EQ(chunkOf(inert, 1), theirs);
        EXPECT_EQ(chunkOf(inert), theirs);
        inert->dispatcher(inert, effClose, 0, 0, nullptr, 0.0f);
        EXPECT_EQ(countEndingIn(heldFolder(), ".chunk.zip"), files - 1);
        EXPECT_EQ(zipEntryOf(chunkOf(real), "Module.xml"), zipEntryOf(ours, "Module.xml"));
    }
}

// A host whose process has too little address space left at a save to take
// the song it handed in back (a refused chunk of 96 MiB, 32 MiB of room):
// the copy held is kept for good in the user's kept songs, byte for byte,
// and stays once the plug-in is closed and its process has ended.
TEST_F(InstancesTest, AHeldChunkTheHostCouldNotTakeBackOutlivesTheProcess)
{
    ScratchFolder folder;
    const std::string given = damagedChunk(96u << 20, 'k');
    const std::string path = folder.write("given.zip", given);
    const std::string keptSongs = std::string(std::getenv("XDG_DATA_HOME")) + "/Quorbel/Kept songs";
    const int before = countEndingIn(keptSongs, ".zip");
    const HandedBack handed = handInAndTakeBack(folder, path, 32);
    EXPECT_EQ(handed.answer, 0);
    EXPECT_TRUE(handed.chunk.empty()) << "the host took back " << handed.chunk.size() << " bytes";
    ASSERT_EQ(countEndingIn(keptSongs, ".zip"), before + 1);
    bool same = false;
    if (DIR* listing = opendir(keptSongs.c_str())) {
        while (const dirent* entry = readdir(listing))
            same = same || (entry->d_name[0] != '.' && readFile(keptSongs + "/" + entry->d_name) == given);
        closedir(listing);
    }
    EXPECT_TRUE(same) << "no kept song is the one handed in";
}

// The part of the test below that runs in the other namespace: the plug-in
// refuses a chunk and keeps it, says so, and once the outside has started
// plug-ins and swept, hands back what it keeps.
int runInOtherNamespace(const std::string& meeting)
{
    // The test program's own start gave it folders of its own: the shared
    // ones are put back before the library is loaded.
    setenv("XDG_RUNTIME_DIR", std::getenv("QB_SHARED_RUNTIME"), 1);
    setenv("XDG_CACHE_HOME", std::getenv("QB_SHARED_CACHE"), 1);
    std::string error;
    if (!TestHost::get().load(error) || !TestHost::get().create())
        return 2;
    const std::string given = damagedChunk(4321, 'n');
    TestHost::get().setChunk(given);
    writeFile(meeting + "/held.part", std::to_string(getpid()) + "\n");
    std::rename((meeting + "/held.part").c_str(), (meeting + "/held").c_str());
    struct stat info {};
    while (stat((meeting + "/swept").c_str(), &info) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string back = TestHost::get().chunk();
    writeFile(meeting + "/back", std::to_string(back.size()) + "\n");
    TestHost::get().unload();
    return back == given ? 0 : 1;
}

// A host in a process-id namespace of its own (a sandboxed or contained
// DAW) sharing the folders: plug-ins started outside, which sweep what
// ended processes left, never take its held chunk, and neither does its own
// sweep take what the outside holds.
TEST_F(InstancesTest, AHeldChunkInAnotherPidNamespaceOutlivesSweepsFromOutside)
{
    if (const char* meeting = std::getenv("QB_OTHER_NAMESPACE_MEETING")) {
        host().unload();
        _exit(runInOtherNamespace(meeting));
    }
    if (std::system("unshare -p -f --mount-proc true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no process-id namespace can be made here";

    // A song the outside holds while the inside starts and sweeps.
    AEffect* outside = host().create();
    ASSERT_NE(outside, nullptr);
    const std::string outsideGot = damagedChunk(2345, 'o');
    EXPECT_EQ(setChunkOf(outside, outsideGot), 0);

    // An id no process has here.
    pid_t unusedId = 20000;
    while (kill(unusedId, 0) == 0 || errno != ESRCH)
        ++unusedId;

    char pattern[] = "/tmp/qb-namespace-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string meeting = pattern;
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("QB_OTHER_NAMESPACE_MEETING", meeting.c_str(), 1);
        setenv("QB_SHARED_RUNTIME", std::getenv("XDG_RUNTIME_DIR"), 1);
        setenv("QB_SHARED_CACHE", std::getenv("XDG_CACHE_HOME"), 1);
        // The plug-in's id there names no process outside.
        setenv("QB_INSIDE_ID", std::to_string(unusedId - 1).c_str(), 1);
        const char* script = "echo $QB_INSIDE_ID > /proc/sys/kernel/ns_last_pid; \"$0\" \"$@\"; exit $?";
        execlp("unshare", "unshare", "-p", "-f", "--mount-proc", "sh", "-c", script, self,
               "--gtest_filter=InstancesTest.AHeldChunkInAnotherPidNamespaceOutlivesSweepsFromOutside",
               static_cast<char*>(nullptr));
        _exit(3);
    }
    struct stat info {};
    int status = 0;
    bool ended = false;
    while (stat((meeting + "/held").c_str(), &info) != 0 && !ended) {
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(ended) << "the plug-in in the other namespace ended early: " << status;
    const long inside = std::strtol(readFile(meeting + "/held").c_str(), nullptr, 10);
    ASSERT_EQ(inside, static_cast<long>(unusedId));
    ASSERT_NE(kill(unusedId, 0), 0) << "the id the plug-in has there came to a process here";

    // The inside's start swept too.
    EXPECT_EQ(chunkOf(outside), outsideGot);

    // Plug-ins start outside (each sweeps at its start) and save.
    host().close();
    for (int start = 0; start < 2; ++start) {
        AEffect* another = host().create();
        ASSERT_NE(another, nullptr);
        EXPECT_FALSE(chunkOf(another).empty());
        host().close();
    }
    writeFile(meeting + "/swept", "");
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    const long back = std::strtol(readFile(meeting + "/back").c_str(), nullptr, 10);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the song inside came back as " << back << " bytes, not 4321";
    std::printf("the chunk inside after the sweeps: %ld bytes\n", back);
    std::system(("rm -rf '" + meeting + "'").c_str());
}

} // namespace
