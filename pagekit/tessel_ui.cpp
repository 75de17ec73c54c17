/*
 * Base behaviour of the editor pages. Each page takes the plugin, the editing layer and the song
 * from the editor services when it is built, and holds its adopted drop lists and a close-box
 * bitmap. Questions about octave, instrument, sample and pattern position go to the editor
 * services or the base page, with fixed defaults when there are none. The mouse, wheel and key
 * handlers here do nothing and return 0. The last two methods belong to the editor services and
 * get the frame and the view size from the system window.
 */
#include "pagekit/tessel_ui.h"

#include "editing/song_editing.h"
#include "gui/bitmap.h"
#include "gui/lists/drop_list.h"
#include "pagekit/editor_services.h"
#include "pagekit/frame2.h"
#include "shell/preferences.h"
#include "resources/resource_ids.h"

TesselUI::TesselUI(const CRect& size, int32_t tag, CBitmap* background, TesselEditorServices* editor,
                   int32_t classId)
    : CControl(size, nullptr, tag, background), TesselClassUI(classId), editor(editor), initialSize(size),
      closeBox(new CBitmap(resources::kCloseBox))
{
    if (editor) {
        plugin = editor->plugin();
        editing = editor->editing();
        // The song the editing layer changes: the engine's.
        song = editing ? &editing->song() : nullptr;
    }
    // A page hears clicks anywhere in the frame; the handler sorts them out.
    setMouseableArea(CRect(0, 0, 3200, 1600));
}

TesselUI::~TesselUI()
{
    // The drop lists adopted by the page are released with it, as is the close-box bitmap created
    // in the constructor.
    for (TesselDropList* list : dropLists)
        list->forget();
    if (closeBox)
        closeBox->forget();
}

void TesselUI::adoptDropList(TesselDropList* list)
{
    // Null lists are ignored; each adopted list gets this page and the editor as its owner.
    if (!list)
        return;
    list->setOwner(this, editor);
    dropLists.push_back(list);
}

TesselFrameLink* TesselUI::getEditor()
{
    // Falls back to CView's own editor when there are no editor services.
    return editor ? editor : CView::getEditor();
}

void TesselUI::onMouseWheel(int32_t /*x*/, int32_t /*y*/, float /*distance*/) {}

int32_t TesselUI::onMouseDown(int32_t /*x*/, int32_t /*y*/, CDrawContext* /*context*/, int32_t /*buttons*/)
{
    return 0;
}

int32_t TesselUI::onKeyEvent(const TesselKeyEvent& /*key*/)
{
    return 0;
}

int32_t TesselUI::getCurrentPattern()
{
    // The question goes to the base page; the test against this keeps the base page from asking
    // itself, and it answers 0 instead.
    TesselUI* patternEditor = editor ? editor->basePage() : nullptr;
    return patternEditor && patternEditor != this ? patternEditor->getCurrentPattern() : 0;
}

int32_t TesselUI::getCurrentOrder()
{
    TesselUI* patternEditor = editor ? editor->basePage() : nullptr;
    return patternEditor && patternEditor != this ? patternEditor->getCurrentOrder() : 0;
}

int32_t TesselUI::getCurrentRow()
{
    TesselUI* patternEditor = editor ? editor->basePage() : nullptr;
    return patternEditor && patternEditor != this ? patternEditor->getCurrentRow() : 0;
}

void TesselUI::setFocused(bool flag)
{
    focused = flag;
    if (editor)
        editor->logCurrentFocus();
    setDirty();
}

int32_t TesselUI::getOctave() const
{
    return editor ? editor->octave() : 0;
}

int32_t TesselUI::getCurrentInstrument() const
{
    return editor ? editor->currentInstrument() : 0;
}

int32_t TesselUI::getCurrentSample() const
{
    // Without editor services the current sample defaults to 1, while the current instrument
    // defaults to 0.
    return editor ? editor->currentSample() : 1;
}

TesselPreferences& TesselUI::getPreferences() const
{
    return pluginPreferences();
}

void TesselUI::setOctave(int32_t octave)
{
    if (!editor)
        return;
    // An octave outside 0..8 is not set, but the display and the pattern editor are still
    // refreshed: asking for 9 while at 4 shows 4 again.
    if (octave >= 0 && octave <= 8)
        editor->setOctave(octave);
    editor->showOctave(static_cast<float>(editor->octave()));
    editor->redrawPatternEditor();
}

void TesselUI::selectInstrument(int32_t number)
{
    if (editor)
        editor->setCurrentInstrument(number, false);
}

bool TesselUI::isSidePage(const TesselUI* page) const
{
    if (!editor || !page)
        return false;
    for (TesselUI* side : editor->sidePages())
        if (page == side)
            return true;
    return false;
}

void TesselUI::moveSidePages(const CRect& rect)
{
    if (!editor)
        return;
    const std::array<TesselUI*, kSidePages> pages = editor->sidePages();
    // The pages are moved only when the last side page exists; otherwise none of them is.
    if (!pages.back())
        return;
    for (TesselUI* page : pages)
        if (page)
            page->setViewSize(rect);
}

CFrame2* TesselUI::frame2() const
{
    return editor ? editor->frame2() : nullptr;
}

int32_t TesselUI::pageScale()
{
    // A page inside a parent frame takes that frame's scale, otherwise frame2's, otherwise 1.
    if (parentFrame)
        return parentFrame->pageScale();
    CFrame2* frame = frame2();
    return frame ? frame->pageScale() : 1;
}

VSTGUI::CFrame* TesselEditorServices::pagesFrame()
{
    return frame2();
}

bool TesselEditorServices::getViewRect(CRect& rect)
{
    CFrame2* frame = frame2();
    platform::Window* window = frame ? frame->getSystemWindow() : nullptr;
    // Returns false without a frame or a system window, or when the window is no longer alive;
    // rect is then left unchanged.
    if (!window || !window->alive())
        return false;
    const platform::Rect client = window->rect();
    rect = CRect(0, 0, client.width(), client.height());
    // In double size the view is half the client area plus one: a 1000x600 client gives 501x301.
    if (doubleSize()) {
        rect.right = rect.left + rect.width() / 2 + 1;
        rect.bottom = rect.top + rect.height() / 2 + 1;
    }
    return true;
}
