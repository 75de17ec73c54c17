#pragma once
// The editor window as a window of the desktop, apart from the pages in it:
// the window system it comes from, where the window goes when it is made,
// its window procedure, the hot keys, the key filter of manual key mode and
// the host hook that keeps it with the host's window (shown and hidden with
// it, placed below it when linked, hung on its top window). What the
// messages mean to the pages (keys, the wheel, timers, focus, size) it hands
// to the editor, which it reaches as its owner (editor_window_owner.h).
//
// GUI thread only.

#include "editor/editor_window/editor_window_owner.h"
#include "editor/editor_window/host_hook.h"
#include "editor/editor_window/screen_presence.h"
#include "platform/graphics/geometry.h"
#include "platform/window.h"

#include <cstdint>
#include <memory>

class TesselEditorWindow final : private platform::WindowHandler, private platform::KeyFilter {
public:
    explicit TesselEditorWindow(TesselEditorWindowOwner& editor);
    ~TesselEditorWindow();
    TesselEditorWindow(const TesselEditorWindow&) = delete;
    TesselEditorWindow& operator=(const TesselEditorWindow&) = delete;

    // effEditOpen: the window system supplied (a test's), else an X
    // connection of our own; effEditClose lets it go after the last window.
    void connect(platform::WindowSystem* supplied);
    void disconnect();
    platform::WindowSystem* system() const { return windows_; }
    platform::Window* window() const { return window_.get(); }

    // Makes the window, hidden, where it belongs; false when no window could
    // be made. `client` is its client area at its own origin.
    bool create(platform::Rect& client);
    // Keeps the window with the host's windows (outside our own host).
    void hookHost();
    // The hot keys off, the key filter and the host hook gone, the window too.
    void destroy();

    void registerHotKeys(bool on);
    // Manual key mode: keys of the host's thread come here first.
    void filterKeys();

    // Whether the window is on the screen (any thread): shown by us, and
    // neither hidden with the host's window nor by the window manager; as
    // the display server tells of it where the window system can watch,
    // else as lookAtScreen() last saw it.
    bool onScreen() const { return presence_.onScreen(); }
    // The idle's own look at the windows, where no screen watch runs (none
    // could be started, or it ended on its own).
    void lookAtScreen();

    // The user asked for the window (the host may still keep it hidden).
    bool shown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    // Shows or hides the window as its shown flag and the host allow.
    void followHost();
    // The host's top window (its framed window, else its root); null when
    // the toolbar's window is the top one itself.
    platform::Window* hostTopWindow() const;
    // Places the window at the host's window again (posted, so that it runs
    // after the host's own handling), also where the host's window has not
    // moved since the last link.
    void relink();
    // "alwaysontop": the window manager keeps the window above the host's
    // top window, the one it is transient for, and so above no other
    // program's windows; the host's dialogs opened later come above it.
    // Off, it is a window like any other.
    void keepAboveHost(bool on);

private:
    // Ctrl+Alt+R and Ctrl+Alt+F2 move the focus, Ctrl+Alt+T "alwaysontop".
    enum HotKey : int32_t { kHotKeyR = 1, kHotKeyF2 = 2, kHotKeyT = 3 };

    bool handleMessage(platform::Window& window, platform::WindowMessage& message) override;
    bool filterKey(platform::Window& target, const platform::WindowMessage& message) override;

    platform::Window* hostWindow() const;
    platform::Window* hookedHostTop() const;
    platform::Rect chooseRect(platform::Window*& parent, bool& child);
    void installHostHook(bool install);
    void rehangOnHost();
    // Whether the host's windows let the editor window show now: the host's
    // window shows, and no modal dialog of the host stands over it.
    bool hostLetsWindowShow() const;
    // Unless forced, only when the host's window moved or changed its size
    // since the last link: a window the user moved stays where it is while
    // the host's windows only come and go (a dialog of the host's closing).
    void linkToHost(bool forced);
    platform::Rect hostFrame(const platform::Rect& hostRect) const;
    platform::Rect placeAmongHostWindows(const platform::Rect& outer, const platform::Rect& plugIn);

    TesselEditorWindowOwner& editor_;
    platform::WindowSystem* windows_ = nullptr;
    std::unique_ptr<platform::WindowSystem> ownWindows_;
    std::unique_ptr<platform::Window> window_;
    TesselHostHook hostHook_;
    TesselScreenPresence presence_;
    // After presence_: members go in the reverse order, and the watch's
    // thread writes there until the watch is gone (its thread joined).
    std::unique_ptr<platform::ScreenWatch> screenWatch_;
    // The host's top window the hook ends at (0 before the hook), by handle:
    // the host may destroy it at any time.
    uintptr_t hostTop_ = 0;
    bool keyFilterOn_ = false;
    bool hotKeysOn_ = false;
    bool shown_ = false;
    platform::Rect savedRect_;
    // The host's window on the screen at the last link; empty before it.
    platform::Rect linkedHostRect_;
};
