// The host's chunk calls as DAWs make them beside a session's save and load:
// a preset asked for and handed back, and the plug-in closed while another
// of the host's threads is still loading a song into it.
#include "library/song_bytes.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class HostChunkCallsTest : public StartedPluginTest {};

// A song with a tempo of its own and a noise sample, so that a song that
// comes back is this one and not what was in place.
std::string songAtTempo(const char* tempo, int samples, uint32_t frames)
{
    auto entries = samplesAndDocument(samples, noiseWav(frames));
    for (auto& [name, content] : entries) {
        if (name != "Module.xml")
            continue;
        const std::string standard = "tempo=\"120.000000\"";
        const size_t at = content.find(standard);
        if (at != std::string::npos)
            content.replace(at, standard.size(), std::string("tempo=\"") + tempo + "\"");
    }
    return zipOfEntries(entries);
}

// Add Preset in a DAW asks for the chunk as a preset, and stores what it
// gets: the song, whole (an empty answer ends one host). Loading the preset
// back brings that song back, as a session's song is loaded.
TEST_F(HostChunkCallsTest, APresetHoldsTheSongAndLoadingItBringsTheSongBack)
{
    TestHost& h = host();
    const std::string song = songAtTempo("97", 2, 4000);
    ASSERT_EQ(h.setChunk(song), 2);

    void* data = nullptr;
    const VstIntPtr size = h.dispatch(effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0) << "the preset holds nothing";
    ASSERT_NE(data, nullptr);
    const std::string preset(static_cast<const char*>(data), static_cast<size_t>(size));
    const std::string document = zipEntryOf(preset, "Module.xml");
    EXPECT_NE(document.find("tempo=\"97.000000\""), std::string::npos) << document.substr(0, 200);
    EXPECT_FALSE(zipEntryOf(preset, sampleEntry(1).c_str()).empty());

    ASSERT_EQ(h.setChunk(songAtTempo("150", 1, 100)), 2);
    std::string copy = preset;
    EXPECT_EQ(h.dispatch(effSetChunk, 1, static_cast<VstIntPtr>(copy.size()), copy.data()), 2);
    EXPECT_EQ(zipEntryOf(h.chunk(), "Module.xml"), document);
}

// A DAW that removes the plug-in (or quits) while its loading thread still
// hands the session's song in closes it on its GUI thread 1 to 100 ms after
// the load began: each time the close waits for the load, or the load gives
// up, and the process ends cleanly. Each case in a process of its own, as
// each closes the one plug-in.
TEST_F(HostChunkCallsTest, ACloseWhileAnotherThreadLoadsASongEndsCleanly)
{
    const std::string song = songAtTempo("111", 24, 160000);
    // Each child makes its own plug-in: the threads of one made here would
    // not be in the child to end.
    host().close();
    int clean = 0;
    std::string ends;
    for (int delayMs = 1; delayMs <= 100; delayMs += 11) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TestHost& h = host();
            if (!h.create())
                _exit(3);
            h.start(44100.0f, 512);
            std::atomic<bool> calling{false};
            std::thread loading([&] {
                std::string bytes = song;
                calling = true;
                h.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data());
            });
            while (!calling)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            h.close();
            loading.join();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        clean += ended;
        ends += " " + std::to_string(delayMs) + " ms: " +
                (ended ? std::string("clean")
                       : WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                             : "status " + std::to_string(WEXITSTATUS(status)));
    }
    EXPECT_EQ(clean, 10) << ends;
    std::printf("closes during a load that ended cleanly: %d of 10\n", clean);
}

} // namespace
