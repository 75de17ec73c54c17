// The sample list page's mouse: the scroll bar, the list, the normalise
// popup, the browser, the six file buttons and the fields; and the wheel.

#include "editing/slot_edits.h"
#include "editor/sample_list/sample_list_page.h"
#include "editor/core/tessel_editor.h"
#include "model/song/module.h"
#include "pagekit/file_box.h"
#include "pagekit/name_field.h"
#include "platform/system/clock.h"
#include "platform/status_text.h"
#include "platform/window.h"
#include "resources/sample_page_layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace resources::sample_page;

constexpr int32_t kLeft = 1;
// The three button bits; a call whose buttons hold none of them is a plain move or the release
// that ends a press.
constexpr int32_t kAnyButton = 1 | 2 | 4;
// Two presses within this many milliseconds and at most one pixel apart in each direction make a
// double click (isDoubleClick).
constexpr uint32_t kDoubleClickMs = 500;
// Left of this x a click selects the row without editing its name.
constexpr int32_t kNumberColumnEnd = 27;
// Right of this x a click on a row selects it and leaves the name cursor at kNameNotEdited.
constexpr int32_t kNameEnd = 226;

// Both edges count as inside: a place with left 10 and right 20 takes x from 10 through 20.
bool inside(const CPoint& point, const resources::SkinPlace& place)
{
    return point.h >= place.left && point.h <= place.right && point.v >= place.top && point.v <= place.bottom;
}

// Fields from kGlobalVolume on, except the vibrato wave, keep taking the mouse while a drag goes
// on; the others react only to the fresh press (clickField).
bool followsDrag(int32_t field)
{
    return field >= TesselSampleFields::kGlobalVolume && field != TesselSampleFields::kVibratoWave;
}

} // namespace

// The scroll bar gets the point first; a release then lifts the pressed file button and ends a
// field drag; the popup takes every left press while shown; otherwise the point goes to the list,
// the browser, a file button or a field, and the page is marked dirty.
int32_t TesselSampleListUI::onMouseDown(int32_t x, int32_t y, CDrawContext* /*context*/, int32_t buttons)
{
    const CPoint point(x, y);
    // Moves with no button held reach here too; only a release matters of them.
    const bool wasHeld = (heldButtons_ & kAnyButton) != 0;
    // Stored before the early return, so the move after a release finds nothing held and returns
    // at once.
    heldButtons_ = buttons;
    if (!(buttons & kAnyButton) && !wasHeld)
        return -1;
    // A drag repeats with freshPress false; only a fresh press drops a pending prompt, counts
    // toward a double click or presses a file button.
    const bool fresh = freshPress && (buttons & kAnyButton);
    // The editor's current sample may have changed since the last call, so the action's sample is
    // read again each time.
    sample_ = currentIndex();
    if (fresh)
        dropPending();
    if (scrollbar_.trackMouse(point, buttons)) {
        firstRow_ = std::clamp(scrollbar_.getPosition(), 0, kSamples - kVisibleRows);
        setDirty();
        return -1;
    }
    // A right or middle button alone does nothing here; with no button at all this is the release,
    // and the browser also gets it to end its own drag.
    if (!(buttons & kLeft)) {
        if (!(buttons & kAnyButton)) {
            fileButtons_.setPressed(TesselSampleFileButtons::kNone);
            dragField_ = 0;
            if (mode_ == kBrowserMode)
                fileBox_->handleClick(buttons, point);
            setDirty();
        }
        return -1;
    }
    // Taken before the popup check, so a press on the popup still becomes the last press a double
    // click is measured from.
    const bool doubleClick = fresh && isDoubleClick(x, y);
    if (normalise_.isShown()) {
        if (fresh)
            clickPopup(buttons, point);
        return -1;
    }
    TesselSampleEdit edit(editing, sample_);
    if (inside(point, kListHit)) {
        // Left of the number column the row is only selected; otherwise the list takes focus and
        // the cursor comes from x at 8 pixels per character, e.g. x = kListNameX + 20 gives 2.
        if (x > kNumberColumnEnd) {
            setField(TesselSampleFields::kList, edit);
            nameCursor_ = x > kNameEnd ? kNameNotEdited : (x - kListNameX) / 8;
        }
        // Committed before selectSample changes sample_, so text typed into the old field is
        // written to the old sample's slot.
        edit.commit();
        // Rows are 8 pixels high and keepScroll is true, so the view stays: y 17 below the top
        // with firstRow_ 10 is row 12, sample number 13.
        selectSample((y - kListHit.top) / 8 + firstRow_ + 1, true);
        // A click past the name's end lands just after it, not among blanks.
        if (nameCursor_ < kNameNotEdited)
            nameCursor_ = std::min(nameCursor_, nameFieldEnd(song->samples[static_cast<size_t>(sample_)].nameText(),
                                                             kSampleNameLength));
    } else if (mode_ == kBrowserMode) {
        clickBrowser(doubleClick, point);
    } else {
        const int32_t button = TesselSampleFileButtons::buttonAt(point);
        if (button != TesselSampleFileButtons::kNone) {
            if (fresh) {
                fileButtons_.setPressed(button);
                clickFileButton(button, edit);
            }
        } else {
            // Drag calls reach clickField too, which picks its field from dragField_.
            clickField(buttons, point, edit);
        }
    }
    edit.commit();
    setDirty();
    return -1;
}

bool TesselSampleListUI::isDoubleClick(int32_t x, int32_t y)
{
    TesselEditorPageServices* editorObject = owner();
    platform::WindowSystem* windows = editorObject ? editorObject->windowSystem() : nullptr;
    // Unsigned subtraction below keeps the interval right even when the tick counter wraps.
    const uint32_t now = windows ? windows->ticks() : platform::milliseconds();
    const bool twice = lastPressValid_ && now - lastPressTime_ <= kDoubleClickMs &&
                       std::abs(x - lastPress_.h) <= 1 && std::abs(y - lastPress_.v) <= 1;
    // A third press starts afresh.
    lastPressValid_ = !twice;
    lastPressTime_ = now;
    lastPress_ = CPoint(x, y);
    return twice;
}

void TesselSampleListUI::clickPopup(int32_t buttons, const CPoint& point)
{
    // The popup keeps kNoResult until one of its buttons is hit; any result closes it, and only
    // result 0, the Ok button, normalises.
    normalise_.click(buttons, point);
    if (normalise_.resultIndex == TesselPopup::kNoResult)
        return;
    normalise_.hide();
    if (normalise_.resultIndex == 0)
        normaliseSample();
}

void TesselSampleListUI::clickBrowser(bool doubleClick, const CPoint& point)
{
    if (inside(point, kBrowserClose)) {
        setListMode(kListMode);
        field_ = TesselSampleFields::kList;
        return;
    }
    // Any press elsewhere in the browser focuses field 1; a chosen entry loads into the current
    // slot, otherwise the shown folder becomes the editor's sample folder, where a new file box
    // starts.
    field_ = 1;
    int32_t flags = kLeft;
    if (freshPress)
        flags |= TesselFileBox::kFreshPress;
    if (doubleClick)
        flags |= TesselFileBox::kDoubleClick;
    if (const char* chosen = fileBox_->handleClick(flags, point))
        loadSample(chosen, sample_);
    else
        rememberFolder();
}

void TesselSampleListUI::clickFileButton(int32_t button, TesselSampleEdit& edit)
{
    switch (button) {
    case TesselSampleFileButtons::kBrowse:
        setListMode(kBrowserMode);
        field_ = 1;
        break;
    case TesselSampleFileButtons::kSave: saveSample(); break;
    case TesselSampleFileButtons::kCut: copySample(true, edit); break;
    case TesselSampleFileButtons::kCopy: copySample(false, edit); break;
    case TesselSampleFileButtons::kPaste:
        // Paste asks first only when the clipboard holds something and the current sample is not
        // empty; No leaves the slot as it is.
        if (clipboardMarker_ != -1 && !edit.sample().isEmpty() && !askYesNo("Overwrite current sample?"))
            break;
        pasteSample(true, edit, nullptr);
        break;
    case TesselSampleFileButtons::kDelete:
        if (askYesNo("Delete current sample?"))
            deleteSample(true, edit, nullptr);
        break;
    default: break;
    }
}

void TesselSampleListUI::clickField(int32_t buttons, const CPoint& point, TesselSampleEdit& edit)
{
    // A fresh press finds the field under the point and keeps it in dragField_ for the drag that
    // follows.
    const int32_t field = freshPress ? fields_->fieldAt(point) : dragField_;
    if (freshPress)
        dragField_ = field;
    // List clicks are handled by onMouseDown's list branch, never here.
    if (field == TesselSampleFields::kList || (!freshPress && !followsDrag(field)))
        return;
    setField(field, edit);
    TesselControl* control = fields_->control(field);
    // The control gets the sample's current values before the mouse, and the field is stored only
    // if its state string changed, so a click that moves nothing makes no edit.
    fields_->show(edit.sample());
    const std::string before = fields_->state(field);
    control->onMouse(buttons, point);
    if (fields_->state(field) != before)
        storeField(edit);
}

void TesselSampleListUI::onMouseWheel(int32_t x, int32_t y, float distance)
{
    if (editor && editor->inputBlocked())
        return;
    // The wheel arrives in frame coordinates; subtracting the page's corner gives the page's.
    const CPoint point(x - size.left, y - size.top);
    if (inside(point, kListHit) && distance != 0.0f) {
        // Positive distance moves up one sample, negative down one, held to the first and last
        // slot, and the row is scrolled into view.
        const int32_t next = std::clamp(currentIndex() + (distance > 0.0f ? -1 : 1), 0, kSamples - 1);
        selectSample(next + 1, false);
    } else if (mode_ == kBrowserMode && fileBox_->hitTest(point)) {
        fileBox_->onWheel(point, distance);
        setDirty();
    }
}
