// Who stands above whom, as the window manager (openbox) stacks them: the
// editor window kept on top is above its host's plug-in window and nothing
// else, so another program's window and the host's later dialogs come over
// it; where it goes when the host's window leaves no room above or below;
// the place the user gave it outlasts the host's modal dialogs; and the
// focus comes back to it when a dialog of another program closes.

#include "x11_managed_host_fixture.h"

#include <algorithm>

namespace {

class EditorStackedWithItsHost : public EditorBesideAManagedHost {
protected:
    // The place in the manager's stacking order, bottom first; -1 when the
    // window is not in it.
    int stackedAt(::Window w)
    {
        const std::vector<long> stack = property(root(), "_NET_CLIENT_LIST_STACKING", 256);
        const auto found = std::find(stack.begin(), stack.end(), long(w));
        return found == stack.end() ? -1 : int(found - stack.begin());
    }
    bool above(::Window upper, ::Window lower)
    {
        const int a = stackedAt(upper), b = stackedAt(lower);
        return a >= 0 && b >= 0 && a > b;
    }
    bool inTheAboveBand(::Window w)
    {
        const std::vector<long> state = property(w, "_NET_WM_STATE", 16);
        return std::find(state.begin(), state.end(), long(XInternAtom(host, "_NET_WM_STATE_ABOVE", False)))
            != state.end();
    }
    // What a pager or a click asks of the manager: this window active.
    void activate(Display* display, ::Window w)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;   // from a pager: the user's own choice
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(display, False);
    }
    ::Window focused()
    {
        ::Window w = 0;
        int revert = 0;
        XGetInputFocus(host, &w, &revert);
        return w;
    }
    bool focusIsInEditor()
    {
        for (::Window w = focused(); w && w != root();) {
            if (w == editorXid())
                return true;
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(host, w, &rootReturn, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            w = parent;
        }
        return false;
    }
    // The host's main window and its plug-in window, transient for it, with
    // the editor open linked below the plug-in window.
    void openBesideHost(int plugInX = 120, int plugInY = 170, int plugInWidth = kToolbarWidth,
                        int plugInHeight = kToolbarHeight)
    {
        mainWindow = hostTopLevel(40, 40, 700, 80, "Host Main");
        ASSERT_TRUE(waitUntilManaged(mainWindow));
        plugIn = hostTopLevel(plugInX, plugInY, plugInWidth, plugInHeight, "Host Plug-in", mainWindow);
        ASSERT_TRUE(waitUntilManaged(plugIn));
        ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(plugIn)), 1);
        ASSERT_TRUE(idleUntil([&] { return editorXid() && viewable(editorXid()) && managed(editorXid()); }));
        ASSERT_TRUE(idleUntil([&] { return !editor->splash()->isAnimating(); }));
    }

    ::Window mainWindow = 0;
    ::Window plugIn = 0;
};

TEST_F(EditorStackedWithItsHost, ItIsAboveItsHostsWindowOnlyAndTheHostsLaterDialogsComeOverIt)
{
    openBesideHost();
    ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(plugIn); }));
    EXPECT_EQ(ownerOf(editorXid()), plugIn);
    EXPECT_FALSE(inTheAboveBand(editorXid()));
    EXPECT_TRUE(above(editorXid(), plugIn));

    // Another program's window, over the editor's place, made active by its
    // user: it covers the editor window.
    Display* other = XOpenDisplay(server->name().c_str());
    ASSERT_NE(other, nullptr);
    XSetWindowAttributes set{};
    set.background_pixel = 0x20A040;
    const ::Window foreign = XCreateWindow(other, DefaultRootWindow(other), 300, 260, 420, 300, 0, CopyFromParent,
                                           InputOutput, CopyFromParent, CWBackPixel, &set);
    XSizeHints where{};
    where.flags = USPosition | USSize;
    where.x = 300;
    where.y = 260;
    where.width = 420;
    where.height = 300;
    XSetWMNormalHints(other, foreign, &where);
    XStoreName(other, foreign, "Other Program");
    XMapWindow(other, foreign);
    XSync(other, False);
    ASSERT_TRUE(waitUntilManaged(foreign));
    activate(other, foreign);
    ASSERT_TRUE(idleUntil([&] { return above(foreign, editorXid()); }))
        << "editor at " << stackedAt(editorXid()) << ", other program at " << stackedAt(foreign);
    idlePasses(5);
    EXPECT_TRUE(above(foreign, editorXid()));
    shootScreen("stacking_other_program_above.png");

    // The user goes back to the host's plug-in window: the editor comes
    // along, above it and the other program.
    activate(host, plugIn);
    ASSERT_TRUE(idleUntil([&] { return above(editorXid(), plugIn) && above(editorXid(), foreign); }));

    // A dialog the host opens from its main window, not modal, where the
    // editor is: above the editor, which stays shown.
    // The host presents it, as a toolkit does the dialog a click opened:
    // without that the manager stacks a window mapped without the user's
    // time by how long ago the last click was, which a loaded machine moves.
    const ::Window dialog = hostTopLevel(200, 250, 360, 160, "Host Import", mainWindow);
    ASSERT_TRUE(waitUntilManaged(dialog));
    activate(host, dialog);
    ASSERT_TRUE(idleUntil([&] { return above(dialog, editorXid()); }))
        << "editor at " << stackedAt(editorXid()) << ", dialog at " << stackedAt(dialog);
    idlePasses(5);
    EXPECT_TRUE(above(dialog, editorXid()));
    EXPECT_TRUE(viewable(editorXid()));
    shootScreen("stacking_host_dialog_above.png");
    XDestroyWindow(host, dialog);
    dispatch(effEditClose);
    XCloseDisplay(other);
}

TEST_F(EditorStackedWithItsHost, ThePlaceTheUserGaveItOutlastsTheHostsDialogsAndTheFocusComesBack)
{
    openBesideHost();
    ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(plugIn); }));

    // The user moves the editor window elsewhere.
    XMoveWindow(host, editorXid(), 250, 200);
    XSync(host, False);
    const auto atUsersPlace = [&] {
        const platform::Rect frame = frameRect(editorXid());
        return viewable(editorXid()) && frame.left == 250 && frame.top == 200;
    };
    ASSERT_TRUE(idleUntil(atUsersPlace)) << text(frameRect(editorXid()));

    // Twice a modal dialog of the host hides it; it comes back where it was,
    // to the pixel.
    for (int round = 0; round < 2; ++round) {
        const ::Window modal = hostTopLevel(200, 300, 360, 120, "Host Modal", mainWindow, true);
        ASSERT_TRUE(idleUntil([&] { return !viewable(editorXid()); })) << "round " << round;
        XDestroyWindow(host, modal);
        ASSERT_TRUE(idleUntil([&] { return viewable(editorXid()) && managed(editorXid()); })) << "round " << round;
        idlePasses(10);
        EXPECT_TRUE(atUsersPlace()) << "round " << round << ": " << text(frameRect(editorXid()));
    }

    // The host's window moves: the linked window follows it again.
    XMoveWindow(host, plugIn, 60, 120);
    ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(plugIn); })) << text(frameRect(editorXid()));

    // A dialog of another program (the desktop's file dialog) closes and the
    // manager gives the focus to the host's main window: the editor window,
    // focused before, takes it back.
    activate(host, editorXid());
    ASSERT_TRUE(idleUntil([&] { return focusIsInEditor(); }));
    editor->beginPopup();
    activate(host, mainWindow);
    ASSERT_TRUE(idleUntil([&] { return focused() == mainWindow; }));
    editor->endPopup();
    ASSERT_TRUE(idleUntil([&] { return focusIsInEditor(); })) << "focus on " << focused();
    dispatch(effEditClose);
}

TEST_F(EditorStackedWithItsHost, WithNoRoomAboveOrBelowTheHostsWindowItStandsBesideIt)
{
    // A tall plug-in window in the middle of the screen, narrow enough to
    // leave room on its right.
    openBesideHost(20, 200, 200, 400);
    const platform::Rect plugInFrame = frameRect(plugIn);
    const platform::Rect screen{0, 0, 1024, 768};
    ASSERT_TRUE(idleUntil([&] {
        const platform::Rect frame = frameRect(editorXid());
        return intersect(frame, screen) == frame && intersect(frame, plugInFrame).empty();
    })) << text(frameRect(editorXid())) << " over " << text(plugInFrame);
    shootScreen("stacking_no_room_beside.png");

    // Wide as well, no side has room: it covers none of the plug-in's window
    // (its toolbar and buttons) and goes past the screen's edge instead,
    // where most of it shows, its caption on the screen.
    XMoveResizeWindow(host, plugIn, 20, 200, 700, 400);
    ASSERT_TRUE(idleUntil([&] { return clientRect(plugIn).width() == 700; }));
    idlePasses(10);
    const platform::Rect frame = frameRect(editorXid());
    EXPECT_TRUE(intersect(frame, frameRect(plugIn)).empty()) << text(frame) << " over " << text(frameRect(plugIn));
    // Right of a window whose frame ends at 722, at the height that keeps it on the screen.
    EXPECT_EQ(frame.left, 722 + 4) << text(frame);
    EXPECT_EQ(frame.bottom, 768) << text(frame);
    shootScreen("stacking_no_room_past_the_edge.png");
    dispatch(effEditClose);
}

} // namespace
