// The page's commands: panels, mute and solo, the undo history, instrument
// and octave, cursor and follow switches, pattern and order jumps, MIDI-in
// mode, the info bar, the timed command and the song-wide row operations.
#include "patterneditor/pattern_editor_ui.h"

#include "common/help_pages.h"
#include "editing/pattern_edits.h"
#include "gui/lists/drop_list.h"
#include "model/song/module.h"
#include "pagekit/editor_services.h"
#include "pagekit/frame2.h"
#include "patterneditor/menus/edit_commands.h"
#include "platform/dialogs/dialogs.h"
#include "platform/status_text.h"
#include "shell/command_scheme.h"
#include "shell/preferences.h"
#include "shell/usage_log.h"

#include <algorithm>

namespace {

// These are the focus item numbers logged when the instrument or octave drop list opens.
constexpr int kFocusInstrumentList = 5;
constexpr int kFocusOctaveList = 6;

void logFocus(int item)
{
    // Nothing is logged when no usage log exists.
    if (TesselUsageLog* log = usageLog())
        log->logFocus(1, item, 1);
}

} // namespace

// Returns true when the id was handled here. On false, onKeyEvent goes on to its own keys and to
// note entry.
bool TesselPatternEditorUI::onCommand(int32_t id)
{
    using namespace edit_commands;
    TesselPatternView& view = grid_.view;
    TesselPreferences& preferences = pluginPreferences();
    switch (id) {
    case kHelpContext:
        // Help with the cursor at channel 0, column 0, row 0 opens the page's help; anywhere else
        // the grid handles kHelpContext itself.
        if (view.cursorChannel == 0 && view.cursorColumn == 0 && view.cursorRow == 0)
            link_->openHelpPage(help::kPatternEditor);
        else
            grid_.executeEdit(kHelpContext);
        return true;
    case kPatternOptions:
        options_->open(kPanelLeft, kPanelTop, pattern_);
        return true;
    case kPatternOptionsApply:
        // Applying needs a pattern that the panel was opened with.
        if (options_->holdsValues())
            applyPatternOptions("Apply Pattern Options");
        return true;
    case kMute:
    case kSolo:
        toggleMute(id == kSolo);
        return true;
    case kUndo:
        undo_->open(kPanelLeft, kPanelTop);
        return true;
    case kUndoCheckpoint:
        // The status message appears only when a checkpoint was recorded.
        if (recordCheckpoint(grid_.editing(), *pattern_, "User Checkpoint"))
            platform::setStatusText("Added undo checkpoint.");
        return true;
    case kPatternOverview:
        if (overview_) {
            overview_->setShown(true);
            overview_->setDirty();
        }
        return true;
    case kInstrumentUp:
    case kInstrumentDown:
        // Steps by one and clamps to 0..kInstruments: from 0, down stays at 0.
        selectInstrument(std::clamp(getCurrentInstrument() + (id == kInstrumentUp ? 1 : -1), 0, kInstruments));
        return true;
    case kPickUpInstrumentNote:
        selectInstrument(std::clamp<int32_t>(grid_.cellAtCursor().instrument, 0, kInstruments));
        // After taking the instrument under the cursor, the grid is fed the shortcut key of the
        // pick-up-note command, so it enters the note as that key would.
        grid_.enterNote(defaultScheme().shortcutKey(kGridContext, kPickUpNote));
        return true;
    case kCentraliseCursor:
        view.centralised = !view.centralised;
        platform::setStatusText(view.centralised ? "Centralised cursor enabled." : "Centralised cursor disabled.");
        // Scrolls at once, so the changed cursor mode takes effect without waiting for a move.
        grid_.ensureCursorVisible();
        return true;
    case kFollowPattern:
        preferences.followPattern = !preferences.followPattern;
        // The preference and playback are kept in step.
        grid_.editing().playback().setFollowPattern(preferences.followPattern);
        platform::setStatusText(preferences.followPattern ? "Pattern Follow enabled." : "Pattern Follow disabled.");
        return true;
    case kCursorGuide:
        preferences.showGuide = !preferences.showGuide;
        // Resets the guide's fade counter, which drawGuide rebuilds.
        guideFade_ = 0;
        platform::setStatusText(preferences.showGuide ? "Cursor guide shown." : "Cursor guide hidden.");
        return true;
    case kNextEmptyPattern: {
        // The search starts after the current pattern; a negative result means none was found and
        // nothing changes.
        const int32_t empty = song->findEmptyPattern(pattern_->index + 1);
        if (empty >= 0)
            switchPattern(empty, true);
        return true;
    }
    case kNextPattern:
    case kPreviousPattern: {
        const int32_t next = pattern_->index + (id == kNextPattern ? 1 : -1);
        // Stops at the first and last pattern, with no wrap.
        if (next >= 0 && next < kPatterns)
            switchPattern(next, false);
        return true;
    }
    case kNextOrder:
    case kPreviousOrder:
        switchOrder(id == kNextOrder);
        return true;
    case kInstrumentMenu:
    case kBaseOctaveMenu: {
        TesselDropList* list = id == kInstrumentMenu ? instrumentList_ : octaveList_;
        logFocus(id == kInstrumentMenu ? kFocusInstrumentList : kFocusOctaveList);
        list->popup();
        setDirty();
        return true;
    }
    case kMidiInMode: {
        // Cycles 0, 1, 2 and back to 0, matching the three messages below: disabled, mono, poly.
        preferences.midiInMode = (preferences.midiInMode + 1) % 3;
        grid_.editing().playback().setMidiInMode(preferences.midiInMode);
        static constexpr const char* kModes[] = {"MIDI In disabled", "MIDI In Mono mode selected.",
                                                 "MIDI In Poly mode selected."};
        platform::setStatusText(kModes[preferences.midiInMode]);
        return true;
    }
    case kToggleInfoBar:
        info_->toggle();
        return true;
    case kTimedCommand:
        if (link_->shiftHeld())
            link_->setCommandTimer(!link_->commandTimerRunning());
        // Returns false even after toggling the timer, so onKeyEvent still tries its own keys and
        // note entry for this key.
        return false;
    case kInsertInSong:
    case kDeleteFromSong:
        songRows(id == kInsertInSong);
        return true;
    default:
        return false;
    }
}

// The new pattern shown, then a plain checkpoint of the one that was.
bool TesselPatternEditorUI::switchPattern(int32_t index, bool resetCursor)
{
    // previous is read before goToPattern replaces pattern_, so the checkpoint records the pattern
    // being left. With resetCursor, the cursor and scrolling return to the top-left.
    const TesselPattern* previous = pattern_;
    if (resetCursor) {
        TesselPatternView& view = grid_.view;
        view.cursorChannel = view.cursorColumn = view.cursorRow = view.cursorSubrow = 0;
        view.firstRow = view.firstChannel = 0;
    }
    goToPattern(index, false);
    recordCheckpoint(grid_.editing(), *previous, nullptr);
    return true;
}

bool TesselPatternEditorUI::switchOrder(bool forward)
{
    TesselPlayback& playback = grid_.editing().playback();
    // Order jumps happen only while playback keeps timing.
    if (!playback.keepsTiming())
        return false;
    const TesselOrderList& orders = song->orderList;
    // Starts from the page's order position, or else from playback's current order clamped into
    // the list.
    const int32_t from = orderPosition_ >= 0 ? orderPosition_ : std::clamp(playback.currentOrder(), 0, kOrderEntries - 1);
    const int32_t next = forward ? orders.nextUsed(from) : orders.previousUsed(from);
    // Ends here when there is no other used entry in that direction.
    if (next == from || next < 0 || next >= kOrderEntries)
        return false;
    int32_t pattern = orders.entries[size_t(next)].pattern;
    // For entries below kOrderPitches, a set pitches pattern takes the place of the entry's own
    // pattern.
    if (next < kOrderPitches && orders.pitches[size_t(next)].pattern >= 0)
        pattern = orders.pitches[size_t(next)].pattern;
    if (pattern < 0 || pattern >= kPatterns)
        return false;
    // The order is set before the pattern is shown.
    playback.setCurrentOrder(next);
    const TesselPattern* previous = pattern_;
    goToPattern(pattern, true);
    recordCheckpoint(grid_.editing(), *previous, nullptr);
    return true;
}

void TesselPatternEditorUI::toggleMute(bool solo)
{
    const int channel = grid_.view.cursorChannel;
    // Nothing is redrawn when the mute change fails.
    if (!::toggleMute(grid_.editing(), channel, solo))
        return;
    if (solo)
        grid_.renderChannelHeader(-1);
    else
        grid_.renderChannelHeader(channel);
    setDirtyChannel(true, solo ? -1 : channel);
}

// Rows of a selection over all 64 channels into or out of the song, after
// the user's yes; no checkpoint can undo it.
void TesselPatternEditorUI::songRows(bool insert)
{
    TesselSelection& selection = grid_.selection;
    // Runs only while playback keeps timing and the active selection spans all channels.
    if (!grid_.editing().playback().keepsTiming() || !selection.active || !selection.spansAllChannels())
        return;
    CFrame2* frame = editor ? editor->frame2() : nullptr;
    platform::Window* window = frame ? frame->getWindow() : nullptr;
    if (!window)
        return;
    const int32_t answer = window->system().dialogs().messageBox(
        window, "This process may reorder your patterns and cannot be undone. Proceed?",
        insert ? "Insert Row(s) into Song" : "Delete Row(s) from Song", platform::kBoxYesNo);
    if (answer != platform::kAnswerYes)
        return;
    // The order place whose pattern is shown afterwards.
    int32_t place = orderPosition_;
    // Without a page order position, the first order entry holding the shown pattern is used.
    for (int32_t i = 0; place < 0 && i < kOrderEntries; ++i)
        if (song->orderList.entries[size_t(i)].pattern == pattern_->index)
            place = i;
    // moveSongRows may reorder patterns. Afterwards the page shows whatever pattern now sits at
    // that order place, or else the same pattern index.
    if (!moveSongRows(grid_.editing(), selection, insert))
        return;
    int32_t shown = pattern_->index;
    if (place >= 0 && place < kOrderEntries && song->orderList.entries[size_t(place)].pattern >= 0)
        shown = song->orderList.entries[size_t(place)].pattern;
    goToPattern(shown, true);
    grid_.ensureCursorVisible();
}
