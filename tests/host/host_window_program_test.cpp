// The Host program with its window, on an Xvfb of the test's own, with the
// real plug-in library and a JACK dummy server as its sound card: the test
// plays the user from a second connection, clicking and typing through
// XTest, and reads what the server shows. The desktop's dialog programs are
// kept off PATH, so the dialogs are the program's own; the tests of the
// first hour put a stand-in zenity there and openbox on the screen.

#include "gui/dialogs/dialog_template.h"
#include "host/audio/audio_output.h"
#include "host/audio/wav_file.h"
#include "host/caption.h"
#include "host/host_bitmaps.h"
#include "support/recording_zenity.h"
#include "wav_bytes.h"

// Last: Xlib's macros would rename names of the headers above.
#include "windowed_host_fixture.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using platform::Point;
using platform::Rect;

using hosttest::eventually;
using hosttest::kWindowReady;

class HostWindowProgramTest : public WindowedHostTest {
protected:
    // The mapped top-level window with this class or title; 0 when none. A
    // window manager's frame is looked into: the window is its child.
    ::Window topLevel(const char* className, const char* title = nullptr, ::Window under = 0, int depth = 0)
    {
        ::Window root = 0, parent = 0, *children = nullptr, found = 0;
        unsigned int count = 0;
        XQueryTree(host, under ? under : DefaultRootWindow(host), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(host, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            if ((className && classOf(children[i]) != className) || (title && titleOf(children[i]) != title)) {
                if (depth == 0 && classOf(children[i]).empty())
                    found = topLevel(className, title, children[i], 1);
                continue;
            }
            found = children[i];
        }
        if (children)
            XFree(children);
        return found;
    }

    std::string titleOf(::Window w)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(host, w, &name) && name)
            title = name;
        if (name)
            XFree(name);
        return title;
    }

    // Position in the parent and size.
    Rect placeOf(::Window w)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(host, w, &a);
        return platform::rectOfSize(a.x, a.y, a.width, a.height);
    }

    Point screenOf(::Window w, Point at)
    {
        int sx = 0, sy = 0;
        ::Window child = 0;
        XTranslateCoordinates(host, w, DefaultRootWindow(host), at.x, at.y, &sx, &sy, &child);
        return {sx, sy};
    }

    void click(::Window w, Point at) { clickAt(screenOf(w, at)); }
    void shifted(KeySym sym)
    {
        key(XK_Shift_L, true);
        tap(sym);
        key(XK_Shift_L, false);
    }
    void type(const std::string& text)
    {
        for (char c : text) {
            const std::string name = c == '/' ? "slash" : c == '.' ? "period" : c == '-' ? "minus" : std::string(1, c);
            const KeySym sym = XStringToKeysym(name.c_str());
            std::isupper(static_cast<unsigned char>(c)) ? shifted(sym) : tap(sym);
        }
    }

    // The keyboard focus is in the window or one of its children.
    bool focusIn(::Window w)
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(host, &focus, &revert);
        for (; focus && focus != PointerRoot && focus != DefaultRootWindow(host);) {
            if (focus == w)
                return true;
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(host, focus, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            focus = parent;
        }
        return false;
    }

    void askToClose(::Window w)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(host, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(host, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(host, w, False, NoEventMask, &event);
        XSync(host, False);
    }

    // The slider's track in the window shows these rows of bitmap 107.
    bool trackShows(::Window w, int x0, int sourceTop)
    {
        const platform::Image shown = grab(w);
        const platform::Image slider = host::loadHostBitmap(host::kVolumeSliderBitmap);
        for (int row = 0; row < 18; ++row)
            for (int col = 0; col < 77; ++col)
                if (!(shown.pixelAt(x0 + col, 10 + row) == slider.pixelAt(col, sourceTop + row)))
                    return false;
        return true;
    }

    // Shift+F10 with the focus on the window (x0: the slider's left), and the
    // path typed into the save dialog; the dialog, 0 when it did not come.
    ::Window exportTo(::Window main, int x0, const std::string& path)
    {
        click(main, {x0 - 40, 19});   // the focus back on the window
        if (!eventually([&] { return focusIn(main); }))
            return 0;
        shifted(XK_F10);
        ::Window chooser = 0;
        if (!eventually([&] { return (chooser = topLevel("QuorbelDialog", "Export to wav...")) != 0; }) ||
            !eventually([&] { return focusIn(chooser); }))
            return 0;
        type(path);
        tap(XK_Return);
        return chooser;
    }

    // A copy of the program with the temporary folder of every copy the
    // test starts.
    std::unique_ptr<hosttest::HostProcess> startCopy()
    {
        const std::string runtime = folder + "/run";
        mkdir(runtime.c_str(), 0700);
        auto copy = std::make_unique<hosttest::HostProcess>(
            std::vector<std::string>{},
            std::vector<std::pair<std::string, std::string>>{{"DISPLAY", server->name()},
                                                             {"PATH", folder + "/bin"},
                                                             {"XDG_CONFIG_HOME", folder},
                                                             {"XDG_RUNTIME_DIR", runtime},
                                                             sound->environment()});
        EXPECT_TRUE(copy->waitFor(kWindowReady)) << copy->output();
        return copy;
    }
};

} // namespace

TEST_F(HostWindowProgramTest, TheWindowItsDialogsTheExportAndTheQuitQuestion)
{
    start();
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] { return (main = topLevel("QuorbelHost")) != 0; })) << program->output();
    EXPECT_EQ(titleOf(main), "Quorbel");
    EXPECT_NE(program->output().find("HOST> Open editor...\nHOST> Get editor rect..\n"), std::string::npos);

    // The toolbar at 0,0, the MDI client under it, the editor window filling it.
    ::Window client = 0, toolbar = 0;
    for (::Window child : childrenOf(main))
        (classOf(child) == "MDIClient" ? client : toolbar) = child;
    ASSERT_NE(client, 0u);
    const Rect frame = placeOf(main);
    ASSERT_NE(toolbar, 0u);
    EXPECT_EQ(frame.width(), 893);
    EXPECT_EQ(frame.height(), 621);
    EXPECT_EQ(placeOf(toolbar), (Rect{0, 0, 493, 36}));
    EXPECT_EQ(placeOf(client), (Rect{0, 36, 893, 621}));
    EXPECT_TRUE(eventually([&] {
        const auto inside = childrenOf(client);
        return !inside.empty() && placeOf(inside.back()) == Rect{0, 0, 893, 585};
    })) << "the editor window does not fill the MDI client";

    // The volume slider: empty at x0 + 1, full at x0 + 76.
    const int x0 = host::CaptionLayout{frame.width(), false}.slider().left;
    click(main, {x0 + 1, 19});
    ASSERT_TRUE(eventually([&] { return focusIn(main); }));
    EXPECT_TRUE(eventually([&] { return trackShows(main, x0, 18); })) << "no empty track";
    click(main, {x0 + 76, 19});
    EXPECT_TRUE(eventually([&] { return trackShows(main, x0, 0); })) << "no full track";
    // Painted now, as the track shows.
    EXPECT_TRUE(grab(main).writePng("screenshots/host_window.png"));

    // Shift+F12: the audio settings; Cancel closes them.
    shifted(XK_F12);
    ::Window settings = 0;
    ASSERT_TRUE(eventually([&] { return (settings = topLevel("QuorbelDialog", "Audio Settings")) != 0; }));
    // The dialog over the window, as a person sees the screen.
    EXPECT_TRUE(eventually([&] { return grab(settings).pixelAt(10, 10) == platform::rgb(224, 224, 220); }));
    EXPECT_TRUE(grab(DefaultRootWindow(host)).writePng("screenshots/host_audio_settings.png"));
    const CRect cancel = dialogUnitsToPixels({168, 198, 50, 14});
    ::Window settingsFrame = childrenOf(settings).front();
    click(settingsFrame, {(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2});
    EXPECT_TRUE(eventually([&] { return topLevel("QuorbelDialog", "Audio Settings") == 0; }));

    // Shift+F10: our own save dialog; the typed path becomes a WAV file.
    const std::string path = folder + "/export.wav";
    ASSERT_NE(exportTo(main, x0, path), 0u);


    EXPECT_TRUE(eventually([&] { return titleOf(main).rfind("Export complete [", 0) == 0; }, 60))
        << titleOf(main) << program->output();
    const std::string wav = readWholeFile(path);
    ASSERT_GE(wav.size(), host::kWavHeaderSize);
    EXPECT_EQ(hosttest::le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(hosttest::le32(wav, 40), wav.size() - host::kWavHeaderSize);
    EXPECT_EQ(wav.size() % host::kWavFrameBytes, host::kWavHeaderSize % host::kWavFrameBytes);
    std::remove(path.c_str());

    // Closing asks first: No keeps the window, Yes ends the program.
    const auto answer = [&](bool yes) {
        askToClose(main);
        ::Window box = 0;
        ASSERT_TRUE(eventually([&] { return (box = topLevel("QuorbelDialog", "Quorbel")) != 0; }));
        const Rect r = placeOf(box);
        // The box's buttons, Yes then No, 75 wide, along its bottom right.
        click(box, {r.width() - 10 - (yes ? 160 : 75) + 37, r.height() - 22});
        ASSERT_TRUE(eventually([&] { return topLevel("QuorbelDialog", "Quorbel") == 0; }));
    };
    answer(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(program->running());
    EXPECT_NE(topLevel("QuorbelHost"), 0u);
    answer(true);
    EXPECT_EQ(program->wait(), 0) << program->output();
    EXPECT_NE(program->output().find("HOST> Close editor..\nHOST> Shutting down...\n"), std::string::npos)
        << program->output();
}

// An export onto a full disk (a name linked to the device that is always
// full) says so in the title instead of claiming success; the device, no
// plain file, stays.
TEST_F(HostWindowProgramTest, AnExportOntoAFullDiskSaysItFailed)
{
    struct stat device {};
    if (stat("/dev/full", &device) != 0 || !S_ISCHR(device.st_mode))
        GTEST_SKIP() << "no /dev/full here";
    const std::string path = folder + "/full.wav";
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    start();
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] { return (main = topLevel("QuorbelHost")) != 0; })) << program->output();
    const int x0 = host::CaptionLayout{placeOf(main).width(), false}.slider().left;
    const ::Window chooser = exportTo(main, x0, path);
    ASSERT_NE(chooser, 0u);
    // "full.wav already exists": replace it.
    ::Window question = 0;
    ASSERT_TRUE(eventually([&] {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(host, DefaultRootWindow(host), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count && !question; ++i) {
            XWindowAttributes attributes{};
            if (children[i] != chooser && XGetWindowAttributes(host, children[i], &attributes) &&
                attributes.map_state == IsViewable && classOf(children[i]) == "QuorbelDialog" &&
                titleOf(children[i]) == "Export to wav...")
                question = children[i];
        }
        if (children)
            XFree(children);
        return question != 0;
    })) << program->output();
    const Rect r = placeOf(question);
    click(question, {r.width() - 10 - 160 + 37, r.height() - 22});

    EXPECT_TRUE(eventually([&] { return titleOf(main) == "Export failed: No space left on device."; }, 60))
        << titleOf(main) << program->output();
    // Said in a box as well: the title goes back in 10 s.
    ::Window box = 0;
    ASSERT_TRUE(eventually([&] { return (box = topLevel("QuorbelDialog", "Quorbel")) != 0; })) << program->output();
    EXPECT_TRUE(eventually([&] { return !(grab(box).pixelAt(10, 10) == platform::rgb(0, 0, 0)); }));
    EXPECT_TRUE(grab(DefaultRootWindow(host)).writePng("screenshots/host_export_failed.png"));
    const Rect b = placeOf(box);
    click(box, {b.width() - 10 - 75 + 37, b.height() - 22});   // OK
    EXPECT_TRUE(eventually([&] { return topLevel("QuorbelDialog", "Quorbel") == 0; }));
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    EXPECT_EQ(stat(path.c_str(), &device), 0);
}

// Under a window manager the user narrows the window as far as it goes: the
// volume slider, the export and the settings buttons stay clear of the toolbar.
TEST_F(HostWindowProgramTest, NarrowedAsFarAsItGoesTheWindowKeepsItsControlsClearOfTheToolbar)
{
    WindowManager manager(server->name());
    ASSERT_TRUE(manager.running()) << "openbox did not start managing windows";
    start();
    // Managed, the window sits in the manager's frame.
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] {
        for (::Window frame : childrenOf(DefaultRootWindow(host)))
            for (::Window inside : childrenOf(frame))
                if (classOf(inside) == "QuorbelHost")
                    main = inside;
        return main != 0;
    })) << program->output();
    ::Window toolbar = 0;
    for (::Window child : childrenOf(main))
        if (classOf(child) != "MDIClient")
            toolbar = child;
    ASSERT_NE(toolbar, 0u);
    const int toolbarRight = placeOf(toolbar).right;

    XResizeWindow(host, main, 400, 300);   // as a drag of the frame's edge asks
    XSync(host, False);
    ASSERT_TRUE(eventually([&] { return placeOf(main).width() < 893; })) << placeOf(main).width();
    const int width = placeOf(main).width();
    EXPECT_EQ(width, host::minimumCaptionWidth(toolbarRight));
    const int x0 = host::CaptionLayout{width, false}.slider().left;
    EXPECT_GT(x0, toolbarRight);
    click(main, {x0 + 76, 19});
    EXPECT_TRUE(eventually([&] { return trackShows(main, x0, 0); })) << "the track is hidden";
    EXPECT_TRUE(grab(main).writePng("screenshots/host_window_narrowest.png"));
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->output();
}

TEST_F(HostWindowProgramTest, ATerminationRequestEndsItAsAConfirmedQuit)
{
    start();
    ASSERT_TRUE(eventually([&] { return topLevel("QuorbelHost") != 0; })) << program->output();
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->output();
    EXPECT_NE(program->output().find("HOST> Close editor..\nHOST> Shutting down...\n"), std::string::npos)
        << program->output();
    // The settings were written at the end.
    EXPECT_TRUE(platform::fileExists(folder + "/Quorbel/Host.ini"));
}

// Two copies side by side with one temporary folder: the second opening and
// closing its editor takes nothing the first still draws with. The first
// then opens the key reference, help and every page.
TEST_F(HostWindowProgramTest, ASecondCopyClosingLeavesTheFirstWhole)
{
    program = startCopy();
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] { return (main = topLevel("QuorbelHost")) != 0; })) << program->output();
    {
        auto second = startCopy();
        ASSERT_TRUE(eventually([&] {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0, hosts = 0;
            XQueryTree(host, DefaultRootWindow(host), &root, &parent, &children, &count);
            for (unsigned int i = 0; i < count; ++i)
                hosts += classOf(children[i]) == "QuorbelHost";
            if (children)
                XFree(children);
            return hosts == 2;
        })) << second->output();
        second->signal(SIGTERM);
        ASSERT_EQ(second->wait(), 0) << second->output();
        EXPECT_NE(second->output().find("HOST> Close editor.."), std::string::npos) << second->output();
    }
    ASSERT_TRUE(program->running());

    // A click on the pattern editor gives the editor the keys.
    const Point inEditor{400, 300};
    click(main, inEditor);
    ASSERT_TRUE(eventually([&] { return focusIn(main); }));
    const auto alive = [&](const char* after) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_TRUE(program->running()) << after << "\n" << program->output();
    };
    shifted(XK_F1);   // the key reference, made with the product font
    alive("Shift+F1");
    EXPECT_TRUE(grab(DefaultRootWindow(host)).writePng("screenshots/host_second_copy_key_reference.png"));
    click(main, inEditor);   // closes the key reference
    click(main, inEditor);
    tap(XK_F1);
    alive("F1");
    click(main, inEditor);   // back from the help viewer
    for (KeySym page : {XK_F3, XK_F4, XK_F5, XK_F11, XK_F12, XK_F2}) {
        tap(page);
        alive(XKeysymToString(page));
        if (page == XK_F12) {
            EXPECT_TRUE(grab(DefaultRootWindow(host)).writePng("screenshots/host_second_copy_pages.png"));
        }
    }
    ASSERT_TRUE(program->running());
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->output();
}

namespace {

// The Host as a new user meets it: openbox manages the windows and the
// desktop's dialogs are a stand-in zenity that records each call and gives
// the answers the test set for it.
class HostFirstHourTest : public HostWindowProgramTest {
protected:
    void SetUp() override
    {
        HostWindowProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        manageWindows();
        if (HasFatalFailure())
            return;
        zenity = std::make_unique<RecordingZenity>(folder + "/bin");
    }

    void pressCtrl(KeySym sym)
    {
        key(XK_Control_L, true);
        tap(sym);
        key(XK_Control_L, false);
    }
    // A click on the window's strip, beside its controls: the keys go on
    // to the editor, whose cursor stays where it is.
    void focusEditor(::Window main)
    {
        const int x0 = host::CaptionLayout{placeOf(main).width(), false}.slider().left;
        click(main, {x0 - 40, 19});
        ASSERT_TRUE(eventually([&] { return focusIn(main); }));
    }
    // A note key typed at the cursor on the top row, again until the pattern
    // editor shows the cursor a row further down: the splash takes the
    // first key and dims the page while it fades.
    void typeNote(::Window main, KeySym sym)
    {
        // The cursor's row number stands on a light ground; rows are 10 high
        // from 74.
        const std::function<bool(int)> cursorOnRow = [&](int row) {
            const platform::Image shown = grab(main);
            const auto light = [&](int top) {
                int count = 0;
                for (int y = top + 1; y < top + 9; ++y)
                    for (int x = 0; x < 20; ++x) {
                        const platform::Colour c = shown.pixelAt(x, y);
                        count += c.red > 200 && c.green > 200 && c.blue > 200;
                    }
                return count > 40;
            };
            return light(74 + 10 * row) && !light(74 + 10 * (1 - row));
        };
        focusEditor(main);
        tap(XK_Shift_L);   // ends the splash, else nothing
        if (!eventually([&] { return cursorOnRow(0); }))
            grab(main).writePng("screenshots/host_note_not_shown.png");
        ASSERT_TRUE(cursorOnRow(0)) << "the page does not show its cursor";
        bool moved = false;
        for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
            tap(sym);
            moved = eventually([&] { return cursorOnRow(1); }, 5);
        }
        if (!moved)
            grab(main).writePng("screenshots/host_note_not_shown.png");
        ASSERT_TRUE(moved) << "the note does not show";
    }

    // The song file's document.
    std::string moduleXml(const std::string& zip)
    {
        const std::string out = folder + "/Module.xml";
        std::remove(out.c_str());
        if (std::system(("unzip -p '" + zip + "' Module.xml > '" + out + "' 2>/dev/null").c_str()) != 0)
            return {};
        return readWholeFile(out);
    }

    std::unique_ptr<RecordingZenity> zenity;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// Without a device Play would light up and nothing be heard: a box says so
// at start (drawn by the program without zenity, the desktop's with it).
TEST_F(HostFirstHourTest, WithoutADeviceABoxSaysSoAtStart)
{
    const std::string nowhere = "qbtest-no-such-server";
    std::remove((folder + "/bin/zenity").c_str());
    startProgram(nowhere);
    ::Window box = 0;
    ASSERT_TRUE(eventually([&] { return (box = topLevel("QuorbelDialog", "Quorbel")) != 0; })) << program->output();
    EXPECT_TRUE(eventually([&] { return !(grab(box).pixelAt(10, 10) == platform::rgb(0, 0, 0)); }));
    EXPECT_TRUE(grab(DefaultRootWindow(host)).writePng("screenshots/host_no_audio_device.png"));
    const Rect r = placeOf(box);
    click(box, {r.width() - 10 - 75 + 37, r.height() - 22});   // OK
    ASSERT_TRUE(program->waitFor(kWindowReady)) << program->output();
    // The audio settings say so too, instead of showing empty lists.
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] { return (main = topLevel("QuorbelHost")) != 0; }));
    click(main, {host::CaptionLayout{placeOf(main).width(), false}.slider().left + 76, 19});   // full volume
    ASSERT_TRUE(eventually([&] { return focusIn(main); }));
    shifted(XK_F12);
    ::Window settings = 0;
    ASSERT_TRUE(eventually([&] { return (settings = topLevel("QuorbelDialog", "Audio Settings")) != 0; }))
        << grab(DefaultRootWindow(host)).writePng("screenshots/host_no_audio_settings.png");
    EXPECT_TRUE(eventually([&] { return grab(settings).pixelAt(10, 10) == platform::rgb(224, 224, 220); }));
    EXPECT_TRUE(grab(DefaultRootWindow(host)).writePng("screenshots/host_audio_settings_no_device.png"));
    // No black box: the lists that would be empty are greyed, the device
    // list too, where it says that no device was found.
    ::Window settingsFrame = childrenOf(settings).front();
    const platform::Image dialog = grab(settingsFrame);
    for (const CRect list : {dialogUnitsToPixels({70, 7, 148, 12}), dialogUnitsToPixels({70, 23, 148, 12}),
                             dialogUnitsToPixels({95, 88, 116, 12})})
        EXPECT_FALSE(dialog.pixelAt(list.right - 20, (list.top + list.bottom) / 2) == platform::rgb(0, 0, 0));
    const CRect cancel = dialogUnitsToPixels({168, 198, 50, 14});
    click(settingsFrame, {(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2});
    EXPECT_TRUE(eventually([&] { return topLevel("QuorbelDialog", "Audio Settings") == 0; }));
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->output();

    zenity = std::make_unique<RecordingZenity>(folder + "/bin");
    startProgram(nowhere);
    EXPECT_EQ(zenity->waitForCall(1), std::string("--warning\n--no-markup\n--title=Quorbel\n--text=") +
                                          host::kNoAudioDevice + "\n");
    ASSERT_TRUE(program->waitFor(kWindowReady)) << program->output();
    EXPECT_TRUE(has(program->output(), "HOST> No audio device could be opened; running silent.\n"));
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->output();
}

// The sound server stopping under the window: the title says so (a box would
// hold Ctrl+C and termination requests until answered), the song plays on
// silent, and the window still closes when the user confirms the quit.
TEST_F(HostFirstHourTest, ASoundServerThatStopsIsToldAndTheWindowStillCloses)
{
    start();
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] { return (main = topLevel("QuorbelHost")) != 0; })) << program->output();
    ASSERT_TRUE(has(program->output(), "Driver: [JACK Audio Connection Kit] system")) << program->output();
    EXPECT_EQ(titleOf(main), "Quorbel");
    sound->stop();
    EXPECT_TRUE(eventually([&] { return titleOf(main) == host::kAudioDeviceGone; })) << titleOf(main);
    EXPECT_TRUE(has(program->output(), std::string("HOST> ") + host::kAudioDeviceGone + "\n"));
    EXPECT_FALSE(zenity->called(1)) << zenity->waitForCall(1, 0);
    ASSERT_TRUE(program->running());
    zenity->answerYes(1);
    askToClose(main);
    EXPECT_EQ(zenity->waitForCall(1), "--question\n--switch\n--extra-button=Yes\n--extra-button=No\n"
                                      "--no-markup\n--title=Quorbel\n--text=Are you sure you want to quit?\n");
    // Before, its stop of the stream waited on the server for ten minutes.
    EXPECT_EQ(program->wait(30), 0) << program->output();
}

// A note typed, then Ctrl+O and closing the window: each asks whether to
// save the edited song first, Cancel, Escape and the box's close button keep
// it (zenity answers these two as the real one does: status 1, nothing
// printed, as its own No would), No lets the edit go, Yes saves as Ctrl+S
// does; a song just loaded or saved asks nothing of it.
TEST_F(HostFirstHourTest, AnEditedSongIsOfferedForSavingBeforeItGoes)
{
    const std::string song = folder + "/song.zip";
    const std::string yesNo = "--question\n--switch\n--extra-button=Yes\n--extra-button=No\n";
    const std::string question = yesNo + "--extra-button=Cancel\n--no-markup\n";
    const std::string saveChanges = "--text=Save changes to the current module?\n";
    const std::string quit = yesNo + "--no-markup\n--title=Quorbel\n--text=Are you sure you want to quit?\n";
    start();
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] { return (main = topLevel("QuorbelHost")) != 0; })) << program->output();
    // With a sound card nothing is asked at start.
    EXPECT_TRUE(has(program->output(), "Driver: [JACK Audio Connection Kit] system @ 44100 Hz")) << program->output();
    EXPECT_FALSE(zenity->called(1));

    typeNote(main, XK_q);
    EXPECT_TRUE(grab(main).writePng("screenshots/host_edited_song.png"));

    // Cancel, then Escape: nothing opens, the song stays edited.
    zenity->answerCancel(1);
    pressCtrl(XK_o);
    EXPECT_EQ(zenity->waitForCall(1), question + "--title=Open Module...\n" + saveChanges);
    ASSERT_TRUE(zenity->waitForAnswer(1));
    zenity->pressEscape(2);
    pressCtrl(XK_o);
    EXPECT_EQ(zenity->waitForCall(2), question + "--title=Open Module...\n" + saveChanges);
    ASSERT_TRUE(zenity->waitForAnswer(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(zenity->called(3)) << "Escape let the edit go: " << zenity->waitForCall(3, 0);
    // Yes: a name is asked for (the song has none), the song saved, then opened.
    zenity->answerYes(3);
    zenity->answer(4, 0, song + "\n");
    zenity->answer(5, 0, song + "\n");
    pressCtrl(XK_o);
    EXPECT_EQ(zenity->waitForCall(3), question + "--title=Open Module...\n" + saveChanges);
    EXPECT_TRUE(has(zenity->waitForCall(4), "--save\n")) << zenity->waitForCall(4);
    EXPECT_TRUE(has(zenity->waitForCall(5), "--title=Open Module...\n")) << zenity->waitForCall(5);
    const std::string firstSave = moduleXml(song);
    ASSERT_FALSE(firstSave.empty()) << "the song was not saved";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Just loaded: closing asks only whether to quit (No and Escape stay).
    zenity->answerNo(6);
    askToClose(main);
    EXPECT_EQ(zenity->waitForCall(6), quit);
    ASSERT_TRUE(zenity->waitForAnswer(6));
    zenity->pressEscape(7);
    askToClose(main);
    EXPECT_EQ(zenity->waitForCall(7), quit);
    ASSERT_TRUE(zenity->waitForAnswer(7));
    ASSERT_TRUE(program->running());

    // No: the edit goes, the song is opened again.
    typeNote(main, XK_w);
    zenity->answerNo(8);
    zenity->answer(9, 0, song + "\n");
    pressCtrl(XK_o);
    EXPECT_EQ(zenity->waitForCall(8), question + "--title=Open Module...\n" + saveChanges);
    EXPECT_TRUE(has(zenity->waitForCall(9), "--title=Open Module...\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(moduleXml(song), firstSave);

    // Closing with an edit: Cancel and Escape stay, Yes saves the edit to the
    // song's file and quits.
    typeNote(main, XK_e);
    zenity->answerCancel(10);
    askToClose(main);
    EXPECT_EQ(zenity->waitForCall(10), question + "--title=Quorbel\n" + saveChanges);
    ASSERT_TRUE(zenity->waitForAnswer(10));
    zenity->pressEscape(11);
    askToClose(main);
    EXPECT_EQ(zenity->waitForCall(11), question + "--title=Quorbel\n" + saveChanges);
    ASSERT_TRUE(zenity->waitForAnswer(11));
    ASSERT_TRUE(program->running());
    EXPECT_NE(topLevel("QuorbelHost"), 0u);
    EXPECT_EQ(moduleXml(song), firstSave);
    zenity->answerYes(12);
    askToClose(main);
    EXPECT_EQ(zenity->waitForCall(12), question + "--title=Quorbel\n" + saveChanges);
    EXPECT_EQ(program->wait(), 0) << program->output();
    EXPECT_FALSE(zenity->called(13)) << zenity->waitForCall(13, 0);
    for (int n = 1; n <= 12; ++n)
        EXPECT_FALSE(zenity->pressedMissingButton(n)) << "call " << n << " had no such button";
    const std::string lastSave = moduleXml(song);
    EXPECT_FALSE(lastSave.empty());
    EXPECT_NE(lastSave, firstSave);
}

// Without zenity the question is the program's own box, with its three
// buttons: Cancel keeps the window, No quits without saving.
TEST_F(HostFirstHourTest, TheOwnBoxOffersToSaveWithThreeAnswers)
{
    std::remove((folder + "/bin/zenity").c_str());
    start();
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] { return (main = topLevel("QuorbelHost")) != 0; })) << program->output();
    typeNote(main, XK_z);
    const auto answer = [&](int fromRight) {
        askToClose(main);
        ::Window box = 0;
        ASSERT_TRUE(eventually([&] { return (box = topLevel("QuorbelDialog", "Quorbel")) != 0; }));
        // Painted: the box's light face, not the dark pattern behind it.
        EXPECT_TRUE(eventually([&] { return grab(box).pixelAt(10, 10).red > 150; }));
        if (fromRight == 0) {
            EXPECT_TRUE(grab(DefaultRootWindow(host)).writePng("screenshots/host_save_changes.png"));
        }
        // Yes, No and Cancel, 75 wide and 85 apart, along the bottom right:
        // the third button from the right is drawn.
        const Rect r = placeOf(box);
        const platform::Image shown = grab(box);
        bool third = false;
        for (int x = r.width() - 10 - 245; x < r.width() - 10 - 170; ++x)
            third = third || !(shown.pixelAt(x, r.height() - 22) == shown.pixelAt(10, 10));
        EXPECT_TRUE(third) << "no Cancel button";
        click(box, {r.width() - 10 - 75 - 85 * fromRight + 37, r.height() - 22});
        ASSERT_TRUE(eventually([&] { return topLevel("QuorbelDialog", "Quorbel") == 0; }));
    };
    answer(0);   // Cancel
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(program->running());
    EXPECT_NE(topLevel("QuorbelHost"), 0u);
    answer(1);   // No
    EXPECT_EQ(program->wait(), 0) << program->output();
}

namespace {

// The root's child that holds a window: the window manager's frame.
::Window frameHolding(Display* display, ::Window w)
{
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return w;
        w = parent;
    }
}

} // namespace

// The audio settings open (Shift+F12) while the plug-in's help window shows,
// then the help window activated as a taskbar does: the settings, which take
// every key of the main window until they close, stay above it, where the
// user sees them (openbox manages the windows).
TEST_F(HostFirstHourTest, TheModalAudioSettingsStayAboveThePlugInsHelpWindow)
{
    start();
    ::Window main = 0;
    ASSERT_TRUE(eventually([&] { return (main = topLevel("QuorbelHost")) != 0; })) << program->output();
    click(main, {400, 300});
    ASSERT_TRUE(eventually([&] { return focusIn(main); }));
    tap(XK_Shift_L);   // ends the splash
    click(main, {60, 25});   // the toolbar's help line: the help viewer
    ::Window help = 0;
    ASSERT_TRUE(eventually([&] { return (help = topLevel("QuorbelHelpViewer")) != 0; })) << program->output();
    focusEditor(main);
    shifted(XK_F12);
    ::Window settings = 0;
    ASSERT_TRUE(eventually([&] { return (settings = topLevel("QuorbelDialog", "Audio Settings")) != 0; }))
        << program->output();

    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = help;
    activate.xclient.message_type = XInternAtom(host, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;   // from a pager or taskbar: the user's own choice
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(host, DefaultRootWindow(host), False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XSync(host, False);
    ASSERT_TRUE(eventually([&] {
        const std::vector<long> active = x11_read::property32(host, DefaultRootWindow(host), "_NET_ACTIVE_WINDOW", 1);
        return !active.empty() && static_cast<::Window>(active.front()) == help;
    })) << "the window manager did not activate the help window";
    const auto stackedAbove = [&](::Window upper, ::Window lower) {
        const std::vector<::Window> stack = childrenOf(DefaultRootWindow(host));   // bottom first
        const auto upperAt = std::find(stack.begin(), stack.end(), frameHolding(host, upper));
        const auto lowerAt = std::find(stack.begin(), stack.end(), frameHolding(host, lower));
        return upperAt != stack.end() && lowerAt != stack.end() && upperAt > lowerAt;
    };
    EXPECT_TRUE(grab(DefaultRootWindow(host)).writePng("screenshots/host_settings_above_help.png"));
    EXPECT_TRUE(stackedAbove(settings, help)) << "the audio settings went behind the help window";

    const ::Window settingsFrame = childrenOf(settings).front();
    const CRect cancel = dialogUnitsToPixels({168, 198, 50, 14});
    click(settingsFrame, {(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2});
    EXPECT_TRUE(eventually([&] { return topLevel("QuorbelDialog", "Audio Settings") == 0; }));
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->output();
}
