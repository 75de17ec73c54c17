// effEditOpen, effEditClose and the editor idle.

#include "editor/core/page_factory.h"
#include "editor/core/page_kinds.h"
#include "editor/core/splash_page.h"
#include "editor/core/tessel_editor.h"
#include "pagekit/frame2.h"
#include "patterneditor/overview/toolbar_page.h"
#include "patterneditor/pattern_editor_page.h"
#include "plugin/plugin_globals.h"
#include "plugin/plugin_object.h"
#include "shell/preferences.h"
#include "vst2/audio_effect.h"

bool TesselEditor::open(void* parent)
{
    AEffGUIEditor::open(parent);
    follower_.claimGuiThread();
    popupActive_ = false;
    if (frame)
        close();
    editorWindow_.connect(windowSystemSource ? windowSystemSource() : nullptr);
    platform::WindowSystem* windows = windowSystem();
    // While a popup menu or a dialog holds the thread, the host's idle goes on.
    if (windows)
        windows->setModalIdle([this] {
            if (effect)
                effect->masterIdle();
        });
    platform::Window* host = windows ? windows->findWindow(reinterpret_cast<uintptr_t>(parent)) : nullptr;
    frame = new CFrame(CRect(0, 0, rect.right, rect.bottom), host, this);
    if (!pages_.toolbar)
        pages_.toolbar = makeToolbarPage(this);
    frame->addView(pages_.toolbar);
    return true;
}

void TesselEditor::close()
{
    hostSongToldHere_ = false;
    hostSongKept_ = 0;
    destroyWindow();
    if (frame) {
        frame->removeView(pages_.toolbar, false);
        delete frame;
        frame = nullptr;
    }
    editorWindow_.disconnect();
}

void TesselEditor::idle()
{
    if (inIdle_)
        return;
    inIdle_ = true;
    if (!frame2_ && frame && windowSystem()) {
        createWindow();
        if (frame2_ && editorWindow_.shown())
            showEditorWindow();
        offerPendingReport();
    }
    forgetHostSongAnswerWhileHidden();
    tellHostSongKept();
    showBoxesFromHostCalls();
    if (pages_.help) {
        // A fault in a page ends this pass, not the host.
        try {
            idlePages();
        } catch (...) {
        }
    }
    // The base idle pumps the toolbar frame's window system; the editor
    // window still needs its pump when the host's window was not found.
    AEffGUIEditor::idle();
    if (windowSystem() && !(frame && frame->getWindowSystem()))
        windowSystem()->pump();
    helpWindows_->finishPopup();
    if (feedbackRequested_) {
        feedbackRequested_ = false;
        sendFeedback();
    }
    inIdle_ = false;
}

void TesselEditor::idlePages()
{
    editorWindow_.followHost();
    editorWindow_.lookAtScreen();
    if (follower_.takeRefreshRequest())
        refreshLoadedSong();
    // The notes first, so that the channels redrawn below show them.
    follower_.enterMidiInput(editing_, pages_.patternEditor);
    noticeEdits();

    const uint32_t changes = changeCounter().load();
    if (changes != lastChanges_) {
        lastChanges_ = changes;
        if (current_)
            current_->setDirty();
    }
    follower_.follow({pages_.patternEditor, pages_.toolbar, pages_.info, pages_.orderList});
    noticeUpdateCheck();
    const TesselStatusCountdown::Pass pass = status_.step();
    if (pass.statusChanged && frame2_)
        redrawPatternEditor();
    if ((pass.messageChanged || pass.messageCleared) && pages_.toolbar)
        pages_.toolbar->setDirty();
    if (pass.statusCleared && current_)
        current_->setDirty();
    if (!popupActive_)
        logCurrentFocus();

    if (pages_.toolbar && pages_.toolbar->isDirty())
        drawToolbarNow();
    if (!current_ || !pages_.patternEditor || !frame2_)
        return;
    if (redrawRequest_) {
        if (pages_.help->isAnimating())
            pages_.help->setDirty();
        if (pages_.patternEditor->gridNeedsRedraw())
            pages_.patternEditor->setDirty();
        redrawRequest_ = false;
    }
    // While the splash shows it covers whatever is drawn under it. A hidden
    // help panel is not drawn, so its flag stays as it was: only a shown
    // one asks for a pass.
    const bool splashShown = pages_.splash->isShown();
    const bool helpDirty = pages_.help->isShown() && pages_.help->isDirty();
    if (current_->isDirty() || pages_.patternEditor->isDirty() || helpDirty
        || (splashShown && pages_.splash->isDirty()))
        drawNow(splashShown ? pages_.splash : current_);
}

void TesselEditor::drawNow(TesselUI* page)
{
    if (!frame2_ || !page)
        return;
    frame2_->drawPage(page == pages_.patternEditor ? nullptr : page);
}

void TesselEditor::drawShownPage()
{
    if (pages_.splash && pages_.splash->isShown())
        drawNow(pages_.splash);
    else
        drawNow(current_);
}

void TesselEditor::drawToolbarNow()
{
    if (frame && pages_.toolbar)
        frame->draw(static_cast<CView*>(pages_.toolbar));
}

void TesselEditor::redrawPatternEditor()
{
    if (pages_.patternEditor)
        pages_.patternEditor->setDirty();
}

void TesselEditor::tellHostSongChanged()
{
    editsSeen_ = editing_.song().editCount();
    hostTold_ = true;
    if (plugin_) {
        hostCopiesSeen_ = plugin_->hostCopies();
        plugin_->updateDisplay();
    }
}

// A saved or loaded song, or one the host took a copy of, has nothing the
// host does not hold: its next edit is told.
void TesselEditor::noticeEdits()
{
    const uint32_t copies = plugin_ ? plugin_->hostCopies() : 0;
    if (copies != hostCopiesSeen_ || !editing_.song().edited()) {
        hostCopiesSeen_ = copies;
        hostTold_ = false;
    }
    const uint32_t edits = editing_.song().editCount();
    if (edits == editsSeen_)
        return;
    editsSeen_ = edits;
    if (editing_.song().edited() && !hostTold_)
        tellHostSongChanged();
}

// The engine's link: a load on another thread leaves the refresh to the idle.
void TesselEditor::refreshAfterLoad()
{
    if (follower_.onGuiThread())
        refreshLoadedSong();
    else
        follower_.requestRefresh();
}

void TesselEditor::refreshLoadedSong()
{
    if (!pages_.patternEditor)
        return;
    pages_.patternEditor->layout();
    pages_.patternEditor->fillInstrumentList();
    pages_.patternEditor->setDirty();
    if (current_)
        current_->setDirty();
}
