// Where no folder can be written (the private temporary folder cannot be made
// and the shared-memory folder is read-only), the chunk is built and read in
// memory: getChunk still hands back the song and setChunk still loads one,
// and a chunk it refuses goes back as it came.
// The folders are taken away in a child process of the test's own, in a
// mount namespace of its own, so that nothing outside it sees the change.
#include "library/song_bytes.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using NoFolderChunkTest = StartedPluginTest;

// In the child: no folder left to write in; false when that cannot be arranged.
bool takeFoldersAway()
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", "/dev/shm", "tmpfs", MS_RDONLY, nullptr) != 0)
        return false;
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", "/dev/shm/gone", 1);
    return access("/dev/shm", W_OK) != 0 || open("/dev/shm/probe", O_CREAT | O_WRONLY, 0600) < 0;
}

TEST_F(NoFolderChunkTest, TheChunkIsBuiltAndReadInMemory)
{
    const std::string song = zipOfEntries(samplesAndDocument(3, noiseWav(5000)));
    ASSERT_EQ(host().setChunk(song), 2);
    const std::string withFolders = host().chunk();
    ASSERT_FALSE(withFolders.empty());

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        std::string answer;
        if (!takeFoldersAway()) {
            answer = "no namespace";
        } else {
            // Another song first, so that the load below has something to replace.
            const bool loaded = host().setChunk(zipOfEntries(samplesAndDocument(1, noiseWav(100)))) == 2 &&
                                host().setChunk(withFolders) == 2;
            answer = loaded ? host().chunk() : "refused";
            // A refused chunk, which no folder takes, is held in memory: the host's song all the same.
            const std::string damaged = withFolders.substr(0, withFolders.size() / 2);
            if (loaded && (host().setChunk(damaged) != 0 || host().chunk() != damaged))
                answer = "refused chunk lost";
        }
        ssize_t written = write(pipeEnds[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string inMemory;
    char buffer[65536];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        inMemory.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (inMemory == "no namespace")
        GTEST_SKIP() << "no mount namespace can be made here";
    ASSERT_NE(inMemory, "refused");
    ASSERT_NE(inMemory, "refused chunk lost");
    ASSERT_FALSE(inMemory.empty());
    const auto expected = zipEntriesOf(withFolders);
    const auto got = zipEntriesOf(inMemory);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first);
        EXPECT_TRUE(got[i].second == expected[i].second) << got[i].first;
    }
}

} // namespace
