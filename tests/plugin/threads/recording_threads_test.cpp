// MIDI recording with the editor open, as a DAW runs the library: blocks
// and their MIDI notes on the audio thread while the song plays (each note
// is entered into the pattern and starts a voice), the editor's idle
// drawing, getChunk and setChunk on the GUI thread; and the same with the
// user's keys typed into the editor (stops, the order moved, the pattern's
// options applied, a module opened through the desktop's file box); and
// notes that come while the host hides the editor, which the window's own
// thread tells the audio thread of, also when that thread hears of a hide
// and a show in one batch. Built under the thread sanitizer, which watches
// every cell and sample field and every engine field the threads share.
#include "threads/editor_on_x_fixture.h"
#include "threads/real_time_pace.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"
#include "support/outside_tools.h"
#include "support/recording_zenity.h"
#include "support/window_manager.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A thread of the process, by its name, held in a signal handler until let
// go: whatever the display server tells it meanwhile waits for it, and it
// reads it all at once when it goes on.
class HeldThread {
public:
    HeldThread()
    {
        ready_ = pipe2(stopped_, O_CLOEXEC) == 0 && pipe2(goOn_, O_CLOEXEC) == 0;
        struct sigaction hold {};
        hold.sa_handler = &HeldThread::wait;
        sigemptyset(&hold.sa_mask);
        ready_ = ready_ && sigaction(SIGUSR1, &hold, &before_) == 0;
    }
    ~HeldThread()
    {
        letGo();
        sigaction(SIGUSR1, &before_, nullptr);
        for (int fd : {stopped_[0], stopped_[1], goOn_[0], goOn_[1]})
            close(fd);
    }
    HeldThread(const HeldThread&) = delete;
    HeldThread& operator=(const HeldThread&) = delete;

    // The thread may still be starting: it is looked for until it is there.
    // False when no thread had the name, or it did not stop, within a minute.
    bool hold(const std::string& name)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        pid_t thread = threadNamed(name);
        while (thread == 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            thread = threadNamed(name);
        }
        if (!ready_ || thread == 0 || held_ || syscall(SYS_tgkill, getpid(), thread, SIGUSR1) != 0)
            return false;
        pollfd stopped{stopped_[0], POLLIN, 0};
        char c = 0;
        held_ = poll(&stopped, 1, 60000) == 1 && read(stopped_[0], &c, 1) == 1;
        return held_;
    }
    void letGo()
    {
        const char c = 1;
        if (held_)
            held_ = write(goOn_[1], &c, 1) != 1;
    }

private:
    static pid_t threadNamed(const std::string& name)
    {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string line;
            if (std::getline(comm, line) && line == name)
                return static_cast<pid_t>(std::stol(task.path().filename().string()));
        }
        return 0;
    }
    static void wait(int)
    {
        char c = 1;
        if (write(stopped_[1], &c, 1) == 1)
            while (read(goOn_[0], &c, 1) < 0 && errno == EINTR) {
            }
    }

    static inline int stopped_[2] = {-1, -1};
    static inline int goOn_[2] = {-1, -1};
    struct sigaction before_ {};
    bool ready_ = false;
    bool held_ = false;
};

class RecordingThreadsTest : public EditorOnXTest {
protected:
    static bool viewable(Display* display, ::Window window)
    {
        XWindowAttributes attributes{};
        return window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }
    // The whole screen, as the user sees it, in screenshots/.
    void shootScreen(const std::string& name)
    {
        const std::string command = "mkdir -p screenshots && import -display " + displayName() +
                                    " -window root screenshots/" + name;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The host's top window with the plug-in's window in it, on the host's
    // connection; the editor opened in that one and shown, its splash ended
    // by the user's first key.
    void openEditorInHostWindow(::Window& top, ::Window& plugWindow)
    {
        Display* x = hostWindows();
        ASSERT_NE(x, nullptr);
        top = XCreateSimpleWindow(x, DefaultRootWindow(x), 100, 100, 600, 80, 0, 0, 0);
        plugWindow = XCreateSimpleWindow(x, top, 0, 0, 493, 36, 0, 0, 0);
        XStoreName(x, top, "Host");
        XMapWindow(x, plugWindow);
        XMapWindow(x, top);
        XSync(x, False);
        ASSERT_NO_FATAL_FAILURE(openEditorIn(plugWindow));
        ASSERT_TRUE(idleUntil([&] { return viewable(x, editorWindowOf(x)); })) << "the editor window never showed";
        constexpr VstIntPtr kShiftKey = 54;
        host().dispatch(effEditKeyDown, 0, kShiftKey);
        host().dispatch(effEditKeyUp, 0, kShiftKey);
    }
    // Idles as a host's timer does until the condition holds; false only
    // after a minute of it (a loaded machine schedules the watch late).
    bool idleUntil(const std::function<bool()>& condition)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < giveUp) {
            host().dispatch(effEditIdle);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(RecordingThreadsTest, NotesRecordedWhileTheEditorDrawsAndTheHostSavesAndLoads)
{
    const std::string tune = readWholeFile(testData("plugin/tune.zip"));
    ASSERT_FALSE(tune.empty());
    TestHost& h = host();
    auto setChunk = [&h](std::string bytes) {
        return h.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data());
    };
    auto getChunk = [&h] {
        void* data = nullptr;
        const VstIntPtr size = h.dispatch(effGetChunk, 0, 0, &data);
        return size > 0 && data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                                : std::string();
    };
    ASSERT_EQ(setChunk(tune), 2);
    // Without the editor's pattern page, MIDI notes are not recorded.
    ASSERT_NO_FATAL_FAILURE(openEditor());
    h.time.flags = kVstTransportChanged | kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<int> notes{0};
    std::atomic<bool> clean{true};
    std::thread audio([&] {
        for (int block = 0; running; ++block) {
            // Chords of three, held for two blocks: spread over channels.
            const auto key = static_cast<uint8_t>(48 + (block / 2) % 24);
            if (block % 2 == 0) {
                for (uint8_t k : {key, uint8_t(key + 4), uint8_t(key + 7)})
                    h.sendMidi(0x90, k, static_cast<uint8_t>(40 + block % 80));
                notes += 3;
            } else {
                for (uint8_t k : {key, uint8_t(key + 4), uint8_t(key + 7)})
                    h.sendMidi(0x80, k, 0);
            }
            h.render(512);
            if (!std::isfinite(peakOf(h.left)) || !std::isfinite(peakOf(h.right)))
                clean = false;
            h.advance(512);
            ++blocks;
        }
    });

    int loaded = 0, saved = 0, idles = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (int round = 0; round < 4 || std::chrono::steady_clock::now() < until; ++round) {
        // The editor idles many times between two saves, as a host's timer does.
        for (int i = 0; i < 10; ++i, ++idles)
            h.dispatch(effEditIdle);
        saved += !getChunk().empty();
        if (round % 4 == 3)
            loaded += setChunk(tune) == 2;
        if (round > 2000)
            break;
    }
    running = false;
    audio.join();
    EXPECT_GT(blocks.load(), 10);
    EXPECT_GT(notes.load(), 10);
    EXPECT_TRUE(clean);
    EXPECT_GE(loaded, 1);
    EXPECT_GE(saved, 4);

    // A note recorded last is in the pattern the next save writes, once the
    // editor's idle has passed.
    ASSERT_EQ(setChunk(tune), 2);
    for (int i = 0; i < 3; ++i)
        h.dispatch(effEditIdle);
    h.sendMidi(0x90, 119, 127);
    h.render(512);
    h.sendMidi(0x80, 119, 0);
    for (int i = 0; i < 3; ++i)
        h.dispatch(effEditIdle);
    const std::string document = zipEntryOf(getChunk(), "Module.xml");
    EXPECT_NE(document.find("pitch=\"119\""), std::string::npos);
}

// As a DAW runs the library while its user works in the editor: blocks at
// real-time pace taking MIDI notes on the audio thread, the host's saves and
// loads and the editor's idle on another thread, and keys typed into the
// editor's window: play and stop (F5, F6, F8), the pattern page and its
// options applied (F2, F2, a label, Return), the order moved ('}', '{',
// Ctrl+keypad plus and minus, and from the order list: F11, Return), notes
// typed, the whole pattern selected, copied, transposed, interpolated and
// pasted over, a checkpoint taken and an undo restored (each exchanged into
// the song the blocks play), and Open Module (F9), whose file box the
// stand-in zenity answers with no file.
TEST_F(RecordingThreadsTest, KeysTypedIntoTheEditorWhileBlocksPlayAndTheHostSaves)
{
    const std::string tune = readWholeFile(testData("plugin/tune.zip"));
    ASSERT_FALSE(tune.empty());
    const RecordingZenity& zenity = standInZenity();
    TestHost& h = host();
    ASSERT_EQ(h.setChunk(tune), 2);
    ASSERT_NO_FATAL_FAILURE(openEditor());
    ASSERT_TRUE(takeKeyboard()) << "the editor's window was not found";
    h.time.flags = kVstTransportChanged | kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<bool> clean{true};
    std::thread audio([&] {
        RealTimePace pace(512);
        for (int block = 0; running; ++block) {
            const auto key = static_cast<uint8_t>(60 + block % 12);
            h.sendMidi(block % 2 == 0 ? 0x90 : 0x80, key, block % 2 == 0 ? 90 : 0);
            h.render(512);
            if (!std::isfinite(peakOf(h.left)) || !std::isfinite(peakOf(h.right)))
                clean = false;
            h.advance(512);
            ++blocks;
            pace.waitForNextBlock();
        }
    });
    std::atomic<int> saved{0};
    std::atomic<int> loaded{0};
    std::thread gui([&] {
        for (int round = 0; running; ++round) {
            for (int i = 0; i < 5 && running; ++i) {
                h.dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            saved += !h.chunk().empty();
            if (round % 8 == 7)
                loaded += h.setChunk(tune) == 2;
        }
    });

    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(120)); };
    const std::vector<std::pair<KeySym, KeySym>> keys = {
        {XK_Shift_L, 0}, {XK_F5, 0},    {XK_F2, 0},         {XK_q, 0},          {XK_w, 0},
        {XK_l, XK_Alt_L}, {XK_l, XK_Alt_L}, {XK_c, XK_Alt_L}, {XK_q, XK_Alt_L},  {XK_k, XK_Alt_L},
        {XK_p, XK_Alt_L}, {XK_BackSpace, XK_Alt_L}, {XK_BackSpace, XK_Control_L}, {XK_Return, 0},
        {XK_F8, 0},      {XK_F5, 0},    {XK_bracketright, XK_Shift_L}, {XK_bracketleft, XK_Shift_L},
        {XK_F2, 0},      {XK_a, 0},     {XK_b, 0},          {XK_Return, 0},     {XK_F6, 0},
        {XK_F8, 0},      {XK_F5, 0},    {XK_F9, 0},         {XK_F8, 0},         {XK_F5, 0},
        {XK_bracketright, XK_Shift_L}, {XK_bracketleft, XK_Shift_L}, {XK_bracketright, XK_Shift_L},
        {XK_KP_Add, XK_Control_L},     {XK_KP_Subtract, XK_Control_L}, {XK_F11, 0}, {XK_Return, 0},
        {XK_F2, 0},      {XK_bracketright, XK_Shift_L}, {XK_bracketleft, XK_Shift_L}, {XK_F8, 0}};
    for (const auto& [key, modifier] : keys) {
        type(key, modifier);
        pause();
    }
    const bool asked = !zenity.waitForCall(1, 20).empty();
    for (int i = 0; i < 10; ++i)
        pause();
    running = false;
    audio.join();
    gui.join();
    EXPECT_TRUE(asked) << "F9 asked no file";
    EXPECT_GT(blocks.load(), 100);
    EXPECT_TRUE(clean);
    EXPECT_GE(saved.load(), 4);
    EXPECT_GE(loaded.load(), 1);
}

// A DAW that closes its plug-in's window by hiding it, without effEditClose,
// and goes on idling, while its transport plays a MIDI region on the
// plug-in's track: the region's notes sound and change no song, however the
// host hides the window (its top window, or the plug-in's own window in
// it), also when they come before the editor's next idle; shown again, the
// same notes are entered.
TEST_F(RecordingThreadsTest, NotesFromTheHostChangeNoSongWhileTheHostHidesTheEditor)
{
    const std::string tune = readWholeFile(testData("plugin/tune.zip"));
    ASSERT_FALSE(tune.empty());
    TestHost& h = host();
    ASSERT_EQ(h.setChunk(tune), 2);
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    Display* x = hostWindows();
    ::Window top = 0, plugWindow = 0;
    ASSERT_NO_FATAL_FAILURE(openEditorInHostWindow(top, plugWindow));
    const auto editorShows = [&] { return viewable(x, editorWindowOf(x)); };
    h.time.flags = kVstTransportChanged | kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

    // A pass of the region: eight keys, pressed one a block, then let go.
    float peak = 0.0f;
    const auto playRegion = [&] {
        for (uint8_t key = 100; key < 108; ++key) {
            h.sendMidi(0x90, key, 100);
            h.render(512);
            peak = std::max(peak, peakOf(h.left));
            h.advance(512);
        }
        for (uint8_t key = 100; key < 108; ++key)
            h.sendMidi(0x80, key, 0);
        h.render(512);
        h.advance(512);
    };
    // The region's notes in the song the host would save.
    const auto notesInSong = [&] {
        const std::string document = zipEntryOf(h.chunk(), "Module.xml");
        int notes = 0;
        for (int key = 100; key < 108; ++key)
            for (size_t at = 0; (at = document.find("pitch=\"" + std::to_string(key) + "\"", at)) != std::string::npos;
                 ++at)
                ++notes;
        return notes;
    };
    // Hidden, the server told and the host's idle not yet come.
    const auto hideAndPlay = [&](::Window hidden) {
        XUnmapWindow(x, hidden);
        XSync(x, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        playRegion();
        for (int i = 0; i < 5; ++i)
            h.dispatch(effEditIdle);
    };
    const std::string before = zipEntryOf(h.chunk(), "Module.xml");
    ASSERT_FALSE(before.empty());

    hideAndPlay(top);
    EXPECT_EQ(notesInSong(), 0) << "with the host's window hidden";
    EXPECT_FALSE(editorShows());   // it went with the host's window
    shootScreen("host_hid_its_window.png");
    playRegion();                  // hidden a while, the host idling on
    for (int i = 0; i < 5; ++i)
        h.dispatch(effEditIdle);
    EXPECT_EQ(notesInSong(), 0) << "hidden a while";
    XMapWindow(x, top);
    XSync(x, False);
    ASSERT_TRUE(idleUntil(editorShows)) << "the editor window did not come back with the host's";

    hideAndPlay(plugWindow);
    const int enteredHidden = notesInSong();
    EXPECT_EQ(enteredHidden, 0) << "with the plug-in's window hidden in the host's";
    EXPECT_TRUE(zipEntryOf(h.chunk(), "Module.xml") == before) << "the song changed";
    EXPECT_GT(peak, 0.0f);   // they sounded all along
    std::printf("notes of the region entered while the host hid the editor: %d\n", enteredHidden);

    XMapWindow(x, plugWindow);
    XSync(x, False);
    ASSERT_TRUE(idleUntil(editorShows));
    // A note of its own, outside the region's, played until the plug-in
    // enters one, so that the region's pass below meets an editor known to
    // be on screen.
    ASSERT_TRUE(noteEntered(99)) << "no note was entered with the editor shown again";
    playRegion();
    for (int i = 0; i < 5; ++i)
        h.dispatch(effEditIdle);
    EXPECT_EQ(notesInSong(), 8) << "shown again";
    for (int i = 0; i < 100; ++i) {   // the splash's fading out, drawn
        h.dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    shootScreen("host_showed_its_window_again.png");
}

// A host that hides its window and shows it again while the plug-in's
// screen watch is kept from the display server (a busy machine, a thread
// not scheduled): the editor window goes and comes with it, and the watch
// hears of it all in one batch, after which the window is where it was.
// The notes the host's MIDI sends then are entered, as before the hide.
TEST_F(RecordingThreadsTest, NotesAreEnteredAfterAHideAndShowTheScreenWatchHearsInOneBatch)
{
    const std::string tune = readWholeFile(testData("plugin/tune.zip"));
    ASSERT_FALSE(tune.empty());
    TestHost& h = host();
    ASSERT_EQ(h.setChunk(tune), 2);
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    ASSERT_TRUE(outside_tools::have({"openbox"}));
    WindowManager manager(DisplayString(hostWindows()));
    ASSERT_TRUE(manager.running()) << "openbox did not start managing windows";
    Display* x = hostWindows();
    ::Window top = 0, plugWindow = 0;
    ASSERT_NO_FATAL_FAILURE(openEditorInHostWindow(top, plugWindow));
    const auto editorShows = [&] { return viewable(x, editorWindowOf(x)); };
    h.time.flags = kVstTransportChanged | kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

    ASSERT_TRUE(noteEntered(97)) << "no note was entered with the editor shown";

    HeldThread watch;
    ASSERT_TRUE(watch.hold("screen watch")) << "the screen watch's thread was not found";
    XUnmapWindow(x, top);
    XSync(x, False);
    ASSERT_TRUE(idleUntil([&] { return !editorShows(); })) << "the editor window stayed with the host's hidden";
    XMapWindow(x, top);
    XSync(x, False);
    ASSERT_TRUE(idleUntil(editorShows)) << "the editor window did not come back with the host's";
    watch.letGo();
    EXPECT_TRUE(noteEntered(98)) << "the notes are dropped with the editor window on the screen";
}

} // namespace
