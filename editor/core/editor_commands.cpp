// The global commands of the root context, playback from the editor, the
// channel mute keys and the toolbar's value controls.

#include "common/help_pages.h"
#include "editor/core/page_kinds.h"
#include "editor/core/tessel_editor.h"
#include "editing/channel_edits.h"
#include "model/song/module.h"
#include "pagekit/page_globals.h"
#include "patterneditor/pattern_editor_page.h"
#include "platform/status_text.h"
#include "plugin/plugin_globals.h"
#include "shell/command_ids.h"

#include <algorithm>
#include <cmath>

namespace {

// Highest base octave; the octave commands, setOctave and the toolbar's octave control all keep
// octave_ between 0 and this value.
constexpr int32_t kLastOctave = 8;
constexpr uint8_t kAllCellFlags = 127;
constexpr int32_t kHelpPopupLeft = 10;
constexpr int32_t kHelpPopupTop = 37;

} // namespace

// Runs one root command by id. True means the id was handled. False lets the key handler fall back
// to Ctrl+F4, Escape or the current page.
bool TesselEditor::executeCommand(int32_t id)
{
    switch (id) {
    case cmd::root::kNewModule: newModule(); return true;
    case cmd::root::kLoadModule: openModule(); return true;
    case cmd::root::kSaveModule: saveModule(0); return true;
    case cmd::root::kSaveModuleAs: saveModule(1); return true;
    case cmd::root::kPlaySong:
        // When the song is already playing, Play Song acts as the Info Page command instead of
        // starting playback again.
        if (isPlayingState(editing_.playback().state()))
            return executeCommand(cmd::root::kInfoPage);
        playSong(-1, 0);
        return true;
    // playPattern swaps the -1 for the current page's pattern, so this plays that pattern from row
    // 0.
    case cmd::root::kPlayPattern: playPattern(-1, 0); return true;
    case cmd::root::kPlayFromCursor: playFromCursor(); return true;
    case cmd::root::kPlayPatternFromCursor:
        // With no current page, pattern 0 plays from row 0.
        playPattern(current_ ? current_->getCurrentPattern() : 0, current_ ? current_->getCurrentRow() : 0);
        return true;
    case cmd::root::kStop:
        // The first Stop only stops playback. Once the state is kStoppedCut, another Stop falls
        // through and also resets playback and the info page's channel display.
        if (editing_.playback().state() != kStoppedCut) {
            editing_.playback().stop();
            return true;
        }
        [[fallthrough]];
    case cmd::root::kReset:
        if (pages_.info)
            pages_.info->resetChannelDisplay();
        editing_.playback().reset();
        return true;
    case cmd::root::kRebuildSync:
        platform::setStatusText("Building Sync Data...");
        // The rebuild runs inside this call, so the "completed" text replaces the first message
        // before control returns.
        editing_.rebuildTiming(TesselTimingChange::kEverything);
        platform::setStatusText("Building Sync Data... completed.");
        return true;
    case cmd::root::kBaseOctaveDown:
        // At octave 0 the command does nothing but is still reported as handled, so no fallback
        // runs for the key.
        if (octave_ > 0)
            changeOctave(octave_ - 1);
        return true;
    case cmd::root::kBaseOctaveUp:
        if (octave_ < kLastOctave)
            changeOctave(octave_ + 1);
        return true;
    case cmd::root::kHelpKeyboard: {
        // With no editor window, the popup is placed from a default-constructed point plus the
        // fixed offsets.
        const platform::Point origin = editorWindow() ? editorWindow()->screenOrigin() : platform::Point{};
        showHelpPopup(help::keyboardHelpPage(currentPageNumber()), origin.x + kHelpPopupLeft, origin.y + kHelpPopupTop);
        return true;
    }
    case cmd::root::kPatternEditor:
        // Returns false while the window is hidden or the pattern editor is already current, so
        // the caller's fallback handling of the key runs.
        if (!editorWindow_.shown() || current_ == pages_.patternEditor)
            return false;
        return switchToPageCommand(kPatternEditorPage);
    case cmd::root::kSampleList:
        // Short-circuit: when the sample list is already current, no switch happens and the
        // command counts as unhandled.
        return current_ != pages_.sampleList && switchToPageCommand(kSampleListPage);
    case cmd::root::kInstrumentList:
        return current_ != pages_.instrumentList && switchToPageCommand(kInstrumentListPage);
    case cmd::root::kInfoPage:
        // A second Info Page command while the info page is current goes to the page itself
        // instead of switching.
        if (current_ == pages_.info) {
            pages_.info->onPageCommand(cmd::root::kInfoPage);
            return true;
        }
        return switchToPageCommand(kInfoPage);
    // Order List always switches, even when the order list is already current.
    case cmd::root::kOrderList: return switchToPageCommand(kOrderListPage);
    case cmd::root::kPreferences:
        return current_ != pages_.preferences && switchToPageCommand(kPreferencesPage);
    default:
        // Mute ids must be contiguous: subtracting kMuteChannel1 gives the channel index 0 to 7,
        // e.g. kMuteChannel1 + 2 toggles channel index 2.
        if (id >= cmd::pattern_editor::kMuteChannel1 && id <= cmd::pattern_editor::kMuteChannel8) {
            toggleMute(id - cmd::pattern_editor::kMuteChannel1);
            if (current_)
                current_->setDirty();
            return true;
        }
        return false;
    }
}

// Always returns true, so every page switch that reaches this point counts as handled.
bool TesselEditor::switchToPageCommand(int32_t number)
{
    switchPage(number, true);
    logCurrentFocus();
    return true;
}

void TesselEditor::playSong(int32_t order, int32_t row)
{
    if (pages_.info)
        pages_.info->resetChannelDisplay();
    editing_.playback().playSongOrNothing(order, row);
}

void TesselEditor::playPattern(int32_t pattern, int32_t row)
{
    // A negative pattern means the current page's pattern, or 0 when no page is current.
    if (pattern < 0)
        pattern = current_ ? current_->getCurrentPattern() : 0;
    editing_.playback().playPatternOrNothing(pattern, row);
}

void TesselEditor::playFromCursor()
{
    if (!current_)
        return;
    const int32_t pattern = current_->getCurrentPattern();
    const int32_t row = current_->getCurrentRow();
    const int32_t order = current_->getCurrentOrder();
    const TesselOrderList& orders = editing_.song().orderList;
    // The cursor's own order is preferred when its entry contains the pattern. Otherwise the first
    // entry containing it is used, and only a pattern in no entry plays alone. Example: pattern 5,
    // cursor order 3 lacking it, entries 1 and 7 holding it, plays the song from order 1.
    if (order >= 0 && order < kOrderEntries && orders.entries[static_cast<size_t>(order)].contains(pattern)) {
        playSong(order, row);
        return;
    }
    for (int32_t i = 0; i < kOrderEntries; ++i) {
        if (orders.entries[static_cast<size_t>(i)].contains(pattern)) {
            playSong(i, row);
            return;
        }
    }
    playPattern(pattern, row);
}

void TesselEditor::toggleMute(int32_t channel)
{
    // Nothing is redrawn when toggleChannelMute returns false.
    if (!toggleChannelMute(editing_, channel))
        return;
    if (pages_.patternEditor) {
        pages_.patternEditor->markDirty(channel, -1, kAllCellFlags);
        pages_.patternEditor->setDirty();
    }
}

void TesselEditor::setOctave(int32_t octave)
{
    // Out-of-range values are ignored and octave_ keeps its old value.
    if (octave >= 0 && octave <= kLastOctave)
        octave_ = octave;
}

void TesselEditor::changeOctave(int32_t octave)
{
    setOctave(octave);
    if (pages_.patternEditor) {
        // Shows octave_ rather than the argument, so a rejected value leaves the display on the
        // kept octave.
        pages_.patternEditor->showOctave(static_cast<float>(octave_));
        pages_.patternEditor->setDirty();
    }
}

void TesselEditor::changeInstrument(int32_t delta)
{
    // Clamped to 1..kInstruments, so a step past either end is a no-op, e.g. instrument 1 with
    // delta -1 returns early.
    const int32_t next = std::clamp(instrument_ + delta, 1, kInstruments);
    if (next == instrument_)
        return;
    setCurrentInstrument(next, false);
}

void TesselEditor::valueChanged(VSTGUI::CDrawContext* /*context*/, VSTGUI::CControl* control)
{
    if (!control)
        return;
    // Refused while the pages frame exists and either no page is current or the current page is
    // taking keys.
    if (frame2_ && (!current_ || current_->wantsKeys())) {
        platform::setStatusText("Error: Cannot change value while dialog is active.");
        return;
    }
    // Rounded to the nearest integer, e.g. 3.6 becomes 4.
    const int32_t value = static_cast<int32_t>(std::lround(control->getValue()));
    // A value outside the tag's range is ignored, but the control and the current page are still
    // redrawn.
    if (control->getTag() == kInstrumentTag && value >= 1 && value <= kInstruments)
        setCurrentInstrument(value, false);
    else if (control->getTag() == kOctaveTag && value >= 0 && value <= kLastOctave)
        changeOctave(value);
    control->setDirty();
    if (current_)
        current_->setDirty();
}
