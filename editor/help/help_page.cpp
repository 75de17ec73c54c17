/*
 * Runs the help bar, a panel of help buttons anchored to the bottom of the page that slides in and
 * out and fades with how much of it shows. The page below forwards its mouse presses to
 * onMouseDown, which marks the buttons hit and hands the hit one to press. press either flips the
 * show-help preference or asks the owner to open the help viewer at the button's page. show starts
 * a slide, and each draw composes the full panel off screen, advances the slide one step through
 * step, then blends the visible rows onto the canvas. visible_, speed_ and animating_ carry the
 * slide from one draw to the next.
 */
#include "editor/help/help_page.h"
#include "shell/preferences.h"

#include "common/help_pages.h"
#include "common/help_viewer.h"
#include "editor/core/page_factory.h"
#include "editor/core/editor_page_services.h"
#include "gui/bitmap.h"
#include "gui/controls/button.h"
#include "pagekit/editor_services.h"
#include "gui/offscreen_context.h"
#include "patterneditor/pattern_editor_ui.h"
#include "plugin/plugin_globals.h"
#include "shell/usage_log.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cmath>

namespace {

// Bit of the left mouse button in the buttons mask passed to onMouseDown.
constexpr int32_t kLeftButton = 1;
// Share of the remaining distance covered by each slide-in step, before kMinStep and kMaxStep
// limit it.
constexpr float kSlideInShare = 0.25f;
// Query passed with the search button's command; the other buttons pass an empty one.
constexpr const char* kSearchQuery = "culture";

// The button faces in order; the show-at-start toggle has none (the panel
// draws its box and the mark shows its state).
constexpr int32_t kFaces[TesselHelpUI::kButtonCount] = {resources::kHelpContents, resources::kHelpSearch,
                                                        resources::kHelpGettingStarted, resources::kHelpFurther, 0};

// Where a faced button leads: the help page and the command the viewer opens it with.
struct ButtonPage {
    const char* page;
    help::HelpCommand command;
};
// Indexed by button position; press reads it for every button but kShowHelpButton.
constexpr ButtonPage kButtonPages[4] = {
    {help::kWelcome, help::HelpCommand::contents},
    {help::kWelcome, help::HelpCommand::search},
    {help::kGettingStarted, help::HelpCommand::topic},
    {help::kFurther, help::HelpCommand::topic},
};

CRect placeOf(const resources::SkinPlace& place)
{
    return CRect(place.left, place.top, place.right, place.bottom);
}

} // namespace

TesselHelpUI::TesselHelpUI(TesselEditorPageServices* owner)
    : TesselHelpPage(CRect(), 0, nullptr, owner, kClassId), owner_(owner),
      inactiveSkin_(new CBitmap(resources::kHelpPanelInactive)), shownMark_(new CBitmap(resources::kHelpShownMark))
{
    // setBackground keeps its own reference, so the local one is released at once; skin is still
    // read below through the background's reference.
    auto* skin = new CBitmap(resources::kHelpPanel);
    setBackground(skin);
    skin->forget();
    // Each button sits at its skin place, relative to the panel's top left, with the face at the
    // same index.
    for (int32_t i = 0; i < kButtonCount; ++i)
        buttons_[size_t(i)] = std::make_unique<TesselButton>(placeOf(resources::kHelpPanelButtons[i]), kFaces[i],
                                                             CColor{}, CColor{}, false);
    // Until placeIn runs, the panel lies at the origin with the skin's size.
    setViewSize(CRect(0, 0, skin->getWidth(), skin->getHeight()));
}

TesselHelpUI::~TesselHelpUI()
{
    inactiveSkin_->forget();
    shownMark_->forget();
}

// Anchors the panel to the left edge, kBottomGap above the bottom of a page of the given height; a
// 40-pixel skin on a 600-pixel page spans 560 - kBottomGap to 600 - kBottomGap.
void TesselHelpUI::placeIn(int32_t /*width*/, int32_t height)
{
    CBitmap* skin = getBackground();
    setViewSize(CRect(0, height - kBottomGap - skin->getHeight(), skin->getWidth(), height - kBottomGap));
    setMouseableArea(size);
}

void TesselHelpUI::show(bool flag, bool animated)
{
    logUsageAction(kCmdShowHelpBar, flag ? 1 : 0);
    if (flag) {
        for (auto& button : buttons_)
            button->setState(false);
        // Without animation the panel shows fully at once; with it, visible_ keeps its current
        // value, so the slide-in starts from whatever is shown.
        speed_ = animated ? kSlideInSpeed : 0.0f;
        if (!animated)
            visible_ = static_cast<float>(size.height());
        setShown(true);
        animating_ = animated;
    } else if (isShown()) {
        animating_ = true;
        speed_ = kSlideOutSpeed;
    }
    setDirty();
}

bool TesselHelpUI::buttonPressed(int32_t button) const
{
    return button >= 0 && button < kButtonCount && buttons_[size_t(button)]->getState();
}

// Alpha grows with the square of the shown share, 255 * (visible / height)^2 rounded: height 40
// with 20 rows visible gives (400 * 255 + 800) / 1600 = 64, fully shown gives 255, and a height of
// zero or less gives 0.
uint8_t TesselHelpUI::blendAlpha(float visible, int32_t height)
{
    if (height <= 0)
        return 0;
    const int64_t v = std::lround(std::clamp(visible, 0.0f, static_cast<float>(height)));
    const int64_t full = int64_t(height) * height;
    return static_cast<uint8_t>((v * v * 255 + full / 2) / full);
}

int32_t TesselHelpUI::onMouseDown(int32_t x, int32_t y, CDrawContext* /*context*/, int32_t buttons)
{
    // Forwarded from the page under, in frame coordinates.
    if (!isShown() || isHiding() || !freshPress || !(buttons & kLeftButton))
        return 0;
    // Frame coordinates made relative to the panel, as the buttons' rects are.
    const CPoint at(x - size.left, y - size.top);
    int32_t hit = -1;
    // Every button is set to whether it was hit, so an earlier press is released; if rects
    // overlap, the last one hit wins.
    for (int32_t i = 0; i < kButtonCount; ++i) {
        const bool inside = buttons_[size_t(i)]->hitTest(at);
        buttons_[size_t(i)]->setState(inside);
        if (inside)
            hit = i;
    }
    setDirty();
    if (hit >= 0)
        press(hit);
    // Any fresh left press that gets this far is claimed, even one that hit no button.
    return 1;
}

void TesselHelpUI::press(int32_t button)
{
    TesselPreferences& preferences = pluginPreferences();
    // The toggle flips the stored 0/1 flag and saves it when there is an owner; it opens no page.
    if (button == kShowHelpButton) {
        preferences.showHelp = preferences.showHelp ? 0 : 1;
        if (owner_)
            owner_->savePreferences();
        return;
    }
    if (!owner_)
        return;
    const ButtonPage& target = kButtonPages[button];
    owner_->openHelpViewer(target.page, target.command,
                           target.command == help::HelpCommand::search ? kSearchQuery : "");
}

void TesselHelpUI::step()
{
    const float height = static_cast<float>(size.height());
    // A positive speed_ means sliding out. The step is speed_ divided by 4 when the pattern editor
    // has a covering panel and by 16 otherwise, so speed 32 gives 8 or 2 rows before kMinStep and
    // kMaxStep limit it.
    if (speed_ > 0.0f) {
        auto* patternEditor = editor ? dynamic_cast<TesselPatternEditorUI*>(editor->basePage()) : nullptr;
        const float share = patternEditor && patternEditor->coveringPanelHeight() > 0 ? 4.0f : 16.0f;
        visible_ = std::max(visible_ - std::clamp(speed_ / share, kMinStep, kMaxStep), 0.0f);
        // At zero rows the panel hides and the slide stops.
        if (visible_ <= 0.0f) {
            setShown(false);
            animating_ = false;
            speed_ = 0.0f;
        }
        // The pattern editor repaints each step so the rows the panel uncovered are drawn again.
        if (editor)
            editor->redrawPatternEditor();
    } else if (visible_ < height) {
        // Sliding in covers a quarter of what remains: a 40-row panel at 0 steps by 10, then 7.5,
        // limited to kMinStep..kMaxStep and capped at the full height.
        visible_ = std::min(visible_ + std::clamp((height - visible_) * kSlideInShare, kMinStep, kMaxStep), height);
        if (visible_ >= height) {
            animating_ = false;
            speed_ = 0.0f;
        }
    } else {
        animating_ = false;
        speed_ = 0.0f;
    }
}

// The whole panel at full strength, in page coordinates.
void TesselHelpUI::compose()
{
    const int32_t w = size.width();
    const int32_t h = size.height();
    // The offscreen picture is rebuilt only when the panel's size changed.
    if (!picture_ || picture_->getImage()->width() != w || picture_->getImage()->height() != h)
        picture_ = std::make_unique<COffscreenContext>(nullptr, w, h);
    // Without an owner the active skin is used.
    const bool inactive = owner_ && !owner_->windowActive();
    CBitmap* skin = inactive ? inactiveSkin_ : getBackground();
    skin->draw(picture_.get(), CRect(0, 0, w, h));
    // Buttons without a face, such as the toggle, draw nothing of their own.
    for (int32_t i = 0; i < kButtonCount; ++i)
        if (kFaces[i])
            buttons_[size_t(i)]->drawOverBitmap(picture_.get(), buttons_[size_t(i)]->getState(), false, skin);
    // The mark keeps its bitmap's own size, placed at the mark place's top left.
    if (getPreferences().showHelp) {
        const CRect mark = placeOf(resources::kHelpShownMarkPlace);
        shownMark_->draw(picture_.get(), CRect(mark.left, mark.top, mark.left + shownMark_->getWidth(),
                                               mark.top + shownMark_->getHeight()));
    }
}

void TesselHelpUI::draw(CDrawContext* context)
{
    // step, called below once per draw, advances a running slide by one step each time.
    setDirty(false);
    if (!isShown() || size.width() <= 0 || size.height() <= 0)
        return;
    compose();
    if (animating_)
        step();
    // step may have finished a slide-out and hidden the panel.
    if (!isShown())
        return;
    // Only the top visible_ rows of the picture are used, placed at the panel's bottom edge, so
    // the panel seems to rise from below; 10 rows of a panel ending at y 560 land on 550..560 plus
    // the context offset.
    const int32_t rows = static_cast<int32_t>(std::lround(visible_));
    platform::Canvas* target = context ? context->platformCanvas() : nullptr;
    if (!target || rows <= 0)
        return;
    const CPoint& shift = context->getOffset();
    const platform::Rect source{0, 0, size.width(), rows};
    const platform::Rect destination{size.left + shift.h, size.bottom - rows + shift.v, size.right + shift.h,
                                     size.bottom + shift.v};
    target->blend(*picture_->getImage(), source, destination, blendAlpha(visible_, size.height()));
}

// The caller owns the returned panel.
TesselHelpPage* makeHelpPage(TesselEditorPageServices* editor)
{
    return new TesselHelpUI(editor);
}
