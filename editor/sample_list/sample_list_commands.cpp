// The sample list page's commands: the clipboard (copy, cut, paste, delete,
// with a second press or a Yes to overwrite a used sample), the normaliser
// and the switch between list and browser mode.

#include "editing/slot_edits.h"
#include "editor/sample_list/sample_list_page.h"
#include "gui/bitmap.h"
#include "pagekit/frame2.h"
#include "model/song/module.h"
#include "platform/dialogs/dialogs.h"
#include "platform/status_text.h"
#include "platform/window.h"
#include "shell/command_ids.h"

namespace {

// Status text for a copy into the clipboard or into a slot that `isWholeCopy` finds incomplete.
constexpr const char* kOutOfMemory = "Not enough memory for the sample.";

} // namespace

// Copies the edit's sample into `clipboard_`, and `clipboardMarker_` records the source slot; a
// marker of -1 means the clipboard is empty, so a failed copy clears both, and a later paste then
// reports an empty clipboard.
void TesselSampleListUI::copySample(bool cut, TesselSampleEdit& edit)
{
    const TesselSample& source = edit.sample();
    clipboard_.assign(source);
    if (!isWholeCopy(clipboard_, source)) {
        clipboard_.reset();
        clipboardMarker_ = -1;
        platform::setStatusText(kOutOfMemory);
        return;
    }
    clipboardMarker_ = edit.index();
    if (!cut) {
        platform::setStatusText("Sample copied to clipboard.");
        return;
    }
    // A cut empties the source slot through `fresh()`; when that yields null, the slot is left as
    // it was and no change is marked, though the text still says cut.
    if (edit.fresh())
        edit.changed();
    platform::setStatusText("Sample cut to clipboard.");
}

void TesselSampleListUI::pasteSample(bool confirmed, TesselSampleEdit& edit, const TesselKeyEvent* key)
{
    if (clipboardMarker_ == -1) {
        platform::setStatusText("Sample not pasted: clipboard is empty.");
        return;
    }
    // An empty slot is overwritten at once; otherwise `pending_` remembers the paste and its slot,
    // and `runCommand` passes `confirmed` only when the next press repeats both.
    if (!confirmed && !edit.sample().isEmpty()) {
        pending_ = {cmd::root::kPaste, edit.index()};
        // Without a key event, the prompt names no key.
        const std::string text = key ? key->toString(false, true) : std::string();
        platform::formatStatusText("Press %s again to overwrite current sample...", text.c_str());
        return;
    }
    TesselSample* target = edit.fresh();
    if (!target)
        return;
    target->assign(clipboard_);
    if (!isWholeCopy(*target, clipboard_)) {
        platform::setStatusText(kOutOfMemory);
        return;
    }
    edit.changed();
    platform::setStatusText("Sample pasted from clipboard.");
}

// Deleting always asks first, even for an empty slot; only a second press of the same command on
// the same slot gets past this.
void TesselSampleListUI::deleteSample(bool confirmed, TesselSampleEdit& edit, const TesselKeyEvent* key)
{
    if (!confirmed) {
        pending_ = {cmd::sample_list::kDelete, edit.index()};
        const std::string text = key ? key->toString(false, true) : std::string();
        platform::formatStatusText("Press %s again to delete current sample...", text.c_str());
        return;
    }
    if (!edit.fresh())
        return;
    edit.changed();
    platform::setStatusText("Sample deleted.");
}

// Returns false without asking when there is no window or another popup is already open; only a
// Yes answer gives true.
bool TesselSampleListUI::askYesNo(const char* question)
{
    CFrame2* frame = editor ? editor->frame2() : nullptr;
    platform::Window* window = frame ? frame->getWindow() : nullptr;
    if (!window || editor->popupActive())
        return false;
    editor->beginPopup();
    const int32_t answer = window->system().dialogs().messageBox(window, question, "Quorbel",
                                                                 platform::kBoxYesNo | platform::kBoxIconQuestion);
    editor->endPopup();
    return answer == platform::kAnswerYes;
}

void TesselSampleListUI::showNormalise()
{
    if (song == nullptr || song->samples[static_cast<size_t>(sample_)].length == 0)
        return;
    // Value -1 and highlight 0 put the popup back on its first button, the one whose `resultIndex`
    // of 0 makes `onKeyEvent` normalise.
    if (TesselButtonGroup* group = normalise_.getButtonGroup()) {
        group->value = -1;
        group->setHighlight(0);
    }
    // Centres the popup on the page, e.g. a 640-pixel page and a 200-pixel skin give x = 220.
    const int32_t x = (size.width() - popupSkin_->getWidth()) / 2;
    const int32_t y = (size.height() - popupSkin_->getHeight()) / 2;
    normalise_.place(x, y, this);
}

void TesselSampleListUI::normaliseSample()
{
    // Takes the slot current now, since the key that confirmed the popup may come after the list
    // moved.
    sample_ = currentIndex();
    TesselSampleEdit edit(editing, sample_);
    platform::setStatusText("Normalising sample...");
    TesselSample* copy = edit.copy();
    if (!copy)
        return;
    // A silent sample has nothing to scale, so it stays unchanged and the text still reports
    // completion.
    if (copy->peak() > 0.0f) {
        copy->normalise(0.0f);
        // The overview is rebuilt so the waveform shows the scaled data.
        copy->buildOverview();
        edit.changed();
        // The lock not had drops the change; the text then stays unfinished.
        if (!edit.commit())
            return;
    }
    platform::setStatusText("Normalising sample... completed.");
}

void TesselSampleListUI::toggleMode()
{
    if (mode_ == kListMode) {
        // Browser mode focuses field 1, the file box; list mode gives the focus back to the list.
        setListMode(kBrowserMode);
        field_ = 1;
    } else {
        setListMode(kListMode);
        field_ = TesselSampleFields::kList;
    }
}
