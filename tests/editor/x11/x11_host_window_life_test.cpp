// The editor window beside a host's window under a real window manager
// (openbox on the test's own Xvfb): it goes and comes with the host's
// window and is linked anew each time, keeps its caption on its monitor,
// names the host's client window as its owner (also before the manager has
// marked it, and after the host moves it elsewhere), gives way to the host's
// modal dialogs, and in manual key mode the keys the host hands on enter
// notes; on a system out of threads the idle alone tells where the host's
// MIDI notes go.

#include "x11_managed_host_fixture.h"

#include "engine/engine.h"
#include "platform/x11/x11_window_system.h"
#include "support/window_manager.h"
#include "support/x11_grab.h"
#include "support/x11_properties.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST_F(EditorBesideAManagedHost, TheEditorWindowGoesAndComesBackLinkedWithTheHostsWindow)
{
    const ::Window top = hostTopLevel(120, 90, kToolbarWidth, kToolbarHeight, "Host");
    ASSERT_TRUE(waitUntilManaged(top));
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(top)), 1);
    ASSERT_TRUE(idleUntil([&] { return editorXid() && shownLinkedBelow(top); }));
    EXPECT_EQ(ownerOf(editorXid()), top);
    ASSERT_TRUE(idleUntil([&] { return !editor->splash()->isAnimating(); }));
    shootScreen("host_life_open.png");

    // A host closes its plug-in's window by hiding it, and may show it
    // again anywhere: each time the editor window goes, and comes back
    // just below it.
    for (int round = 0; round < 5; ++round) {
        XUnmapWindow(host, top);
        ASSERT_TRUE(idleUntil([&] { return !viewable(editorXid()); })) << "round " << round;
        EXPECT_TRUE(editor->isWindowVisible());   // hidden with the host, not closed
        if (round == 0)
            shootScreen("host_life_hidden.png");
        XMoveWindow(host, top, 40 + 50 * round, 40 + 25 * round);
        XMapWindow(host, top);
        ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(top); }))
            << "round " << round << ": host " << text(clientRect(top)) << ", editor " << text(frameRect(editorXid()));
        EXPECT_EQ(ownerOf(editorXid()), top);
    }
    shootScreen("host_life_reopened.png");

    // Iconified by the window manager: the editor window goes along.
    XIconifyWindow(host, top, DefaultScreen(host));
    ASSERT_TRUE(idleUntil([&] { return !viewable(editorXid()); }));
    XMapWindow(host, top);
    ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(top); }));

    // Hidden by its own user, it stays hidden when the host comes back.
    editor->hideEditorWindow();
    XUnmapWindow(host, top);
    idlePasses(3);
    XMapWindow(host, top);
    ASSERT_TRUE(idleUntil([&] { return viewable(top); }));
    idlePasses(10);
    EXPECT_FALSE(viewable(editorXid()));
    dispatch(effEditClose);
}

TEST_F(EditorBesideAManagedHost, TheLinkedWindowKeepsItsCaptionOnItsMonitor)
{
    // Two monitors side by side, 800 and 224 pixels wide, as XRandR tells them.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(host, root());
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->noutput, 1);
    const struct {
        const char* name;
        int x, width;
        bool withOutput;
    } monitors[] = {{"LEFT", 0, 800, true}, {"RIGHT", 800, 224, false}};
    for (const auto& m : monitors) {
        XRRMonitorInfo* info = XRRAllocateMonitor(host, m.withOutput ? 1 : 0);
        info->name = XInternAtom(host, m.name, False);
        info->x = m.x;
        info->y = 0;
        info->width = m.width;
        info->height = 768;
        info->mwidth = m.width / 4;
        info->mheight = 192;
        if (m.withOutput)
            info->outputs[0] = resources->outputs[0];
        XRRSetMonitor(host, root(), info);
        XRRFreeMonitors(info);
    }
    XRRFreeScreenResources(resources);
    XSync(host, False);

    // The host's window in the bottom-right corner of the left monitor:
    // just below it the editor window would leave the screen at the bottom
    // and reach onto the other monitor; kept on the monitor there, it would
    // cover the host's window and its controls.
    const ::Window top = hostTopLevel(800 - kToolbarWidth - 10, 768 - kToolbarHeight - 60, kToolbarWidth,
                                      kToolbarHeight, "Host");
    ASSERT_TRUE(waitUntilManaged(top));
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(top)), 1);
    const platform::Rect left{0, 0, 800, 768};
    const auto inside = [&](const platform::Rect& area) {
        const platform::Rect frame = frameRect(editorXid());
        return viewable(editorXid()) && managed(editorXid()) && intersect(frame, area) == frame;
    };
    ASSERT_TRUE(idleUntil([&] { return editorXid() && inside(left); })) << text(frameRect(editorXid()));
    // Just above the host's window, its caption included, as far right as
    // the monitor lets it be.
    const platform::Rect frame = frameRect(editorXid());
    const platform::Rect hostFrame = frameRect(top);
    EXPECT_EQ(frame.right, left.right);
    EXPECT_EQ(frame.bottom, hostFrame.top - 4) << text(frame) << " over " << text(hostFrame);
    EXPECT_TRUE(intersect(frame, hostFrame).empty());
    ASSERT_TRUE(idleUntil([&] { return !editor->splash()->isAnimating(); }));
    shootScreen("host_corner_monitor.png");

    // Following the host to the top-left corner: just below it again.
    XMoveWindow(host, top, 20, 10);
    ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(top); })) << text(frameRect(editorXid()));
    dispatch(effEditClose);
}

TEST_F(EditorBesideAManagedHost, TheOwnerIsTheHostsClientWindowAlsoBeforeTheManagerMarksIt)
{
    // Opened as soon as the host maps its window, while the manager may be
    // framing it: never the frame.
    for (int start = 0; start < 3; ++start) {
        const ::Window top = hostTopLevel(100 + 30 * start, 80, kToolbarWidth, kToolbarHeight, "Host");
        ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(top)), 1);
        ASSERT_TRUE(idleUntil([&] { return editorXid() && viewable(editorXid()); }));
        EXPECT_EQ(ownerOf(editorXid()), top) << "start " << start;
        dispatch(effEditClose);
        XDestroyWindow(host, top);
    }

    // A window manager's frame before WM_STATE is written: the host's window
    // inside a window that takes its children's requests, no WM_STATE at all.
    XSetWindowAttributes set{};
    set.override_redirect = True;
    set.background_pixel = 0x808080;
    const ::Window frameXid = XCreateWindow(host, root(), 100, 60, kToolbarWidth + 2, kToolbarHeight + 25, 0,
                                            CopyFromParent, InputOutput, CopyFromParent,
                                            CWOverrideRedirect | CWBackPixel, &set);
    const ::Window client = XCreateWindow(host, frameXid, 1, 20, kToolbarWidth, kToolbarHeight, 0, CopyFromParent,
                                          InputOutput, CopyFromParent, 0, nullptr);
    XMapWindow(host, client);
    XSelectInput(host, frameXid, SubstructureRedirectMask);
    XMapWindow(host, frameXid);
    XSync(host, False);
    ASSERT_TRUE(property(client, "WM_STATE", 2).empty());
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(client)), 1);
    ASSERT_TRUE(idleUntil([&] { return editorXid() && viewable(editorXid()); }));
    EXPECT_EQ(ownerOf(editorXid()), client);

    // The host moves its window into another top-level window of its own:
    // the hint, the hook and the link follow; the old frame may go.
    const ::Window other = hostTopLevel(100, 60, 600, 100, "Host Other");
    ASSERT_TRUE(waitUntilManaged(other));
    XReparentWindow(host, client, other, 50, 30);
    XDestroyWindow(host, frameXid);
    XSync(host, False);
    ASSERT_TRUE(idleUntil([&] { return ownerOf(editorXid()) == other && shownLinkedBelow(client); }))
        << "owner " << ownerOf(editorXid()) << ", editor " << text(frameRect(editorXid()));
    shootScreen("host_owner_moved.png");
    XMoveWindow(host, other, 80, 110);   // the hook hears the new top window
    ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(client); })) << text(frameRect(editorXid()));
    dispatch(effEditClose);
}

TEST_F(EditorBesideAManagedHost, KeysTheHostHandsOnEnterNotesInManualKeyMode)
{
    pluginPreferences().keyboardMode = 1;
    const ::Window top = hostTopLevel(120, 90, kToolbarWidth, kToolbarHeight, "Host");
    ASSERT_TRUE(waitUntilManaged(top));
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(top)), 1);
    ASSERT_TRUE(idleUntil([&] { return editorXid() && viewable(editorXid()); }));
    hostKey(effEditKeyDown, 0, kVkShift);   // the first key ends the splash
    ASSERT_TRUE(idleUntil([&] { return !editor->splash()->isShown(); }));

    // The user types with the host's window focused; the host hears the
    // keys and hands them on through effEditKeyDown and effEditKeyUp.
    XSetInputFocus(host, top, RevertToParent, CurrentTime);
    XSync(host, False);
    for (KeySym sym : {XK_q, XK_w, XK_e})
        tap(sym);
    int handedOn = 0;
    ASSERT_TRUE(idleUntil([&] {
        while (XPending(host)) {
            XEvent event;
            XNextEvent(host, &event);
            if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.window != top)
                continue;
            char typed[4] = {};
            KeySym sym = 0;
            XLookupString(&event.xkey, typed, sizeof typed, &sym, nullptr);
            EXPECT_EQ(hostKey(event.type == KeyPress ? effEditKeyDown : effEditKeyUp, typed[0]), 1);
            handedOn += event.type == KeyPress;
        }
        return handedOn == 3;
    }));
    idlePasses(3);
    EXPECT_EQ(pitchAt(0), 60);
    EXPECT_EQ(pitchAt(1), 62);
    EXPECT_EQ(pitchAt(2), 64);
    EXPECT_EQ(editor->getKeyMode(), 1);
    ASSERT_TRUE(idleUntil([&] { return !editor->splash()->isAnimating(); }));
    idlePasses(5);
    ASSERT_TRUE(writeShot(editorXid(), "host_keys_notes.png"));
    dispatch(effEditClose);
}

TEST_F(EditorBesideAManagedHost, TheHostsModalDialogsHideTheEditorWindowWhileTheyShow)
{
    const ::Window main = hostTopLevel(40, 40, 700, 80, "Host Main");
    ASSERT_TRUE(waitUntilManaged(main));
    const ::Window top = hostTopLevel(120, 170, kToolbarWidth, kToolbarHeight, "Host Plug-in", main);
    ASSERT_TRUE(waitUntilManaged(top));
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(top)), 1);
    ASSERT_TRUE(idleUntil([&] { return editorXid() && shownLinkedBelow(top); }));

    // A dialog of the plug-in's window.
    const ::Window dialog = hostTopLevel(300, 330, 320, 140, "Host Dialog", top);
    ASSERT_TRUE(idleUntil([&] { return !viewable(editorXid()); }));
    EXPECT_TRUE(editor->isWindowVisible());
    shootScreen("host_dialog_shown.png");
    XUnmapWindow(host, dialog);
    ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(top); }));

    // A modal dialog of the host's main window, the plug-in window's owner.
    const ::Window modal = hostTopLevel(200, 300, 360, 120, "Host Modal", main, true);
    ASSERT_TRUE(idleUntil([&] { return !viewable(editorXid()); }));
    XDestroyWindow(host, modal);
    ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(top); }));
    shootScreen("host_dialog_gone.png");

    // Another window of the main window that is not modal (another
    // plug-in's) leaves the editor window alone.
    const ::Window other = hostTopLevel(700, 400, 200, 100, "Other Plug-in", main);
    ASSERT_TRUE(waitUntilManaged(other));
    idlePasses(10);
    EXPECT_TRUE(viewable(editorXid()));

    // Not kept on top, the editor window stays under dialogs as any window.
    editor->setAlwaysOnTop(false);
    XMapWindow(host, dialog);
    ASSERT_TRUE(waitUntilManaged(dialog));
    idlePasses(10);
    EXPECT_TRUE(viewable(editorXid()));
    dispatch(effEditClose);
}

// A host that restores its plug-in's window with a saved session may show it
// without an owner: its modal dialogs, owned by its main window or by none,
// are known by the process, the client leader or the window group instead.
TEST_F(EditorBesideAManagedHost, TheHostsModalDialogsAreKnownByItsProcessWhenItsWindowNamesNoOwner)
{
    const ::Window leader = XCreateSimpleWindow(host, root(), 0, 0, 1, 1, 0, 0, 0);
    const MadeBy daw{static_cast<long>(getpid()), leader, leader};
    const auto byDaw = [&](::Window w) { daw.writeOn(host, w); };
    const ::Window main = hostTopLevel(40, 40, 700, 80, "Host Main", 0, false, byDaw);
    ASSERT_TRUE(waitUntilManaged(main));
    const ::Window top = hostTopLevel(120, 170, kToolbarWidth, kToolbarHeight, "Host Plug-in", 0, false, byDaw);
    ASSERT_TRUE(waitUntilManaged(top));
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(top)), 1);
    ASSERT_TRUE(idleUntil([&] { return editorXid() && shownLinkedBelow(top); }));
    ASSERT_TRUE(idleUntil([&] { return !editor->splash()->isAnimating(); }));
    EXPECT_EQ(ownerOf(top), 0u);

    // The host's export dialog, owned by its main window, or by none, and
    // marked by one sign of the host's only.
    const struct {
        const char* what;
        MadeBy made;
        ::Window owner;
    } dialogs[] = {{"process, owned by the main window", {daw.pid, 0, 0}, main},
                   {"process, no owner", {daw.pid, 0, 0}, 0},
                   {"client leader", {0, leader, 0}, 0},
                   {"window group", {0, 0, leader}, main}};
    for (const auto& d : dialogs) {
        const ::Window modal = hostTopLevel(200, 300, 360, 120, "Export", d.owner, true,
                                            [&](::Window w) { d.made.writeOn(host, w); });
        ASSERT_TRUE(idleUntil([&] { return !viewable(editorXid()); })) << d.what;
        EXPECT_TRUE(editor->isWindowVisible()) << d.what;
        if (d.owner == 0 && d.made.pid)
            shootScreen("host_restored_dialog_shown.png");
        XDestroyWindow(host, modal);
        ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(top); })) << d.what;
    }

    // Another program's modal dialog leaves the editor window on top.
    const ::Window otherLeader = XCreateSimpleWindow(host, root(), 0, 0, 1, 1, 0, 0, 0);
    const MadeBy other{static_cast<long>(getppid()), otherLeader, otherLeader};
    const ::Window foreign = hostTopLevel(600, 420, 300, 100, "Other Program", 0, true,
                                          [&](::Window w) { other.writeOn(host, w); });
    ASSERT_TRUE(waitUntilManaged(foreign));
    idlePasses(10);
    EXPECT_TRUE(viewable(editorXid()));
    shootScreen("host_restored_other_program.png");
    XDestroyWindow(host, foreign);
    dispatch(effEditClose);
}

// The screen watch gone: no thread can be started for it (a system out of
// them), or its connection breaks while it runs. The editor opens and its
// window comes all the same, what the watch had opened is given back, and
// the idle's look at the windows decides whether the host's MIDI notes are
// entered, or only sound while the host hides its window.
TEST_F(EditorBesideAManagedHost, WithoutTheScreenWatchTheIdleTellsWhereNotesGo)
{
    // The process's descriptors, sockets or all.
    const auto descriptors = [](bool socketsOnly) {
        std::set<std::string> found;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (!socketsOnly || target.starts_with("socket:"))
                found.insert(fd.path().filename().string());
        }
        return found;
    };
    const auto noteIn = [&](int pitch) {
        for (int channel = 0; channel < kChannels; ++channel)
            for (int row = 0; row < 64; ++row)
                if (const TesselRow* found = plugin->getEngine().song.patterns[0].findRow(channel, row);
                    found && found->pitch == pitch)
                    return true;
        return false;
    };
    const auto playNote = [&](int pitch) {
        VstMidiEvent midi{};
        midi.type = kVstMidiType;
        midi.byteSize = sizeof midi;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&midi);
        for (char status : {char(0x90), char(0x80)}) {
            midi.midiData[0] = status;
            midi.midiData[1] = static_cast<char>(pitch);
            midi.midiData[2] = status == char(0x90) ? 100 : 0;
            plugin->processEvents(&events);
        }
        idlePasses(3);
        return noteIn(pitch);
    };
    // Entered with the editor window shown, not while the host hides its
    // window, and again once the host shows it and the idle has seen it.
    const auto notesFollowTheHost = [&](const ::Window top, int pitch, const char* what) {
        EXPECT_TRUE(playNote(pitch)) << what << ": with the editor window shown";
        XUnmapWindow(host, top);
        ASSERT_TRUE(idleUntil([&] { return !viewable(editorXid()); })) << what;
        EXPECT_FALSE(playNote(pitch + 1)) << what << ": with the host's window hidden";
        XMapWindow(host, top);
        ASSERT_TRUE(idleUntil([&] { return shownLinkedBelow(top); })) << what;
        idlePasses(2);
        EXPECT_TRUE(playNote(pitch + 2)) << what << ": with the host's window shown again";
    };

    const ::Window top = hostTopLevel(120, 90, kToolbarWidth, kToolbarHeight, "Host");
    ASSERT_TRUE(waitUntilManaged(top));
    const std::set<std::string> before = descriptors(false);
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(top)), 1);
    auto* windows = dynamic_cast<platform::X11WindowSystem*>(editor->windowSystem());
    ASSERT_NE(windows, nullptr);
    int starts = 0;
    windows->setThreadStart([&](std::function<void()>) -> std::thread {
        ++starts;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    ASSERT_TRUE(idleUntil([&] { return editorXid() && shownLinkedBelow(top); }));
    EXPECT_EQ(starts, 1);
    hostKey(effEditKeyDown, 0, kVkShift);   // the first key ends the splash
    ASSERT_TRUE(idleUntil([&] { return !editor->splash()->isShown(); }));
    notesFollowTheHost(top, 61, "no thread");
    dispatch(effEditClose);
    EXPECT_EQ(descriptors(false), before) << "what the watch opened was kept";

    // Opened again, the watch runs, on a connection of its own: the socket
    // the window's creation adds. Shut down under it, it ends.
    ASSERT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<void*>(top)), 1);
    const std::set<std::string> editorSockets = descriptors(true);
    ASSERT_TRUE(idleUntil([&] { return editorXid() && shownLinkedBelow(top); }));
    std::vector<std::string> added;
    std::ranges::set_difference(descriptors(true), editorSockets, std::back_inserter(added));
    ASSERT_EQ(added.size(), 1u);
    // The watch hears the window come on the screen on its own thread,
    // which may come a moment after the idle saw it.
    EXPECT_TRUE(idleUntil([&] { return playNote(70); })) << "with the watch running";
    ASSERT_EQ(shutdown(std::stoi(added.front()), SHUT_RDWR), 0);
    // Ending, it tells "off the screen" last, then the idle's look takes over.
    EXPECT_TRUE(idleUntil([&] { return playNote(71); })) << "the watch's connection broken";
    notesFollowTheHost(top, 72, "the watch's connection broken");
    dispatch(effEditClose);
    EXPECT_EQ(descriptors(false), before);
}

} // namespace
