// The order list page: its making, the active table, the value at the cursor,
// the cursor's bounds, the typed pattern match and the colour chooser.

#include "editor/order_list/order_list_page.h"

#include "editor/core/page_factory.h"
#include "gui/bitmap.h"
#include "model/song/module.h"
#include "patterneditor/pattern_editor_page.h"
#include "platform/dialogs/dialogs.h"
#include "platform/window.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Both slider kinds run from 0 up to this value. The volume sliders start at the top and the
// panning sliders at its midpoint, 32.
constexpr int32_t kSliderRange = 64;
constexpr int32_t kDefaultVolume = 64;
constexpr int32_t kDefaultPanning = 32;
// Characters in a pattern cell. The cell-text methods write this many plus one terminator, so
// their buffers need four bytes.
constexpr int32_t kCellLength = 3;

} // namespace

// Sets the skin, then builds one volume slider and one panning slider for each visible row, spaced
// kRowHeight apart from kFirstRowY: row 2 spans y 63 to 71, since 47 + 8 * 2 = 63.
TesselOrderListUI::TesselOrderListUI(TesselEditorPageServices* editor, const CRect& size)
    : TesselOrderListPage(size, 0, nullptr, editor, kClassId), TesselEditorPageOwner(editor), orderBar_(kOrderBar), channelBar_(kChannelBar)
{
    auto* skin = new CBitmap(resources::kOrderListSkin);
    setBackground(skin);
    // Drops the creation reference once the page holds the bitmap as its background.
    skin->forget();
    for (int32_t r = 0; r < kVisibleRows; ++r) {
        const int32_t y = kFirstRowY + kRowHeight * r;
        volumeSliders_[r] = std::make_unique<TesselSlider>(CRect(kVolumeLeft, y, kVolumeRight, y + kRowHeight), 0,
                                                           kSliderRange, kDefaultVolume, 2);
        panningSliders_[r] = std::make_unique<TesselSlider>(CRect(kPanningLeft, y, kPanningRight, y + kRowHeight),
                                                            0, kSliderRange, kDefaultPanning, 2);
        volumeSliders_[r]->setCompact(true);
        panningSliders_[r]->setCompact(true);
        // Resetting a panning slider returns it to the centre, 32, the same value it starts at.
        panningSliders_[r]->setDefaultValue(kDefaultPanning);
    }
    // The channel scrollbar covers 64 channels with 46 rows visible. That leaves 18 possible first
    // rows beyond the top, matching kLastFirstChannel.
    channelBar_.setCounts(64, kVisibleRows);
}

TesselOrderListUI::~TesselOrderListUI() = default;

bool TesselOrderListUI::pitchMode() const
{
    // Without a song there is no list to ask, so the page uses the order entries.
    return song && song->orderList.inPitchMode();
}

int32_t TesselOrderListUI::rowCount() const
{
    return pitchMode() ? kOrderPitches : kOrderEntries;
}

const TesselOrderEntry& TesselOrderListUI::entryAt(int32_t position) const
{
    // Reads from whichever table activeOrderEntry picks for the list's current mode. Callers need
    // a loaded song.
    return activeOrderEntry(song->orderList, position);
}

bool TesselOrderListUI::orderListChanged(bool edited)
{
    TesselPatternEditorPage* page = patternEditorPage();
    // When the edit was refused or there is no pattern editor, nothing is reloaded.
    if (edited && page)
        page->goToPattern(page->getCurrentPattern(), true);
    return edited;
}

bool TesselOrderListUI::setValueAtCursor(int32_t value)
{
    // Without a song-editing object nothing is written and false is returned. Otherwise
    // setOrderValue's result decides whether the pattern editor reloads, and is also the return
    // value.
    return editing && orderListChanged(setOrderValue(*editing, orderCursor_, value));
}

int32_t TesselOrderListUI::getCurrentPattern()
{
    if (!song)
        return -1;
    const int32_t value = entryAt(orderCursor_).pattern;
    // Any negative stored value collapses to -1, as the header promises for markers.
    return value < 0 ? -1 : value;
}

void TesselOrderListUI::clampCursor()
{
    // The digit is kept within the three characters of a cell.
    digit_ = std::clamp(digit_, 0, kCellLength - 1);
    // Pitch mode has a shorter table, so a cursor past its last entry is pulled back to rowCount()
    // - 1.
    orderCursor_ = std::clamp(orderCursor_, 0, rowCount() - 1);
    // The first visible row is held within the 46 rows that end at the cursor. With the cursor at
    // 100 it may lie from 55 to 100, so a first row of 40 becomes 55 and one of 120 becomes 100.
    firstOrder_ = std::clamp(firstOrder_, orderCursor_ - (kVisibleRows - 1), orderCursor_);
}

void TesselOrderListUI::cellEditText(int32_t position, char* text) const
{
    // Starts from "000" plus its terminator. This is what remains when the entry holds a marker or
    // a value outside the pattern range.
    std::memcpy(text, "000", kCellLength + 1);
    const int32_t value = entryAt(position).pattern;
    if (value < 0 || value >= kPatterns)
        return;
    const std::string label = song->patterns[static_cast<size_t>(value)].displayLabel(false);
    // All four bytes are cleared first, so a short label still ends in a terminator: label "7"
    // gives "7" followed by three zero bytes. Longer labels are cut to three characters.
    std::memset(text, 0, kCellLength + 1);
    std::memcpy(text, label.data(), std::min<size_t>(label.size(), kCellLength));
}

void TesselOrderListUI::cellShownText(int32_t position, char* text) const
{
    const int32_t value = entryAt(position).pattern;
    // Negative markers map to their symbols. Any other value that is not a pattern shows "---".
    const char* marker = value == kOrderSkip ? "+++" : value == kOrderEnd ? "===" : "---";
    // Outside pitch mode, the row just past the list's length shows the end marker whatever is
    // stored there. For a list of length 5, position 5 shows "===".
    if (!pitchMode() && position == song->orderList.length)
        marker = "===";
    else if (value >= 0 && value < kPatterns) {
        // A real pattern shows the same text it is edited as.
        cellEditText(position, text);
        return;
    }
    std::memcpy(text, marker, kCellLength + 1);
}

int32_t TesselOrderListUI::findPatternByLabel(const TesselModule& song, const char* text, int32_t length,
                                              int32_t position)
{
    // Missing or empty text selects pattern 0.
    if (!text || length <= 0)
        return 0;
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t p = 0; p < kPatterns; ++p) {
        std::string label = song.patterns[static_cast<size_t>(p)].displayLabel(false);
        // Each label is padded with zero bytes, or cut, to the typed length, so a short label's
        // missing tail compares as zeros.
        label.resize(static_cast<size_t>(length), '\0');
        int32_t score = 0;
        // Scoring walks every typed character. A match at the typing position adds 4 and any other
        // match adds 1, so three matching characters with the position among them score 4 + 1 + 1.
        for (int32_t i = length - 1; i >= 0; --i)
            if (label[static_cast<size_t>(i)] == text[i])
                score += i == position ? 4 : 1;
        // The strict comparison keeps the lowest-numbered pattern on a tie, and pattern 0 when
        // nothing matches at all.
        if (score > bestScore) {
            best = p;
            bestScore = score;
        }
    }
    constexpr int32_t kFullMatch = 6;
    if (bestScore == kFullMatch)
        return best;
    // A pattern number typed as its digits, even when a label shares two of them.
    const std::string typed(text, strnlen(text, static_cast<size_t>(length)));
    char* end = nullptr;
    const long number = std::strtol(typed.c_str(), &end, 10);
    // The parse is used only if at least one digit was read and the number lies in 0..kPatterns-1.
    // It must also print back identically with three zero-padded digits and fill the whole typed
    // length. So "012" gives 12, while "12a" or a two-character "12" falls back to the best label.
    if (end && end != typed.c_str() && number >= 0 && number < kPatterns) {
        char printed[16];
        std::snprintf(printed, sizeof printed, "%.3d", static_cast<int>(number));
        if (typed.size() == static_cast<size_t>(length) && typed == printed)
            return static_cast<int32_t>(number);
    }
    return best;
}

uint32_t TesselOrderListUI::chooseChannelColour(int32_t channel)
{
    // A missing song or an out-of-range channel returns white without opening anything.
    if (!song || channel < 0 || channel >= kChannels)
        return 0xFFFFFF;
    // Only the low 24 bits of the stored colour are used, both to seed the chooser and as the
    // fallback.
    const uint32_t old = song->channels[static_cast<size_t>(channel)].colour & 0xFFFFFF;
    TesselEditorPageServices* owner = this->owner();
    platform::Window* window = owner ? owner->editorWindow() : nullptr;
    // With no window, no editor services, or a popup already showing, the old colour comes back
    // and no second dialog opens.
    if (!window || !editor || editor->popupActive())
        return old;
    platform::Colour colour = platform::fromColorRef(old);
    // The popup bracket wraps the blocking chooser call. Its result then picks between the chosen
    // colour and the old one.
    editor->beginPopup();
    const bool chosen = window->system().dialogs().chooseColour(window, colour);
    editor->endPopup();
    return chosen ? platform::toColorRef(colour) : old;
}

TesselSlider& TesselOrderListUI::rowSlider(int32_t row, bool panning)
{
    // Rows outside 0..45 are clamped to the nearest slider row, so the arrays are never indexed
    // out of range.
    const size_t r = static_cast<size_t>(std::clamp(row, 0, kVisibleRows - 1));
    return panning ? *panningSliders_[r] : *volumeSliders_[r];
}

TesselOrderListPage* makeOrderListPage(TesselEditorPageServices* editor, const CRect& size)
{
    return new TesselOrderListUI(editor, size);
}
