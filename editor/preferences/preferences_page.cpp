// Page 8: its controls, keys and clicks, and the routing to its sub-pages.

#include "editor/preferences/preferences_page.h"

#include "common/help_pages.h"
#include "editor/core/page_factory.h"
#include "editing/song_settings_edits.h"
#include "gui/bitmap.h"
#include "model/song/module.h"
#include "resources/resource_ids.h"
#include "shell/command_ids.h"
#include "shell/command_scheme.h"

#include <algorithm>

namespace {

// Any of the three mouse buttons counts as a press on this page's own controls.
constexpr int32_t kMouseButtons = 1 | 2 | 4;
constexpr CColor kButtonFace{0xA0, 0xA0, 0xA0, 0};
constexpr CColor kButtonFrame{0x60, 0x60, 0x60, 0};

// All buttons share the strip from y 21 to 39 and a width of 84. Lefts of 9, 96 and 183 leave a
// three-pixel gap between neighbours.
TesselButton makeButton(int32_t left, int32_t bitmap)
{
    return TesselButton(CRect(left, 21, left + 84, 39), bitmap, kButtonFace, kButtonFrame, false);
}

} // namespace

// Button i answers to focus kFocusSettings + i. Their order here must therefore follow the
// settings, keyboard and save focus values that activate() dispatches on.
TesselSongVariablesUI::TesselSongVariablesUI(TesselEditorPageServices* editor, const CRect& size)
    : TesselPreferencesPage(size, 0, nullptr, editor, kClassId), TesselEditorPageOwner(editor), keyboard_(editor), settings_(editor),
      resolution_(CRect(92, 79, 268, 90), 1, 100, 6),
      buttons_{makeButton(9, resources::kSettingsButton), makeButton(96, resources::kKeyboardButton),
               makeButton(183, resources::kSaveDefaultButton)}
{
    auto* skin = new CBitmap(resources::kPreferencesPanel);
    setBackground(skin);
    skin->forget();
    // The page owns this panel bitmap, draws it beneath the skin in compose(), and releases it in
    // the destructor.
    panel_ = new CBitmap(resources::kSidePagePanel);
    resolution_.setColour(tesselRgba(0x2D, 0x2D, 0x2D));
}

TesselSongVariablesUI::~TesselSongVariablesUI()
{
    panel_->forget();
}

bool TesselSongVariablesUI::isCurrent() const
{
    return editor && editor->currentPage() == this;
}

int32_t TesselSongVariablesUI::shownResolution() const
{
    // The song's resolution is a floating value. Adding 0.1 before truncating shows 5.9999 as 5
    // rather than 4, and the result is held to 1..100. Without a song it reads 1.
    return song ? std::clamp(static_cast<int32_t>(song->resolution + 0.1), 1, 100) : 1;
}

bool TesselSongVariablesUI::isDirty() const
{
    // The sub-pages draw into this page's context, so their dirt counts as the page's.
    return TesselPreferencesPage::isDirty() || keyboard_.isDirty() || settings_.isDirty();
}

void TesselSongVariablesUI::setViewSize(const CRect& rect)
{
    TesselPreferencesPage::setViewSize(rect);
    const CPoint origin = subPageOrigin();
    // Both sub-pages stay anchored at the same origin whenever the page is resized or moved.
    keyboard_.moveTo(origin);
    settings_.moveTo(origin);
}

bool TesselSongVariablesUI::attached(CView* parent)
{
    keyboard_.setFrame(parentFrame);
    settings_.setFrame(parentFrame);
    return TesselPreferencesPage::attached(parent);
}

bool TesselSongVariablesUI::removed(CView* parent)
{
    // Leaving the page ends any key capture the keyboard panel was running.
    keyboard_.stopCapture();
    return TesselPreferencesPage::removed(parent);
}

TesselUI* TesselSongVariablesUI::activeSubPage()
{
    // The keyboard panel is asked first, so it wins if both sub-pages wanted keys.
    if (keyboard_.wantsKeys())
        return &keyboard_;
    if (settings_.wantsKeys())
        return &settings_;
    return nullptr;
}

bool TesselSongVariablesUI::wantsKeys()
{
    return activeSubPage() != nullptr;
}

bool TesselSongVariablesUI::keyboardPanelWantsKeys()
{
    // Keys reach the capture only on this page: one left through the
    // toolbar would otherwise swallow every key unseen.
    return isCurrent() && keyboard_.capturing();
}

// The key goes straight to the keyboard panel and is always reported as handled.
int32_t TesselSongVariablesUI::keyboardPanelKey(const TesselKeyEvent& key)
{
    keyboard_.onKeyEvent(key);
    setDirty();
    return 1;
}

void TesselSongVariablesUI::activate(int32_t control)
{
    // Settings and keyboard open at the same origin. Save is handed to the editor services when
    // they exist.
    if (control == kFocusSettings) {
        settings_.open(subPageOrigin());
    } else if (control == kFocusKeyboard) {
        keyboard_.open(subPageOrigin());
    } else if (control == kFocusSave) {
        if (TesselEditorPageServices* pages = owner())
            pages->savePreferences();
    }
}

void TesselSongVariablesUI::applyResolution()
{
    const int32_t v = resolution_.value;
    // A resolution the song edit refuses changes nothing else. An accepted one also becomes the
    // default for new songs and redraws the pattern editor.
    if (!editing || !setSongResolution(*editing, v))
        return;
    getPreferences().defaultResolution = static_cast<int32_t>(v + 0.0001);
    if (editor)
        editor->redrawPatternEditor();
    setDirty();
}

int32_t TesselSongVariablesUI::onKeyEvent(const TesselKeyEvent& key)
{
    // Key releases are left unhandled.
    if (key.keyUp)
        return 0;
    // An open sub-page takes every key ahead of this page's help, focus and control handling.
    if (TesselUI* sub = activeSubPage()) {
        sub->onKeyEvent(key);
        setDirty();
        return 1;
    }
    if (defaultScheme().findIdInContext(cmd::preferences::kContext, key, false) == cmd::root::kHelpContext) {
        if (TesselEditorPageServices* pages = owner())
            pages->openHelpPage(help::kPreferences);
        return 1;
    }
    const bool tab = key.virtualKey == kVkTab;
    const bool back = (tab && (key.modifiers & kModShift)) || key.virtualKey == kVkUp;
    const bool forward = (tab && !(key.modifiers & kModShift)) || key.virtualKey == kVkDown;
    if (back || forward) {
        // Adding kFocusCount - 1 steps back one place with wrap-around, so back from the first
        // control lands on the last.
        focus_ = (focus_ + (back ? kFocusCount - 1 : 1)) % kFocusCount;
        if (editor)
            editor->logCurrentFocus();
    } else if (focus_ == kFocusResolution) {
        // Unless the user is mid-typing, the control restarts from the song's resolution, so each
        // key adjusts the value actually shown.
        if (!resolution_.isTyping())
            resolution_.value = shownResolution();
        resolution_.onKey(key);
        applyResolution();
    } else if (key.virtualKey == kVkEnter) {
        // Enter activates the focused button. Enter on the resolution control was already handled
        // in the branch above.
        activate(focus_);
    }
    setDirty();
    // Every key press that reaches this point counts as handled, even one that no control used.
    return 1;
}

int32_t TesselSongVariablesUI::onMouseDown(int32_t x, int32_t y, CDrawContext* context, int32_t buttons)
{
    if (TesselUI* sub = activeSubPage()) {
        // The click is shifted into the sub-page's own coordinates by the sub-page offset.
        sub->onMouseDown(x - kSubPageLeft, y - kSubPageTop, context, buttons);
        setDirty();
        return 1;
    }
    if (!(buttons & kMouseButtons))
        return 0;
    const CPoint point(x, y);
    int32_t hit = -1;
    // The resolution control is tested first, and buttons are tried only while nothing has been
    // hit.
    if (resolution_.hitTest(point))
        hit = kFocusResolution;
    for (size_t i = 0; i < buttons_.size() && hit < 0; ++i)
        if (buttons_[i].hitTest(point))
            hit = kFocusSettings + static_cast<int32_t>(i);
    if (hit < 0)
        return 0;
    if (focus_ != hit) {
        focus_ = hit;
        if (editor)
            editor->logCurrentFocus();
    }
    if (hit == kFocusResolution) {
        if (!resolution_.isTyping())
            resolution_.value = shownResolution();
        resolution_.onMouse(buttons, point);
        applyResolution();
    } else if (freshPress) {
        // A held button acts once, on its press.
        activate(hit);
    }
    setDirty();
    return 1;
}

void TesselSongVariablesUI::onMouseWheel(int32_t x, int32_t y, float distance)
{
    // The wheel only scrolls the keyboard panel, and only while that panel wants keys.
    if (!keyboard_.wantsKeys())
        return;
    CRect place;
    keyboard_.getViewSize(place);
    keyboard_.onMouseWheel(x - place.left, y - place.top, distance);
    setDirty();
}

void TesselSongVariablesUI::compose()
{
    CBitmap* skin = getBackground();
    const int32_t width = size.width();
    const int32_t height = size.height();
    // The offscreen face is rebuilt only when it is missing or the page's size no longer matches
    // it.
    if (!face_ || face_->getWidth() != width || face_->getHeight() != height)
        face_ = std::make_unique<COffscreenContext>(nullptr, width, height);
    // Layers are painted in order: panel, then skin, buttons, and finally the resolution control
    // with its focus highlight.
    panel_->draw(face_.get(), CRect(0, 0, width, height));
    skin->draw(face_.get(), CRect(0, 0, skin->getWidth(), skin->getHeight()));
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i].drawOverBitmap(face_.get(), false, focus_ == kFocusSettings + static_cast<int32_t>(i), skin);
    resolution_.draw(face_.get(), shownResolution(), focus_ == kFocusResolution);
}

void TesselSongVariablesUI::draw(CDrawContext* context)
{
    if (!context)
        return;
    compose();
    // The sub-pages and the base class draw over the composed face, and only then is the page
    // marked clean.
    face_->transfert(context, size);
    keyboard_.draw(context);
    settings_.draw(context);
    TesselPreferencesPage::draw(context);
    setDirty(false);
}

TesselPreferencesPage* makePreferencesPage(TesselEditorPageServices* editor, const CRect& size)
{
    return new TesselSongVariablesUI(editor, size);
}
