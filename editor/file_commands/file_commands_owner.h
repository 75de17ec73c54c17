#pragma once
// What the module file commands ask of the editor that holds them: the
// window their dialogs stand over and the window system that makes them,
// the popup bracket around each dialog, the editing layer that changes the song, the pages a load or an erase shows
// again, the redraws that show their messages at once, the host told of a
// replaced song, and the usage log they record in. The editor implements
// it; GUI thread only.

#include <cstdint>
#include <vector>

class TesselPatternEditorPage;
class TesselSongEditing;
class TesselUI;
class TesselUsageLog;
namespace platform {
class Window;
class WindowSystem;
} // namespace platform

class TesselFileCommandsOwner {
public:
    // The editor window (null while there is none) and its window system.
    virtual platform::Window* editorWindow() const = 0;
    virtual platform::WindowSystem* windowSystem() const = 0;
    // The toolbar's window, the editor window and its pages' window, those
    // there are: what a load shows busy.
    virtual std::vector<platform::Window*> pointerWindows() const = 0;
    // The popup bracket: no second popup opens, keys start nothing.
    virtual bool popupActive() const = 0;
    virtual void beginPopup() = 0;
    virtual void endPopup() = 0;

    // The pattern editor page (null before the editor window made it), the
    // current page, and the page of a page number made current.
    virtual TesselPatternEditorPage* patternEditorPage() const = 0;
    virtual TesselUI* currentPage() const = 0;
    virtual void switchPage(int32_t number, bool redraw) = 0;
    // Draws a page, or the toolbar, at once rather than at the next idle.
    virtual void drawNow(TesselUI* page) = 0;
    virtual void drawToolbarNow() = 0;

    // Where the song is erased, loaded and saved.
    virtual TesselSongEditing* editing() = 0;
    // The song was replaced (New, Open): the host marks its session changed.
    virtual void tellHostSongChanged() = 0;
    virtual TesselUsageLog& usageLog() = 0;

protected:
    ~TesselFileCommandsOwner() = default;
};
