// The library as a DAW runs it when it saves and restores the plug-in's state
// on a thread of its own: blocks of 64 frames at real-time pace with MIDI
// notes on the audio thread; the editor idled on the test's main thread
// while the user's keys are typed into its window (pages switched and drawn,
// notes typed, regions transposed, copied and pasted, checkpoints taken and
// restored, playback started and stopped); and a host thread that takes the
// song through effGetChunk and hands every third copy straight back through
// effSetChunk, as a DAW does when it saves its session and reloads a
// project. Built under the thread sanitizer, which watches every cell,
// track, sample and field the three threads share.
//
// QB_HOST_THREADS_SECONDS sets how long the threads meet (30 s by default).
// And a song the host hands over while the editor's call waits on the user
// (a file box open): refused after a bounded wait, the song in place kept,
// whatever the host's thread.
#include "threads/editor_on_x_fixture.h"
#include "threads/real_time_pace.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <utility>
#include <vector>

namespace {

constexpr VstInt32 kBlockFrames = 64;

std::chrono::seconds runTime()
{
    const char* text = std::getenv("QB_HOST_THREADS_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 30);
}

class HostThreadsTest : public EditorOnXTest {
protected:
    // Or dialogs go to a stand-in zenity that stays open, as a user reading
    // a file box does, until the test lets it answer with no file.
    void zenityThatWaits()
    {
        const std::string script = dialogsFolder() + "/zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                                 ": > '" << dialogsFolder() << "/asked'\n"
                                 "while [ ! -e '" << dialogsFolder() << "/answer' ]; do sleep 0.05; done\n"
                                 "exit 1\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        putDialogsFirst();
    }
    bool dialogAsked() const { return std::filesystem::exists(dialogsFolder() + "/asked"); }
    void answerDialog() const { std::ofstream(dialogsFolder() + "/answer") << "\n"; }
    // The editor on an X server of the test's own, its window made by the
    // first idles, and the user's keyboard on it.
    void openEditorAndTakeKeyboard()
    {
        ASSERT_NO_FATAL_FAILURE(openEditor());
        ASSERT_TRUE(takeKeyboard()) << "the editor's window was not found";
    }
};

// What the user types, over and over: each page drawn (the sample page's
// waveform, the instrument page and its markup, the order list), then in
// the pattern editor notes typed into cells, a channel selected, transposed,
// interpolated, copied and pasted a row lower, a checkpoint taken and the
// undo list's first line restored, other patterns shown, and playback
// started and stopped, which the pages follow.
const std::vector<std::pair<KeySym, KeySym>>& userKeys()
{
    static const std::vector<std::pair<KeySym, KeySym>> keys = {
        {XK_F3, 0},          {XK_Down, 0},        {XK_Down, 0},        {XK_Up, 0},          {XK_F4, 0},
        {XK_Down, 0},        {XK_Up, 0},          {XK_F11, 0},         {XK_Down, 0},        {XK_F2, 0},
        {XK_q, 0},           {XK_w, 0},           {XK_e, 0},           {XK_Up, 0},          {XK_r, 0},
        {XK_l, XK_Alt_L},    {XK_q, XK_Alt_L},    {XK_k, XK_Alt_L},    {XK_c, XK_Alt_L},    {XK_Down, 0},
        {XK_p, XK_Alt_L},    {XK_u, XK_Alt_L},    {XK_BackSpace, XK_Alt_L}, {XK_t, 0},      {XK_y, 0},
        {XK_BackSpace, XK_Control_L}, {XK_Return, 0}, {XK_bracketright, 0}, {XK_i, 0},      {XK_bracketleft, 0},
        {XK_F5, 0},          {XK_Down, 0},        {XK_o, 0},           {XK_F8, 0},          {XK_F6, 0},
        {XK_a, XK_Alt_L},    {XK_F8, 0},
    };
    return keys;
}

TEST_F(HostThreadsTest, TheHostSavesAndLoadsOnItsOwnThreadWhileTheUserTypesAndBlocksPlay)
{
    const std::string tune = readWholeFile(testData("plugin/tune.zip"));
    ASSERT_FALSE(tune.empty());
    standInZenity();
    TestHost& h = host();
    h.dispatch(effMainsChanged, 0, 0);
    h.dispatch(effSetBlockSize, 0, kBlockFrames);
    h.dispatch(effMainsChanged, 0, 1);
    ASSERT_EQ(h.setChunk(tune), 2);
    ASSERT_NO_FATAL_FAILURE(openEditorAndTakeKeyboard());
    type(XK_Shift_L, 0);   // the user's first key ends the splash
    h.time.flags = kVstTransportChanged | kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<bool> clean{true};
    std::thread audio([&] {
        RealTimePace pace(kBlockFrames);
        for (int block = 0; running; ++block) {
            // A chord every 64 blocks, let go 32 blocks later.
            const auto key = static_cast<uint8_t>(48 + (block / 64) % 24);
            if (block % 64 == 0)
                for (uint8_t k : {key, uint8_t(key + 4), uint8_t(key + 7)})
                    h.sendMidi(0x90, k, 90);
            else if (block % 64 == 32)
                for (uint8_t k : {key, uint8_t(key + 4), uint8_t(key + 7)})
                    h.sendMidi(0x80, k, 0);
            h.render(kBlockFrames);
            if (!std::isfinite(peakOf(h.left)) || !std::isfinite(peakOf(h.right)))
                clean = false;
            h.advance(kBlockFrames);
            ++blocks;
            pace.waitForNextBlock();
        }
    });
    std::atomic<int> saved{0};
    std::atomic<int> handedBack{0};
    std::atomic<int> loaded{0};
    std::thread session([&] {
        for (int copy = 1; running; ++copy) {
            const std::string chunk = h.chunk();
            saved += !chunk.empty();
            if (copy % 3 == 0 && !chunk.empty()) {
                ++handedBack;
                loaded += h.setChunk(chunk) == 2;
            }
            for (int i = 0; i < 25 && running; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    // The host's timer idles the editor every 10 ms; the user types a key
    // about every 60 ms.
    const auto until = std::chrono::steady_clock::now() + runTime();
    size_t typed = 0;
    for (int idle = 0; std::chrono::steady_clock::now() < until; ++idle) {
        h.dispatch(effEditIdle);
        if (idle % 6 == 5) {
            const auto& [key, modifier] = userKeys()[typed++ % userKeys().size()];
            type(key, modifier);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    running = false;
    audio.join();
    session.join();
    for (int i = 0; i < 10; ++i)
        h.dispatch(effEditIdle);

    EXPECT_GT(blocks.load(), 1000);
    EXPECT_TRUE(clean) << "a block held something other than finite samples";
    EXPECT_GE(saved.load(), 6);
    EXPECT_GE(handedBack.load(), 2);
    // A refusal while the editor was busy is allowed, not every one.
    EXPECT_GE(loaded.load(), 1);
    EXPECT_GT(typed, userKeys().size());
    std::printf("blocks %d, keys %zu, copies saved %d, handed back %d, loaded %d\n", blocks.load(), typed,
                saved.load(), handedBack.load(), loaded.load());

    // The song the editor holds at the end is whole, the user's keys in it:
    // the host's copy of it loads.
    const std::string last = h.chunk();
    ASSERT_FALSE(last.empty());
    EXPECT_NE(zipEntryOf(last, "Module.xml"), zipEntryOf(tune, "Module.xml")) << "nothing typed reached the song";
    EXPECT_EQ(h.setChunk(last), 2);
}

// A DAW restores a project on its own thread while the user has the
// editor's file box open (the editor's call waits on the dialog, which only
// the user ends): the host's call does not wait for the user, the song in
// place stays as it was, and once the dialog is answered the same song loads.
TEST_F(HostThreadsTest, ASongHandedOverWhileTheEditorWaitsOnADialogIsRefusedInBoundedTime)
{
    const std::string tune = readWholeFile(testData("plugin/tune.zip"));
    ASSERT_FALSE(tune.empty());
    std::string document = zipEntryOf(tune, "Module.xml");
    const std::string tempo = "tempo=\"120.000000\"";
    ASSERT_NE(document.find(tempo), std::string::npos);
    document.replace(document.find(tempo), tempo.size(), "tempo=\"93.000000\"");
    std::vector<std::pair<std::string, std::string>> entries = zipEntriesOf(tune);
    for (auto& [name, content] : entries)
        if (name == "Module.xml")
            content = document;
    const std::string other = zipOfEntries(entries);
    zenityThatWaits();
    TestHost& h = host();
    ASSERT_EQ(h.setChunk(tune), 2);
    ASSERT_NO_FATAL_FAILURE(openEditorAndTakeKeyboard());
    type(XK_Shift_L, 0);

    // The host's timer idles the editor on its GUI thread.
    std::atomic<bool> running{true};
    std::atomic<int> idles{0};
    std::thread gui([&] {
        while (running) {
            h.dispatch(effEditIdle);
            ++idles;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    type(XK_F9, 0);   // Open Module: the file box
    for (int i = 0; i < 500 && !dialogAsked(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(dialogAsked()) << "F9 opened no file box";
    const std::string before = zipEntryOf(h.chunk(), "Module.xml");
    ASSERT_NE(before.find(tempo), std::string::npos);

    const auto asked = std::chrono::steady_clock::now();
    const VstIntPtr refused = h.setChunk(other);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_EQ(refused, 0) << "loaded under the editor's open dialog";
    EXPECT_LT(waited, 10.0) << "the host waited on the user";
    // The session keeps the host's song as it came, not the song shown.
    EXPECT_TRUE(h.chunk() == other) << "the refused song was not handed back as it came";

    answerDialog();
    const int idled = idles.load();
    for (int i = 0; i < 500 && idles.load() < idled + 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(idles.load(), idled + 5) << "the editor did not come back from its dialog";
    EXPECT_EQ(h.setChunk(other), 2);
    EXPECT_NE(zipEntryOf(h.chunk(), "Module.xml").find("tempo=\"93.000000\""), std::string::npos);
    running = false;
    gui.join();
    std::printf("the refused load answered after %.1f s\n", waited);
}

} // namespace
