// Where the editor window opens among a host's windows, under a real window
// manager (openbox): a host of another process and connection, whose main
// window and the window it gives its plug-in (with the toolbar) are known
// to the editor only as X shows them to every program (_NET_CLIENT_LIST,
// _NET_WM_PID, WM_TRANSIENT_FOR). The editor leaves the host's main window
// free where the screen has room, covers as little of it as it can where
// it has none, and never covers the plug-in's own window.

#include "x11_managed_host_fixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class EditorAmongTheHostsWindows : public EditorBesideAManagedHost {
protected:
    void SetUp() override
    {
        EditorBesideAManagedHost::SetUp();
        if (HasFatalFailure())
            return;
        // The host: a process of its own, whose id its windows carry.
        hostPid = fork();
        if (hostPid == 0) {
            for (;;)
                pause();
        }
        ASSERT_GT(hostPid, 0);
        hostDisplay = XOpenDisplay(server->name().c_str());
        ASSERT_NE(hostDisplay, nullptr);
    }
    void TearDown() override
    {
        plugin.reset();
        if (hostDisplay)
            XCloseDisplay(hostDisplay);
        if (hostPid > 0) {
            kill(hostPid, SIGKILL);
            waitpid(hostPid, nullptr, 0);
        }
        EditorBesideAManagedHost::TearDown();
    }

    // A window of the host's, where it asks to be, marked with its process.
    ::Window hostWindow(int x, int y, int width, int height, const char* name)
    {
        return topLevelOn(hostDisplay, x, y, width, height, name, 0, false,
                          [&](::Window w) { MadeBy{hostPid}.writeOn(hostDisplay, w); });
    }
    void moveHostWindow(::Window w, int x, int y, int width, int height)
    {
        XMoveResizeWindow(hostDisplay, w, x, y, unsigned(width), unsigned(height));
        XSync(hostDisplay, False);
    }
    platform::Rect editorFrame() { return frameRect(editorXid()); }
    // A window's caption and client area: linked just below it, the editor
    // may stand on the lower edge of its frame.
    platform::Rect captionAndClient(::Window w)
    {
        platform::Rect own = frameRect(w);
        own.bottom = clientRect(w).bottom;
        return own;
    }
    bool shownManaged() { return editorXid() && viewable(editorXid()) && managed(editorXid()); }
    // Managed, its frame where the host asked. Now and then openbox maps a
    // window it has just framed at a few pixels' size: the host asks again.
    bool waitUntilPlaced(::Window w, int x, int y, int width, int height)
    {
        return idleUntil([&] {
            const platform::Rect frame = frameRect(w);
            const bool placed = frame.left == x && frame.top == y && clientRect(w).width() == width;
            if (managed(w) && !placed)
                moveHostWindow(w, x, y, width, height);
            return managed(w) && placed;
        });
    }

    pid_t hostPid = -1;
    Display* hostDisplay = nullptr;
    const platform::Rect screen{0, 0, 1024, 768};
};

// A host that shows its plug-in's window at the top left, over its main
// window (as one does with a project reopened): just below the plug-in's
// window the editor would cover the main window's menus and transport.
TEST_F(EditorAmongTheHostsWindows, TheEditorLeavesTheHostsMainWindowFreeAndNeverCoversThePlugInsWindow)
{
    const ::Window main = hostWindow(0, 0, 270, 700, "Host Main");
    ASSERT_TRUE(waitUntilPlaced(main, 0, 0, 270, 700)) << text(frameRect(main)) << " client " << text(clientRect(main));
    const ::Window plugIn = hostWindow(8, 30, kToolbarWidth, kToolbarHeight, "Host Plug-in");
    ASSERT_TRUE(waitUntilPlaced(plugIn, 8, 30, kToolbarWidth, kToolbarHeight))
        << text(frameRect(plugIn)) << " client " << text(clientRect(plugIn));
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(plugIn)), 1);
    ASSERT_TRUE(idleUntil([&] { return shownManaged(); }));
    ASSERT_TRUE(idleUntil([&] { return !editor->splash()->isAnimating(); }));
    const platform::Rect mainFrame = frameRect(main);
    const platform::Rect plugInFrame = captionAndClient(plugIn);
    // The window manager frames and places the editor window after it is
    // mapped: the place it asked for holds once the manager is done.
    EXPECT_TRUE(idleUntil([&] {
        const platform::Rect at = editorFrame();
        return at.left == mainFrame.right + 4 && at.top == clientRect(plugIn).bottom + 4;
    })) << text(editorFrame()) << " beside " << text(mainFrame);
    platform::Rect frame = editorFrame();
    EXPECT_EQ(intersect(frame, screen), frame) << text(frame);
    EXPECT_TRUE(intersect(frame, mainFrame).empty()) << text(frame) << " over the main window " << text(mainFrame);
    EXPECT_TRUE(intersect(frame, plugInFrame).empty()) << text(frame) << " over " << text(plugInFrame);
    // Right of the main window, as near to just below the plug-in's as that leaves.
    EXPECT_EQ(frame.left, mainFrame.right + 4) << text(frame);
    EXPECT_EQ(frame.top, clientRect(plugIn).bottom + 4) << text(frame);
    shootScreen("host_layout_main_window_free.png");

    // The main window takes the whole screen: the editor covers some of it,
    // as there is no room elsewhere, as little as it can (in the corner where
    // the main window leaves strips of the screen free, on its right and
    // below it), and still none of the plug-in's window.
    moveHostWindow(main, 0, 0, 1000, 740);
    moveHostWindow(plugIn, 300, 20, kToolbarWidth, kToolbarHeight);
    ASSERT_TRUE(idleUntil([&] { return frameRect(plugIn).left >= 300 && frameRect(main).width() >= 1000; }));
    ASSERT_TRUE(idleUntil([&] {
        const platform::Rect at = editorFrame();
        return at.right == 1024 && at.bottom == 768;
    })) << text(editorFrame()) << " beside " << text(captionAndClient(plugIn)) << " over " << text(frameRect(main));
    frame = editorFrame();
    EXPECT_EQ(intersect(frame, screen), frame) << text(frame);
    EXPECT_TRUE(intersect(frame, captionAndClient(plugIn)).empty()) << text(frame);
    shootScreen("host_layout_main_window_full.png");

    // The plug-in's window tall and wide, no side left with room: past the
    // screen's edge rather than over the toolbar.
    moveHostWindow(plugIn, 150, 150, 700, 420);
    ASSERT_TRUE(idleUntil([&] { return clientRect(plugIn).width() == 700; }));
    ASSERT_TRUE(idleUntil([&] { return intersect(editorFrame(), captionAndClient(plugIn)).empty(); }))
        << text(editorFrame()) << " over " << text(captionAndClient(plugIn));
    frame = editorFrame();
    EXPECT_TRUE(frame.left >= 0 && frame.top >= 0 && frame.left < 1024 && frame.top < 768) << text(frame);
    shootScreen("host_layout_no_room.png");

    // Opened anew there (a project reopened): the window manager, which
    // pulls a dialog onto the screen when it maps it, leaves it where it
    // was put.
    dispatch(effEditClose);
    idlePasses(5);
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(plugIn)), 1);
    ASSERT_TRUE(idleUntil([&] { return shownManaged(); }));
    idlePasses(10);
    frame = editorFrame();
    EXPECT_TRUE(intersect(frame, captionAndClient(plugIn)).empty())
        << text(frame) << " over " << text(captionAndClient(plugIn));
    shootScreen("host_layout_no_room_reopened.png");
    dispatch(effEditClose);
}

} // namespace
