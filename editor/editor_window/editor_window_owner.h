#pragma once
// What the editor window asks of the editor that holds it, and what it hands
// on: the two frames (the toolbar's in the host's window, whose windows it
// keeps with the host's, and the pages' in its own), whether a popup has the
// input, the page under the wheel, the key mode, and what its messages mean
// to the pages (size, focus, keys, timers, Close, the hot keys). The editor
// implements it; GUI thread only.

#include <cstdint>

class CFrame2;
class TesselUI;
struct TesselKeyEvent;
namespace VSTGUI {
class CFrame;
}

class TesselEditorWindowOwner {
public:
    // The frame over the host's window holding the toolbar; null while closed.
    virtual VSTGUI::CFrame* toolbarFrame() = 0;
    // The frame of the pages in the editor window; null while there is none.
    virtual CFrame2* frame2() = 0;
    // A modal popup has the input: the window's keys and wheel start nothing.
    virtual bool popupActive() const = 0;
    // The page the wheel turns; null before the pages were made.
    virtual TesselUI* currentPage() const = 0;
    // Pages are drawn at twice their size: window points are halved.
    virtual bool doubleSize() const = 0;

    // Manual key mode (1): the key filter takes the keys before the window.
    virtual bool manualKeyMode() const = 0;
    virtual int getKeyMode() const = 0;
    virtual void setKeyMode(int mode, bool quiet) = 0;
    virtual void handleKeyDown(const TesselKeyEvent& key) = 0;
    virtual void handleKeyUp(const TesselKeyEvent& key) = 0;

    // The window's new client size, the focus it got or lost, a timer of it.
    virtual void resized(int32_t width, int32_t height) = 0;
    virtual void focusChanged(bool focused) = 0;
    virtual void timerFired(uint32_t id) = 0;
    // Close: the window is hidden, not destroyed.
    virtual void hideEditorWindow() = 0;
    // The hot keys: the focus between the host and the editor window, and
    // "alwaysontop".
    virtual void toggleFocus() = 0;
    virtual void setAlwaysOnTop(bool on) = 0;

protected:
    ~TesselEditorWindowOwner() = default;
};
