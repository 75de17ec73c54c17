// A host that loads the library a second time in its process gets the
// refusal in a system-modal box: under a window manager (openbox on an Xvfb
// of the test's own) the box stands above the first copy's editor window,
// which is kept on top, and Return answers it. The box is the desktop's
// (zenity, through a stand-in on PATH that notes its arguments and hands
// over to the real one).

#include "library/test_host.h"
#include "support/outside_tools.h"
#include "support/window_manager.h"
#include "support/x11_properties.h"
#include "support/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr const char* kRefusal = "ERROR: You can only run one instance of Quorbel at a time.";

// Where the shell finds the program on PATH; empty when nowhere.
std::string programPath(const char* name)
{
    std::string path;
    if (FILE* pipe = popen((std::string("command -v ") + name).c_str(), "r")) {
        char line[4096];
        if (std::fgets(line, sizeof line, pipe))
            path = line;
        pclose(pipe);
    }
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    return path;
}

class RefusalBoxOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(outside_tools::have({"Xvfb", "openbox", "zenity", "import"}));
        server = std::make_unique<XvfbServer>();
        ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
        manager = std::make_unique<WindowManager>(server->name());
        ASSERT_TRUE(manager->running()) << "openbox did not start managing windows";
        savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("DISPLAY", server->name().c_str(), 1);
        display = XOpenDisplay(server->name().c_str());
        ASSERT_NE(display, nullptr);
        // As a host's toolkit does: a window that went between reading the
        // window manager's list and asking of it is no reason to end.
        previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

        const std::string realZenity = programPath("zenity");
        ASSERT_FALSE(realZenity.empty());
        char pattern[] = "/tmp/qb-refusal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        {
            std::ofstream script(folder + "/zenity");
            script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << folder
                   << "/args.log'\nexec '" << realZenity << "' \"$@\"\n";
        }
        chmod((folder + "/zenity").c_str(), 0700);
        setenv("PATH", (folder + ":" + savedPath).c_str(), 1);

        std::string error;
        ASSERT_TRUE(host().load(error)) << error;
    }
    void TearDown() override
    {
        host().unload();
        if (display)
            XCloseDisplay(display);
        XSetErrorHandler(previousHandler);
        manager.reset();
        server.reset();
        setenv("PATH", savedPath.c_str(), 1);
        savedDisplay.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", savedDisplay.c_str(), 1);
        if (!folder.empty() && std::system(("rm -rf '" + folder + "'").c_str()) != 0) {}
    }
    static TestHost& host() { return TestHost::get(); }

    ::Window root() const { return DefaultRootWindow(display); }
    std::vector<long> property(::Window w, const char* name, long count)
    {
        return x11_read::property32(display, w, name, count);
    }
    bool keptAbove(::Window w)
    {
        const std::vector<long> state = property(w, "_NET_WM_STATE", 16);
        return std::find(state.begin(), state.end(), long(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)))
            != state.end();
    }
    bool viewable(::Window w)
    {
        XWindowAttributes attributes{};
        return w && XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable;
    }
    // The managed window of that title, 0 while there is none.
    ::Window clientNamed(const std::string& title)
    {
        for (long client : property(root(), "_NET_CLIENT_LIST", 256)) {
            char* name = nullptr;
            const bool match = XFetchName(display, ::Window(client), &name) && name && title == name;
            if (name)
                XFree(name);
            if (match && viewable(::Window(client)))
                return ::Window(client);
        }
        return 0;
    }
    // The window manager's frame around a client: its child of the root.
    ::Window frameOf(::Window w)
    {
        for (::Window at = w;;) {
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, at, &rootReturn, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            if (parent == rootReturn)
                return at;
            at = parent;
        }
    }
    // Where a window lies on the screen, its frame included when it has one.
    struct Area {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    Area screenArea(::Window w)
    {
        const ::Window outer = frameOf(w) ? frameOf(w) : w;
        XWindowAttributes attributes{};
        int x = 0, y = 0;
        ::Window child = 0;
        if (!XGetWindowAttributes(display, outer, &attributes)
            || !XTranslateCoordinates(display, outer, root(), 0, 0, &x, &y, &child))
            return {};
        return {x, y, x + attributes.width, y + attributes.height};
    }
    // Whether a's frame lies above b's in the root's stacking order.
    bool stackedAbove(::Window a, ::Window b)
    {
        const std::vector<::Window> order = x11_read::childrenOf(display, root());
        const auto at = [&](::Window w) { return std::find(order.begin(), order.end(), frameOf(w)) - order.begin(); };
        return at(a) > at(b);
    }
    // Idles the first copy's editor, as a host's timer does, until the
    // condition holds; false after ten seconds.
    bool idleUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000; ++i) {
            host().dispatch(effEditIdle);
            XSync(display, False);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<WindowManager> manager;
    Display* display = nullptr;
    XErrorHandler previousHandler = nullptr;
    std::string savedDisplay, savedPath, folder;
};

TEST_F(RefusalBoxOnX, ASecondCopysRefusalStandsAboveTheFirstCopysEditorKeptOnTop)
{
    ASSERT_NE(host().create(), nullptr);
    host().start(44100.0f, 512);

    // The first copy's editor beside the host's plug-in window, kept above
    // it (the preference's first value): transient for it.
    XSetWindowAttributes set{};
    set.background_pixel = 0x305070;
    const ::Window plugInWindow = XCreateWindow(display, root(), 200, 40, 493, 36, 0, CopyFromParent, InputOutput,
                                                CopyFromParent, CWBackPixel, &set);
    XStoreName(display, plugInWindow, "Host Plug-in");
    XSizeHints where{};
    where.flags = USPosition;
    where.x = 200;
    where.y = 40;
    XSetWMNormalHints(display, plugInWindow, &where);
    XMapWindow(display, plugInWindow);
    XSync(display, False);
    ASSERT_EQ(host().dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(plugInWindow)), 1);
    ::Window editor = 0;
    ASSERT_TRUE(idleUntil([&] {
        editor = clientNamed("Quorbel Window");
        ::Window owner = 0;
        return editor && XGetTransientForHint(display, editor, &owner) && owner == plugInWindow;
    })) << "the editor window did not show kept above the host's window";
    EXPECT_FALSE(keptAbove(editor));

    // The host loads the library's main again; the box holds its thread.
    std::future<AEffect*> second = std::async(std::launch::async, [] { return host().create(); });
    ::Window box = 0;
    ASSERT_TRUE(idleUntil([&] {
        box = clientNamed("Quorbel");
        return box && keptAbove(box) && stackedAbove(box, editor);
    })) << "the box did not come above the editor window";
    EXPECT_TRUE(viewable(editor));
    EXPECT_TRUE(stackedAbove(box, editor));
    ASSERT_EQ(std::system(("mkdir -p screenshots && import -display " + server->name() +
                           " -window root screenshots/refusal_box_above.png").c_str()),
              0);

    // The user answers it with Return: the box goes, main returns null.
    const auto tap = [&](KeySym sym) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), False, CurrentTime);
        XFlush(display);
    };
    XSetInputFocus(display, box, RevertToParent, CurrentTime);
    tap(XK_Return);
    ASSERT_TRUE(idleUntil([&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
        << "Return did not answer the box";
    EXPECT_EQ(second.get(), nullptr);
    std::ifstream shown(folder + "/args.log");
    const std::string arguments((std::istreambuf_iterator<char>(shown)), std::istreambuf_iterator<char>());
    EXPECT_EQ(arguments, std::string("--error\n--no-markup\n--title=Quorbel\n--text=") + kRefusal + "\n");
    EXPECT_TRUE(viewable(editor));   // the first copy goes on as before
    host().dispatch(effEditClose);
    XDestroyWindow(display, plugInWindow);
    XSync(display, False);
}

// A session whose song the plug-in refuses, opened by a host that keeps a
// splash screen above its windows while the session loads and idles the
// editor on its GUI thread (as MusE does): the box that tells of the kept
// song holds that thread, so it stands above the splash, where the user
// sees it, over an editor window that shows its page rather than nothing.
// Return answers it, and the host's song goes back as it came.
TEST_F(RefusalBoxOnX, TheBoxOfAKeptHostSongStandsAboveTheHostsSplashOverAnEditorWindowDrawn)
{
    ASSERT_NE(host().create(), nullptr);
    host().start(44100.0f, 512);
    const std::string damaged = std::string("PK\x03\x04") + std::string(400, 'x');
    ASSERT_EQ(host().setChunk(damaged), 0);

    XSetWindowAttributes set{};
    set.background_pixel = 0x305070;
    const ::Window plugInWindow = XCreateWindow(display, root(), 20, 20, 493, 36, 0, CopyFromParent, InputOutput,
                                                CopyFromParent, CWBackPixel, &set);
    XStoreName(display, plugInWindow, "Host Plug-in");
    XMapWindow(display, plugInWindow);
    // The host's splash, kept above from the start, over the screen's middle.
    set.background_pixel = 0xA04020;
    const ::Window splash = XCreateWindow(display, root(), 262, 284, 500, 300, 0, CopyFromParent, InputOutput,
                                          CopyFromParent, CWBackPixel, &set);
    XStoreName(display, splash, "Host Splash");
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(display, splash, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&above), 1);
    XMapWindow(display, splash);
    XSync(display, False);
    ASSERT_TRUE(idleUntil([&] { return clientNamed("Host Splash") && keptAbove(splash); }));

    // The host's GUI thread opens and idles the editor; the box holds it.
    std::atomic<bool> closing{false};
    std::thread gui([&] {
        host().dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(plugInWindow));
        while (!closing) {
            host().dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        host().dispatch(effEditClose);
    });
    const auto waitFor = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 1000; ++i) {
            XSync(display, False);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ::Window box = 0;
    ::Window editor = 0;
    const bool boxAbove = waitFor([&] {
        box = clientNamed("Quorbel");
        editor = clientNamed("Quorbel Window");
        return box && editor && keptAbove(box) && stackedAbove(box, splash);
    });
    EXPECT_TRUE(boxAbove) << "the box did not come above the host's splash";
    if (box) {
        // What the editor window shows where neither the box nor the splash
        // covers it: its page drawn, not one colour of a window never painted.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Area covers[] = {screenArea(box), screenArea(splash)};
        XWindowAttributes size{};
        int clientLeft = 0, clientTop = 0;
        ::Window child = 0;
        ASSERT_TRUE(XGetWindowAttributes(display, editor, &size));
        ASSERT_TRUE(XTranslateCoordinates(display, editor, root(), 0, 0, &clientLeft, &clientTop, &child));
        // The part on the screen: the window may reach past its edge.
        const int left = std::max(0, -clientLeft), top = std::max(0, -clientTop);
        const int width = std::min(size.width, DisplayWidth(display, 0) - clientLeft) - left;
        const int height = std::min(size.height, DisplayHeight(display, 0) - clientTop) - top;
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        XImage* image = XGetImage(display, editor, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        std::set<unsigned long> colours;
        size_t seen = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int sx = clientLeft + left + x, sy = clientTop + top + y;
                if (std::any_of(std::begin(covers), std::end(covers), [&](const Area& a) { return a.holds(sx, sy); }))
                    continue;
                ++seen;
                colours.insert(XGetPixel(image, x, y) & 0xFFFFFFul);
            }
        XDestroyImage(image);
        EXPECT_GT(seen, 10000u) << "too little of the editor window is uncovered to judge it";
        EXPECT_GE(colours.size(), 8u) << "the editor window behind the box shows nothing";
        ASSERT_EQ(std::system(("mkdir -p screenshots && import -display " + server->name() +
                               " -window root screenshots/host_song_kept_box_above.png").c_str()),
                  0);
        XSetInputFocus(display, box, RevertToParent, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), False, CurrentTime);
        XFlush(display);
        EXPECT_TRUE(waitFor([&] { return !clientNamed("Quorbel"); })) << "Return did not answer the box";
    }
    closing = true;
    gui.join();
    std::ifstream shown(folder + "/args.log");
    const std::string arguments((std::istreambuf_iterator<char>(shown)), std::istreambuf_iterator<char>());
    EXPECT_NE(arguments.find("--warning"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("could not be loaded"), std::string::npos) << arguments;
    EXPECT_TRUE(host().chunk() == damaged);
    XDestroyWindow(display, splash);
    XDestroyWindow(display, plugInWindow);
    XSync(display, False);
}

} // namespace
