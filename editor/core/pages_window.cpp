// The pages in the editor window: the frame that holds them, made and
// destroyed with the window, their place at the window's size, showing and
// hiding the window, and what its messages mean to them.

#include "editor/core/page_factory.h"
#include "editor/core/page_kinds.h"
#include "editor/core/splash_page.h"
#include "editor/core/tessel_editor.h"
#include "gui/bitmap.h"
#include "gui/offscreen_context.h"
#include "pagekit/frame2.h"
#include "pagekit/page_globals.h"
#include "patterneditor/pattern_editor_page.h"
#include "patterneditor/overview/toolbar_page.h"
#include "platform/status_text.h"
#include "plugin/plugin_globals.h"
#include "resources/resource_ids.h"
#include "shell/preferences.h"

namespace {

// Shown when a window is made again and the status line is empty; the leading space is part of the
// text.
constexpr const char* kWelcomeText = " Welcome to Quorbel! Press Ctrl-F1 for help on getting started.";

} // namespace

void TesselEditor::createWindow()
{
    // Does nothing while a frame already exists or there is no window system. If
    // editorWindow_.create fails, frame2_ stays null and nothing else is made, so a later call can
    // try again.
    if (frame2_ || !windowSystem())
        return;
    TesselPreferences& preferences = pluginPreferences();
    const bool ownHost = inOwnHost();
    platform::Rect client;
    if (!editorWindow_.create(client))
        return;
    platform::Window* window = editorWindow();
    frame2_ = new CFrame2(CRect(client), window, this);
    editorWindow_.registerHotKeys(true);

    // The pages' area comes from the client size that create reported; at double size it is half
    // of it, see pageArea.
    const platform::Rect pages = pageArea(client.width(), client.height());
    makePages(pages);
    placePages(pages);
    // The pattern editor is the frame's base view, added here once per window; side pages are
    // added later by switchPage.
    frame2_->addView(pages_.patternEditor);
    pages_.patternEditor->layout();
    editorWindow_.keepAboveHost(preferences.alwaysOnTop != 0);

    // The own host always forces automatic key mode. Elsewhere, a saved manual mode is restored
    // quietly, so no status text appears at window creation.
    if (ownHost)
        preferences.keyboardMode = 0;
    else if (preferences.keyboardMode == 1)
        setKeyMode(1, true);
    if (!ownHost)
        editorWindow_.hookHost();

    // The first window of the editor shows the splash over the pages and makes the pattern editor
    // current directly, without switchPage.
    if (!firstCreationDone_) {
        pages_.splash->start(CRect(pages));
        frame2_->addView(pages_.splash);
        current_ = pages_.patternEditor;
        if (frame && !editorWindow_.shown())
            showEditorWindow();
        showPageButtons(kPatternEditorPage);
        currentPageNumber() = kPatternEditorPage;
        logCurrentFocus();
    } else {
        // Later windows reopen the page that was current, without redraw, and greet the user only
        // if the status line is empty.
        switchPage(currentPageNumber(), false);
        if (platform::statusText().empty())
            platform::setStatusText(kWelcomeText);
    }

    // Each new window starts at octave 4 and instrument 1; the extra redraw happens only when the
    // instrument was something other than 1.
    octave_ = 4;
    pages_.patternEditor->showOctave(4.0f);
    const bool instrumentChanged = instrument_ != 1;
    instrument_ = 1;
    pages_.patternEditor->showInstrument(1.0f);
    if (instrumentChanged) {
        redrawPatternEditor();
        if (current_)
            current_->setDirty();
    }
    pages_.instrumentList->selectFirstInstrument();
    firstCreationDone_ = true;
}

void TesselEditor::makePages(const platform::Rect& client)
{
    // Pages are made once per editor. destroyWindow only takes them out of the frame, so a later
    // createWindow reuses them here.
    if (pages_.patternEditor)
        return;
    pages_.patternEditor = makePatternEditorPage(this, CRect(client));
    follower_.linkPatternEditor(pages_.patternEditor);
    pages_.help = makeHelpPage(this);
    // All side pages share one rectangle: the side panel bitmap's size, placed at the fixed
    // side-page offset.
    CBitmap side(resources::kSidePagePanel);
    const CRect sideRect(kSidePageLeft, kSidePageTop, kSidePageLeft + side.getWidth(),
                         kSidePageTop + side.getHeight());
    pages_.sampleList = makeSampleListPage(this, sideRect);
    pages_.instrumentList = makeInstrumentListPage(this, sideRect);
    pages_.info = makeInfoPage(this, sideRect);
    pages_.orderList = makeOrderListPage(this, sideRect);
    pages_.preferences = makePreferencesPage(this, sideRect);
}

void TesselEditor::placePages(const platform::Rect& client)
{
    pages_.patternEditor->setViewSize(CRect(client));
    pages_.help->placeIn(client.width(), client.height());
}

void TesselEditor::removePagesFrom(VSTGUI::CFrame* from)
{
    // Null entries, pages not made yet, are skipped.
    TesselUI* pages[] = {pages_.splash, pages_.help, current_, pages_.patternEditor, pages_.sampleList,
                         pages_.instrumentList, pages_.info, pages_.orderList, pages_.preferences};
    for (TesselUI* page : pages)
        if (page)
            from->removeView(page, false);
}

void TesselEditor::destroyWindow()
{
    if (!frame2_)
        return;
    // Teardown order: help windows close, the window is hidden (which saves its position), the
    // splash finishes, and the pages leave the frame before the frame is deleted. Then the
    // offscreen buffer is reset, and the platform window goes last.
    helpWindows_->closeAll();
    if (editorWindow_.shown())
        hideEditorWindow();
    pages_.splash->finish();
    removePagesFrom(frame2_);
    delete frame2_;
    frame2_ = nullptr;
    pageOffscreen().reset();
    editorWindow_.destroy();
}

std::vector<platform::Window*> TesselEditor::pointerWindows() const
{
    std::vector<platform::Window*> windows;
    // In this order: the host frame's window, the editor window, then the pages' window. Null ones
    // are dropped, so the result holds zero to three windows.
    for (platform::Window* window : {frame ? frame->getWindow() : nullptr, editorWindow(),
                                     frame2_ ? frame2_->getWindow() : nullptr})
        if (window)
            windows.push_back(window);
    return windows;
}

void TesselEditor::showEditorWindow()
{
    if (!frame2_)
        return;
    // The redraw timer is started again on every show.
    editorWindow_.setShown(true);
    if (pages_.toolbar) {
        pages_.toolbar->showWindowButton(true);
        drawToolbarNow();
    }
    editorWindow_.followHost();
    editorWindow_.relink();
    editorWindow()->setTimer(kTimerRedraw, kRedrawMs);
}

void TesselEditor::hideEditorWindow()
{
    // Inside the own host the editor window is never hidden.
    if (inOwnHost() || !editorWindow_.shown())
        return;
    editorWindow_.setShown(false);
    if (pages_.toolbar) {
        pages_.toolbar->showWindowButton(false);
        drawToolbarNow();
    }
    if (platform::Window* window = editorWindow()) {
        TesselPreferences& preferences = pluginPreferences();
        // The window's place is saved into the preferences and logged each time it is hidden.
        const platform::Rect place = window->rect();
        preferences.positionX1 = place.left;
        preferences.positionY1 = place.top;
        preferences.positionX2 = place.right;
        preferences.positionY2 = place.bottom;
        log_.logPreferences(preferences);
        editorWindow_.followHost();   // hidden, and off the screen for the host's notes at once
    }
}

// At double size the pages cover half the window's width and height.
platform::Rect TesselEditor::pageArea(int32_t width, int32_t height) const
{
    // For example, a 1600x1200 client at double size gives a page area of 0,0 to 800,600.
    return doubleSize() ? platform::Rect{0, 0, width / 2, height / 2} : platform::Rect{0, 0, width, height};
}

void TesselEditor::resized(int32_t width, int32_t height)
{
    // The pages' window and the frame always take the full new size. The pages themselves are
    // placed again only when their area changed; at double size, 1000x800 compares the pattern
    // editor's view with 500x400.
    if (!frame2_)
        return;
    if (platform::Window* pages = frame2_->getWindow())
        pages->setRect({0, 0, width, height});
    frame2_->setViewSize(CRect(0, 0, width, height));
    const platform::Rect client = pageArea(width, height);
    CRect before;
    pages_.patternEditor->getViewSize(before);
    if (before == CRect(client))
        return;
    placePages(client);
    pages_.patternEditor->layout();
    if (pages_.splash->isShown())
        pages_.splash->setViewSize(CRect(client));
}

// The hot keys Ctrl+Alt+F2 and Ctrl+Alt+R: to the editor window and back.
void TesselEditor::toggleFocus()
{
    platform::Window* window = editorWindow();
    if (!window)
        return;
    platform::Window* pages = frame2_ ? frame2_->getWindow() : nullptr;
    // When the editor is not active, the first hot key shows and raises the window and gives focus
    // to the pages' window, or to the editor window if there is none. When it is already active,
    // the key toggles whether the window is shown.
    if (!windowActive()) {
        if (!editorWindow_.shown())
            showEditorWindow();
        window->raise();
        if (pages)
            pages->takeFocus();
        else
            window->takeFocus();
        return;
    }
    if (editorWindow_.shown())
        hideEditorWindow();
    else
        showEditorWindow();
}

void TesselEditor::focusChanged(bool focused)
{
    redrawPatternEditor();
    // The help panel is redrawn only on gaining focus; the pattern editor is redrawn either way.
    if (focused && pages_.help)
        pages_.help->setDirty();
}

void TesselEditor::timerFired(uint32_t id)
{
    // The redraw timer only sets redrawRequest_; the drawing itself happens where that flag is
    // read.
    if (id == kTimerIdle)
        idle();
    else if (id == kTimerCommand && pages_.patternEditor)
        pages_.patternEditor->timedCommand();
    else if (id == kTimerRedraw)
        redrawRequest_ = true;
    else if (id == kTimerShortcut && pages_.preferences)
        pages_.preferences->shortcutTimer();
}
