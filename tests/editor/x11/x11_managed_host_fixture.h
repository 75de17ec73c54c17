#pragma once
// The editor beside a host's windows under a real window manager (openbox
// on the test's own Xvfb): the host's top-level windows, made by the test's
// connection, where they ask to be, and what the manager made of them.

#include "x11_editor_fixture.h"

#include "support/window_manager.h"
#include "support/x11_grab.h"
#include "support/x11_properties.h"

#include <X11/Xatom.h>

#include <functional>
#include <sstream>

// What a host writes on its windows that tells which program made them.
struct MadeBy {
    long pid = 0;
    ::Window leader = 0;
    ::Window group = 0;

    void writeOn(Display* display, ::Window w) const
    {
        if (pid)
            XChangeProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        if (leader) {
            const long value = static_cast<long>(leader);
            XChangeProperty(display, w, XInternAtom(display, "WM_CLIENT_LEADER", False), XA_WINDOW, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
        }
        if (group) {
            XWMHints hints{};
            hints.flags = WindowGroupHint;
            hints.window_group = group;
            XSetWMHints(display, w, &hints);
        }
    }
};

constexpr int kToolbarWidth = 493;
constexpr int kToolbarHeight = 36;

inline std::string text(const platform::Rect& r)
{
    std::ostringstream out;
    out << r.left << "," << r.top << " " << r.width() << "x" << r.height();
    return out.str();
}

class EditorBesideAManagedHost : public EditorOnX {
protected:
    void SetUp() override
    {
        EditorOnX::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(outside_tools::have({"openbox"}));
        manager = std::make_unique<WindowManager>(server->name());
        ASSERT_TRUE(manager->running()) << "openbox did not start managing windows";
        TesselPreferences& preferences = pluginPreferences();
        preferences.linkWindows = 1;
        preferences.alwaysOnTop = 1;
    }
    void TearDown() override
    {
        plugin.reset();
        manager.reset();
        EditorOnX::TearDown();
    }

    ::Window root() const { return DefaultRootWindow(host); }

    // A top-level window of the host's where it asks to be (USPosition),
    // transient for its owner when it has one; mapped, not yet managed.
    ::Window hostTopLevel(int x, int y, int width, int height, const char* name, ::Window owner = 0,
                          bool modal = false, const std::function<void(::Window)>& mark = {})
    {
        return topLevelOn(host, x, y, width, height, name, owner, modal, mark);
    }
    // The same, made by another connection (another program's, as it were).
    ::Window topLevelOn(Display* display, int x, int y, int width, int height, const char* name,
                        ::Window owner = 0, bool modal = false, const std::function<void(::Window)>& mark = {})
    {
        XSetWindowAttributes set{};
        set.background_pixel = 0x305070;
        const ::Window w = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width),
                                         unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                         CWBackPixel, &set);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = x;
        hints.y = y;
        hints.width = width;
        hints.height = height;
        XSetWMNormalHints(display, w, &hints);
        XStoreName(display, w, name);
        if (owner)
            XSetTransientForHint(display, w, owner);
        if (modal) {
            const Atom state = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
            XChangeProperty(display, w, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&state), 1);
        }
        XSelectInput(display, w, KeyPressMask | KeyReleaseMask);
        if (mark)
            mark(w);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }
    // Up to `count` longs of a format-32 property; empty when there is none.
    std::vector<long> property(::Window w, const char* name, long count)
    {
        return x11_read::property32(host, w, name, count);
    }
    // Framed and marked by the window manager.
    bool managed(::Window w)
    {
        return !property(w, "WM_STATE", 2).empty() && property(w, "_NET_FRAME_EXTENTS", 4).size() == 4;
    }
    bool waitUntilManaged(::Window w)
    {
        return idleUntil([&] { return managed(w); });
    }
    bool viewable(::Window w)
    {
        XWindowAttributes attributes{};
        return w && XGetWindowAttributes(host, w, &attributes) && attributes.map_state == IsViewable;
    }
    ::Window editorXid() const
    {
        return editor->editorWindow() ? static_cast<::Window>(editor->editorWindow()->handle()) : 0;
    }
    ::Window ownerOf(::Window w)
    {
        ::Window owner = 0;
        return XGetTransientForHint(host, w, &owner) ? owner : 0;
    }
    // A window's client area on the screen.
    platform::Rect clientRect(::Window w)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(host, w, &attributes);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(host, w, root(), 0, 0, &x, &y, &child);
        return platform::rectOfSize(x, y, attributes.width, attributes.height);
    }
    // The window with the window manager's frame, caption included.
    platform::Rect frameRect(::Window w)
    {
        const platform::Rect client = clientRect(w);
        std::vector<long> extents = property(w, "_NET_FRAME_EXTENTS", 4);   // left, right, top, bottom
        extents.resize(4, 0);
        return {client.left - int32_t(extents[0]), client.top - int32_t(extents[2]),
                client.right + int32_t(extents[1]), client.bottom + int32_t(extents[3])};
    }
    // The editor window shown with its frame's corner 2 pixels left of the
    // host's window and 4 below it.
    bool shownLinkedBelow(::Window hostWindow)
    {
        if (!viewable(editorXid()) || !managed(editorXid()))
            return false;
        const platform::Rect below = clientRect(hostWindow);
        const platform::Rect frame = frameRect(editorXid());
        return frame.left == below.left - 2 && frame.top == below.bottom + 4;
    }
    void shootScreen(const std::string& name)
    {
        const platform::Image screen = grabWindow(host, root());
        EXPECT_TRUE(platform::makeFolders("screenshots") && screen.writePng("screenshots/" + name));
    }
    VstIntPtr hostKey(VstInt32 opcode, int32_t character, uint8_t virtualKey = 0, uint8_t modifiers = 0)
    {
        AEffect* effect = plugin->getAeffect();
        return effect->dispatcher(effect, opcode, character, virtualKey, nullptr, static_cast<float>(modifiers));
    }
    int pitchAt(int row)
    {
        const TesselRow* found = plugin->getEngine().song.patterns[0].findRow(0, row);
        return found ? found->pitch : -1;
    }

    std::unique_ptr<WindowManager> manager;
};
