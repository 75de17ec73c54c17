// The order column's commands: the next pattern after the entry above, the
// renumbering of the song's patterns, a copy into an empty pattern and the
// jump to the pattern editor.

#include "editor/order_list/order_list_page.h"
#include "editing/song_editing.h"
#include "model/song/module.h"
#include "patterneditor/pattern_editor_page.h"
#include "platform/dialogs/dialogs.h"
#include "platform/status_text.h"
#include "platform/window.h"

namespace {

bool isPattern(int32_t value)
{
    return value >= 0 && value < kPatterns;
}

} // namespace

void TesselOrderListUI::insertNextPattern(bool samePattern)
{
    const int32_t at = orderCursor_;
    if (at == 0) {
        if (entryAt(0).isEmpty() && setValueAtCursor(0))
            ++orderCursor_;
        return;
    }
    const int32_t source = entryAt(at - 1).pattern;
    if (!isPattern(source) || (!samePattern && source >= kPatterns - 1))
        return;
    const int32_t value = samePattern ? source : source + 1;
    if (orderListChanged(insertOrderEntryAt(*editing, at, value)))
        ++orderCursor_;
}

void TesselOrderListUI::askToRenumber()
{
    TesselEditorPageServices* owner = this->owner();
    platform::Window* window = owner ? owner->editorWindow() : nullptr;
    if (!window || editor->popupActive())
        return;
    editor->beginPopup();
    const int32_t answer = window->system().dialogs().messageBox(
        window, "This action cannot be undone. Are you sure?", "Reorder patterns...", platform::kBoxYesNo);
    editor->endPopup();
    if (answer != platform::kAnswerYes)
        return;
    if (!renumberPatterns(*editing))
        return;
    // The undo panel shows the emptied history from its first line.
    if (TesselPatternEditorPage* page = patternEditorPage())
        page->clearUndoHistory();
    orderListChanged(true);
}

void TesselOrderListUI::copyToEmptyPattern()
{
    const TesselPatternCopy copy = ::copyToEmptyPattern(*editing, orderCursor_);
    if (!copy.made())
        return;
    ++orderCursor_;
    platform::formatStatusText("Pattern %.3d copied to next empty pattern (%.3d).", copy.source, copy.target);
    orderListChanged(true);
}

void TesselOrderListUI::editPattern()
{
    const int32_t pattern = entryAt(orderCursor_).pattern;
    TesselPatternEditorPage* page = patternEditorPage();
    if (!isPattern(pattern) || !page)
        return;
    // The page keeps the editor's current order when it holds the pattern.
    if (!pitchMode())
        editing->playback().setCurrentOrder(orderCursor_);
    page->goToPattern(pattern, true);
    if (TesselEditorPageServices* owner = this->owner())
        owner->switchPage(kPatternEditorPage, true);
}
