// The sample list page: construction, modes, the current sample and the end
// of every action.

#include "editor/sample_list/sample_list_page.h"

#include "editor/core/page_factory.h"
#include "editing/slot_edits.h"
#include "gui/bitmap.h"
#include "gui/controls/button_group.h"
#include "gui/controls/control_skin.h"
#include "pagekit/file_box.h"
#include "resources/sample_page_layout.h"

#include <algorithm>

namespace {

using namespace resources::sample_page;

CRect rectOf(const resources::SkinPlace& place)
{
    // CRect takes two corners, so right and bottom pass through unchanged rather than as a width
    // and height.
    return CRect(place.left, place.top, place.right, place.bottom);
}

std::unique_ptr<TesselButtonGroup> popupButtons(VSTGUI::CBitmap* popupSkin)
{
    // Ok is added first and Cancel second, which makes result 0 mean Ok in clickPopup.
    auto group = std::make_unique<TesselButtonGroup>(kPopupButtonsX, kPopupButtonsY, popupSkin, -1);
    const int32_t skins[2] = {resources::kNormaliseOk, resources::kNormaliseCancel};
    for (int32_t i = 0; i < 2; ++i) {
        const resources::SkinPlace& place = kPopupButtons[i];
        group->addButton(place.left, place.top, place.right, place.bottom, skins[i], control_skin::kButtonFace,
                         control_skin::kButtonFrame);
    }
    return group;
}

} // namespace

TesselSampleListPage* makeSampleListPage(TesselEditorPageServices* editor, const CRect& size)
{
    return new TesselSampleListUI(editor, size);
}

TesselSampleListUI::TesselSampleListUI(TesselEditorPageServices* editor, const CRect& size)
    : TesselSampleListPage(size, 0, nullptr, editor, kClassId), TesselEditorPageOwner(editor), scrollbar_(rectOf(kScrollbar)),
      waveformSkin_(new VSTGUI::CBitmap(resources::kSampleWaveform)),
      fieldsSkin_(new VSTGUI::CBitmap(resources::kSampleFieldsPanel)),
      frameSkin_(new VSTGUI::CBitmap(resources::kSampleBrowserFrame)),
      nameCursorSkin_(new VSTGUI::CBitmap(resources::kSampleNameCursor)),
      popupSkin_(new VSTGUI::CBitmap(resources::kNormalisePopup))
{
    // setBackground keeps its own reference, so the page drops the one new gave it at once.
    auto* background = new VSTGUI::CBitmap(resources::kSamplePagePanel);
    setBackground(background);
    background->forget();
    fields_ = std::make_unique<TesselSampleFields>(*this);
    // The scroll bar spans every sample slot and shows kVisibleRows of them at a time.
    scrollbar_.setCounts(kSamples, kVisibleRows);
    normalise_.setImage(popupSkin_);
    normalise_.setButtonGroup(popupButtons(popupSkin_));
    TesselEditorPageServices* editorObject = owner();
    // Without an editor the box starts on an empty folder path.
    fileBox_ = std::make_unique<TesselFileBox>(rectOf(kFileBox), editorObject ? editorObject->sampleFolder() : "",
                                               editor, TesselFileBox::kSampleBrowser);
    sample_ = currentIndex();
}

TesselSampleListUI::~TesselSampleListUI()
{
    fileBox_.reset();
    // Drops the one reference each skin bitmap got in the constructor.
    for (VSTGUI::CBitmap* skin : {waveformSkin_, fieldsSkin_, frameSkin_, nameCursorSkin_, popupSkin_})
        skin->forget();
}

int32_t TesselSampleListUI::currentIndex() const
{
    // Without an editor this is the first sample; the editor's one-based number is clamped to
    // 1..kSamples, so 0 gives index 0 and kSamples + 5 gives kSamples - 1.
    const int32_t n = editor ? editor->currentSample() : 1;
    return std::clamp(n, 1, kSamples) - 1;
}

bool TesselSampleListUI::wantsKeys()
{
    return normalise_.isShown() || mode_ == kBrowserMode;
}

bool TesselSampleListUI::isDirty() const
{
    // A changed listing counts only while the browser is shown.
    return CView::isDirty() || (mode_ == kBrowserMode && fileBox_ && fileBox_->hasChanged());
}

bool TesselSampleListUI::removed(CView* parent)
{
    // A pending prompt belongs to this visit of the page and does not survive a page switch.
    dropPending();
    return TesselSampleListPage::removed(parent);
}

bool TesselSampleListUI::attached(CView* parent)
{
    // Files may have come or gone while another page showed.
    if (mode_ == kBrowserMode)
        fileBox_->relist();
    return TesselSampleListPage::attached(parent);
}

void TesselSampleListUI::setListMode(int32_t mode)
{
    // Relists only on entering browser mode from list mode; any value other than kBrowserMode is
    // stored as kListMode, and the page holds focus, and so the keys, only in browser mode.
    if (mode == kBrowserMode && mode_ != kBrowserMode)
        fileBox_->relist();
    mode_ = mode == kBrowserMode ? kBrowserMode : kListMode;
    setFocused(mode_ == kBrowserMode);
    setDirty();
}

// Scrolls the least: a row above the view becomes the top, a row below becomes the bottom. With
// firstRow_ 0 and kVisibleRows 50, index 55 gives firstRow_ 6; the clamp keeps the top within
// 0..kSamples - kVisibleRows.
void TesselSampleListUI::showRow(int32_t index)
{
    if (index < firstRow_)
        firstRow_ = index;
    else if (index > firstRow_ + kVisibleRows - 1)
        firstRow_ = index - (kVisibleRows - 1);
    firstRow_ = std::clamp(firstRow_, 0, kSamples - kVisibleRows);
    scrollbar_.setPosition(firstRow_);
}

void TesselSampleListUI::selectSample(int32_t n, bool keepScroll)
{
    // n is one-based; moving to another sample drops a pending prompt, which was asked about the
    // old one.
    const int32_t index = std::clamp(n, 1, kSamples) - 1;
    if (index != sample_)
        dropPending();
    sample_ = index;
    if (!keepScroll)
        showRow(index);
    if (TesselEditorPageServices* editorObject = owner())
        editorObject->setCurrentSample(index + 1, true);
    // Records which sample the page now shows.
    drawnSample_ = index;
    setDirty();
}

void TesselSampleListUI::finishAction(TesselSampleEdit& edit)
{
    // Committed first, so the slot holds the result before the sample becomes current; unlike
    // selectSample this always scrolls the sample into view.
    edit.commit();
    sample_ = std::clamp(sample_, 0, kSamples - 1);
    if (sample_ != edit.index())
        dropPending();
    showRow(sample_);
    if (TesselEditorPageServices* editorObject = owner())
        editorObject->setCurrentSample(sample_ + 1, true);
    drawnSample_ = sample_;
    setDirty();
}

void TesselSampleListUI::setField(int32_t field, TesselSampleEdit& edit)
{
    // Text typed into the field losing focus goes into the same edit before focus moves; the new
    // field is clamped to 0..kCount - 1.
    if (fields_->commitTyping(field_))
        storeField(edit);
    field_ = std::clamp(field, 0, TesselSampleFields::kCount - 1);
}

void TesselSampleListUI::storeField(TesselSampleEdit& edit)
{
    TesselSample* copy = edit.copy();
    // A null copy stores nothing; the edit is marked changed only when the field reports that it
    // altered the copy.
    if (copy && fields_->store(field_, *copy))
        edit.changed();
}

void TesselSampleListUI::rememberFolder()
{
    if (TesselEditorPageServices* editorObject = owner())
        editorObject->sampleFolder() = fileBox_->folder();
}
