// Page switching, what the pages ask of the editor, modal popups and the
// window preferences.

#include "editor/core/page_kinds.h"
#include "editor/core/splash_page.h"
#include "editor/core/tessel_editor.h"
#include "pagekit/frame2.h"
#include "pagekit/page_globals.h"
#include "patterneditor/overview/toolbar_page.h"
#include "patterneditor/pattern_editor_page.h"
#include "platform/status_text.h"
#include "plugin/plugin_globals.h"
#include "shell/preferences.h"

namespace {

// Written to the focus log by logCurrentFocus in place of the current page number whenever that
// number is negative.
constexpr uint8_t kNoPageLogged = 255;

} // namespace

// Maps a page number to the page that serves it. The help, splash and toolbar pages have no number
// here, so they are never returned. Any other number gives null, and so does a listed number
// before makePages has set its field.
TesselUI* TesselPages::byNumber(int32_t number) const
{
    switch (number) {
    case kPatternEditorPage: return patternEditor;
    case kSampleListPage: return sampleList;
    case kInstrumentListPage: return instrumentList;
    case kInfoPage: return info;
    case kOrderListPage: return orderList;
    case kPreferencesPage: return preferences;
    default: return nullptr;
    }
}

TesselUI* TesselEditor::basePage() const
{
    return pages_.patternEditor;
}

TesselUI* TesselEditor::toolbarPage() const
{
    return pages_.toolbar;
}

void TesselEditor::switchPage(int32_t number, bool redraw)
{
    // The pattern editor stays in the frame as the base view under every side page, so only a side
    // page is unfocused and taken out of frame2_ when another page becomes current.
    if (current_ && currentPageNumber() != kPatternEditorPage) {
        current_->setFocused(false);
        if (frame2_)
            frame2_->removeView(current_, false);
    }
    // Null for a number byNumber does not know; the later steps then only update the page buttons,
    // the stored number and the log.
    current_ = pages_.byNumber(number);
    // A positive page number brings up a hidden editor window, but only while frame is set.
    if (number > 0 && frame && !editorWindow_.shown())
        showEditorWindow();
    // Entering the instrument list with instrument 0 selected moves the selection to 1. The
    // pattern editor's display and the list are told as well, so both show instrument 1.
    if (number == kInstrumentListPage && instrument_ == 0) {
        instrument_ = 1;
        if (pages_.patternEditor) {
            pages_.patternEditor->showInstrument(1.0f);
            pages_.patternEditor->setDirty();
        }
        if (pages_.instrumentList)
            pages_.instrumentList->selectFirstInstrument();
    }
    if (current_) {
        current_->setFocused(true);
        current_->setDirty();
        // A side page is added to frame2_ when it becomes current; isChild prevents a second add
        // when the page switched to is already in the frame.
        if (number != kPatternEditorPage && frame2_ && !frame2_->isChild(current_))
            frame2_->addView(current_);
    }
    showPageButtons(number);
    // Stored after the buttons are shown and before logging, because logCurrentFocus reads the
    // number back through currentPageNumber.
    currentPageNumber() = number;
    logCurrentFocus();
    // With redraw the toolbar is drawn at once, and the page is drawn only when the editor window
    // is on screen.
    if (redraw) {
        drawToolbarNow();
        if (editorWindow_.shown())
            drawNow(current_);
    }
}

void TesselEditor::logCurrentFocus()
{
    const int32_t number = currentPageNumber();
    // For example, a current number of -1 is logged as kNoPageLogged, while 0 and above are logged
    // unchanged; the last value is 1 only when a current page exists and reports focus.
    const int page = number < 0 ? kNoPageLogged : number;
    log_.logFocus(page, 0, current_ && current_->isFocused() ? 1 : 0);
}

// True when either the editor window or the window that frame2_ draws the pages into has the
// focus; either of them may be null.
bool TesselEditor::windowActive() const
{
    platform::Window* window = editorWindow();
    platform::Window* pages = frame2_ ? frame2_->getWindow() : nullptr;
    return (window && window->hasFocus()) || (pages && pages->hasFocus());
}

bool TesselEditor::basePageDragging() const
{
    return pages_.patternEditor && pages_.patternEditor->draggingSelection();
}

void TesselEditor::showOctave(float value)
{
    if (pages_.patternEditor)
        pages_.patternEditor->showOctave(value);
}

void TesselEditor::showInstrument(float value)
{
    if (pages_.patternEditor)
        pages_.patternEditor->showInstrument(value);
}

void TesselEditor::drawStatusLine(VSTGUI::CDrawContext* context)
{
    if (pages_.patternEditor)
        pages_.patternEditor->drawStatus(context);
}

// Only the instrument list reacts: it goes back to the song's first instrument. Every other page
// passed in is ignored.
void TesselEditor::refreshPage(TesselUI* page)
{
    if (pages_.instrumentList && page == pages_.instrumentList)
        pages_.instrumentList->selectFirstInstrument();
}

bool TesselEditor::bottomPanelSlidingOut() const
{
    return pages_.help && pages_.help->isHiding();
}

bool TesselEditor::overlaysHidden() const
{
    return pages_.splash && pages_.splash->isShown() && !pages_.splash->isFadingOut();
}

void TesselEditor::showPageButtons(int32_t pageNumber)
{
    if (pages_.toolbar)
        pages_.toolbar->showPageButtons(pageNumber);
}

// activeBeforePopup_ is sampled only when no popup is active yet, so a nested beginPopup keeps the
// focus state from before the outermost popup.
void TesselEditor::beginPopup()
{
    if (!popupActive_)
        activeBeforePopup_ = windowActive();
    popupActive_ = true;
    redrawPatternEditor();
    if (current_)
        current_->setDirty();
}

void TesselEditor::endPopup()
{
    popupActive_ = false;
    // A dialog of another program (the desktop's file dialog) leaves the
    // focus to whichever window the window manager picks when it closes,
    // often the host's main window: the next keys would go to the host.
    platform::Window* window = editorWindow();
    // Focus is handed back only if the editor had it before the popup and its window is still
    // shown, exists and is visible; otherwise the window manager's choice stands.
    if (activeBeforePopup_ && editorWindow_.shown() && window && window->isVisible())
        window->activate();
    activeBeforePopup_ = false;
    redrawPatternEditor();
    if (current_)
        current_->setDirty();
}

// Key mode 1 means manual; any other stored value counts as not manual.
bool TesselEditor::manualKeyMode() const
{
    return getKeyMode() == 1;
}

bool TesselEditor::doubleSize() const
{
    return pluginPreferences().doubleSize != 0;
}

int TesselEditor::getKeyMode() const
{
    return pluginPreferences().keyboardMode;
}

void TesselEditor::setKeyMode(int mode, bool quiet)
{
    // Inside its own host the key mode is always 0. Otherwise any value but 1 is stored as 0, so a
    // request for 2 turns manual mode off.
    if (inOwnHost())
        mode = 0;
    mode = mode == 1 ? 1 : 0;
    // Manual mode asks the editor window to filter keys, but only once the pages' frame exists.
    if (mode == 1 && frame2_)
        editorWindow_.filterKeys();
    if (!quiet)
        platform::setStatusText(mode == 1 ? "Manual key mode enabled (use Ctrl-Alt-K to toggle)."
                                          : "Manual key mode disabled (use Ctrl-Alt-K to toggle).");
    pluginPreferences().keyboardMode = static_cast<uint8_t>(mode);
}

void TesselEditor::setFastRefresh(bool on)
{
    platform::Window* window = editorWindow();
    // Stored before the window check, so the preference changes even when there is no window to
    // start or stop the idle timer on.
    pluginPreferences().graphicsPriority = on ? 1 : 0;
    if (!window)
        return;
    if (on)
        window->setTimer(kTimerIdle, kFastIdleMs);
    else
        window->killTimer(kTimerIdle);
}

void TesselEditor::setAlwaysOnTop(bool on)
{
    pluginPreferences().alwaysOnTop = on ? 1 : 0;
    editorWindow_.keepAboveHost(on);
    redrawPatternEditor();
}

void TesselEditor::setWindowsLinked(bool on, bool quiet)
{
    pluginPreferences().linkWindows = on ? 1 : 0;
    editorWindow_.relink();
    if (!quiet)
        platform::setStatusText(on ? "Quorbel windows linked." : "Quorbel windows separated.");
}

void TesselEditor::setIntegrated(bool on, bool quiet)
{
    // With a window open, the change rebuilds it: destroyWindow, createWindow, then
    // showEditorWindow. With none open, only the preference changes.
    pluginPreferences().mergeWithHost = on ? 1 : 0;
    if (frame2_) {
        destroyWindow();
        createWindow();
        showEditorWindow();
    }
    if (!quiet)
        platform::setStatusText(on ? "Quorbel editor window integrated with host."
                                   : "Quorbel editor window separated from host.");
}

void TesselEditor::setPatternFont(const TesselFontRecord& font)
{
    // A new font changes the pattern editor's measurements, so it lays out again and refills its
    // instrument list before it is marked for redraw.
    pluginPreferences().font = font;
    if (pages_.patternEditor) {
        pages_.patternEditor->layout();
        pages_.patternEditor->fillInstrumentList();
        pages_.patternEditor->setDirty();
    }
}

void TesselEditor::setPatternFontWidth(int32_t width)
{
    // The width is narrowed to int16_t for the preferences record, then the pattern editor
    // relayouts exactly as for a new font.
    pluginPreferences().fontWidth = static_cast<int16_t>(width);
    if (pages_.patternEditor) {
        pages_.patternEditor->layout();
        pages_.patternEditor->fillInstrumentList();
        pages_.patternEditor->setDirty();
    }
}
