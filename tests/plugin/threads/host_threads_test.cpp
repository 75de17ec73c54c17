// The library as a DAW runs it when it saves and restores the plug-in's state
// on a thread of its own: blocks of 64 frames at real-time pace with MIDI
// notes on the audio thread; the editor idled on the test's main thread
// while the user's keys are typed into its window (pages switched and drawn,
// notes typed, regions transposed, copied and pasted, checkpoints taken and
// restored, playback started and stopped); and a host thread that takes the
// song through effGetChunk and hands every third copy straight back through
// effSetChunk (every third of those damaged first, and refused), as a DAW
// does when it saves its session and reloads a project. Built under the
// thread sanitizer, which watches every cell, track, sample and field the
// three threads share.
//
// QB_HOST_THREADS_SECONDS sets how long the threads meet (30 s by default).
// And a song the host hands over while the editor's call waits on the user
// (a file box open): refused after a bounded wait, the song in place kept,
// whatever the host's thread.
#include "threads/editor_on_x_fixture.h"
#include "threads/real_time_pace.h"
#include "library/song_bytes.h"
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
    // Or to one that records each call's arguments and holds each dialog
    // open for 2.5 s, as a user does who looks before answering.
    void zenityThatTakesItsTime()
    {
        const std::string script = dialogsFolder() + "/zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$@\" >> '" << dialogsFolder() << "/calls'\n"
                                 ": > '" << dialogsFolder() << "/asked'\n"
                                 "sleep 2.5\n"
                                 "exit 1\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        putDialogsFirst();
    }
    std::string dialogCalls() const { return readWholeFile(dialogsFolder() + "/calls"); }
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
    std::atomic<int> refused{0};
    std::thread session([&] {
        for (int copy = 1; running; ++copy) {
            const std::string chunk = h.chunk();
            saved += !chunk.empty();
            if (copy % 3 == 0 && !chunk.empty()) {
                // A third of them damaged on the way, as a session file cut
                // short hands them in: refused and held, and the editor tells
                // of it while the user types, until the whole copy comes.
                if (++handedBack % 3 == 0)
                    refused += h.setChunk(chunk.substr(0, chunk.size() / 2)) == 0;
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
    EXPECT_EQ(refused.load(), handedBack.load() / 3) << "a damaged copy was not refused";
    EXPECT_GT(typed, userKeys().size());
    std::printf("blocks %d, keys %zu, copies saved %d, handed back %d, loaded %d, damaged and refused %d\n",
                blocks.load(), typed, saved.load(), handedBack.load(), loaded.load(), refused.load());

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

// A DAW restores its session on a thread of its own while the user works
// in dialogs one after another (each open 2.5 s, the editor's calls held
// meanwhile): the host's thread waits for the editor once, 3 s at most in
// all, whether the song then loads or is kept as it came.
TEST_F(HostThreadsTest, ASongHandedOverBetweenTheEditorsDialogsWaitsForTheEditorOnce)
{
    const std::string tune = readWholeFile(testData("plugin/tune.zip"));
    ASSERT_FALSE(tune.empty());
    const std::string other = zipOfEntries(samplesAndDocument(3, noiseWav(20000)));
    zenityThatTakesItsTime();
    TestHost& h = host();
    ASSERT_EQ(h.setChunk(tune), 2);
    ASSERT_NO_FATAL_FAILURE(openEditorAndTakeKeyboard());
    type(XK_Shift_L, 0);

    // Open Module again and again, the host idling the editor between.
    std::atomic<bool> running{true};
    std::thread gui([&] {
        while (running) {
            type(XK_F9, 0);
            h.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    for (int i = 0; i < 500 && !dialogAsked(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(dialogAsked()) << "F9 opened no file box";

    double longest = 0.0;
    for (int load = 0; load < 3; ++load) {
        const auto asked = std::chrono::steady_clock::now();
        const VstIntPtr answer = h.setChunk(other);
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        longest = std::max(longest, waited);
        EXPECT_TRUE(answer == 2 || h.chunk() == other) << "the song was neither loaded nor kept";
    }
    running = false;
    gui.join();
    EXPECT_LT(longest, 3.5) << "the host's thread waited for the editor more than once";
    std::printf("the longest wait of a song handed over: %.1f s\n", longest);
}

// A song whose samples could not all be read, handed over on the host's
// thread while the editor is open: the host's call returns at once, and the
// box that names the samples is shown by the editor's idle, on its thread,
// however long the user takes to answer it.
TEST_F(HostThreadsTest, TheBoxOfSamplesNotReadComesFromTheEditorAndTheHostsThreadGoesOn)
{
    const std::string whole = zipOfEntries(samplesAndDocument(3, noiseWav(2000)));
    const std::string damaged = zipWithWrongChecksum(whole, sampleEntry(1).c_str());
    zenityThatWaits();
    TestHost& h = host();
    ASSERT_NO_FATAL_FAILURE(openEditorAndTakeKeyboard());
    type(XK_Shift_L, 0);
    for (int i = 0; i < 5; ++i)
        h.dispatch(effEditIdle);

    std::atomic<bool> running{true};
    std::thread gui([&] {
        while (running) {
            h.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::atomic<bool> returned{false};
    std::atomic<VstIntPtr> answer{-1};
    std::thread session([&] {
        answer = h.setChunk(damaged);
        returned = true;
    });
    // The box is asked for; the host's call returns while it is still open
    // (a call that waits on its box returns only once it is answered).
    for (int i = 0; i < 1500 && !dialogAsked(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool asked = dialogAsked();
    for (int i = 0; i < 500 && !returned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool returnedUnanswered = returned.load();
    answerDialog();
    session.join();
    running = false;
    gui.join();
    EXPECT_TRUE(asked) << "no box told of the samples not read";
    EXPECT_TRUE(returnedUnanswered) << "the host's thread waited for the box";
    EXPECT_EQ(answer.load(), 2);
}

} // namespace
