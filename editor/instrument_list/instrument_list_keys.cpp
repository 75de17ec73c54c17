// The instrument page's keys: releases, the key map's capture, the swap
// popup, the MIDI panel, the page's commands, focus moves, the list with
// its label and name cursor, auditions, and browser mode.
#include "editor/instrument_list/instrument_list_edit.h"

#include "common/help_pages.h"
#include "editing/song_editing.h"
#include "gui/bitmap.h"
#include "gui/controls/button_group.h"
#include "model/song/module.h"
#include "pagekit/envelope_graph.h"
#include "pagekit/file_box.h"
#include "pagekit/name_field.h"
#include "pagekit/page_operations.h"
#include "patterneditor/pattern_editor_page.h"
#include "platform/key_event.h"
#include "platform/status_text.h"
#include "resources/resource_ids.h"
#include "shell/command_ids.h"
#include "shell/command_scheme.h"

#include <algorithm>
#include <cstring>

namespace {

// Routes each key press on the instrument page to the first part that claims it: a capturing key
// map, the swap popup, the open MIDI panel, the page's commands, focus moves, and then the list,
// the browser or the focused field. Presses work on an Edit that holds a copy of the current
// instrument, and finishEdit writes that copy back to the song after the handler returns. Releases
// skip the Edit and only stop notes. Auditions started here are recorded in startedNotes_, so a
// key's release stops its own notes even after the focus or the instrument has changed.
constexpr uint8_t kGraveAccent = 96;
constexpr int32_t kPageStep = 16;
constexpr int32_t kSwapLabelLength = 3;
constexpr int32_t kEnvelopeFirstField = 2;
constexpr int32_t kEnvelopeLastField = 9;
constexpr int32_t kEnvelopeSliders = 10;

constexpr const char* kHelpPages[5] = {help::kInstrumentGeneral, help::kInstrumentVolume, help::kInstrumentPanning,
                                       help::kInstrumentPitch, help::kInstrumentFilter};

// True for a printable character typed without Alt or Ctrl. Control codes below 32 and keys with
// no printable value count as commands, not text.
bool isText(const TesselKeyEvent& key)
{
    return key.printable >= 32 && key.printable != kNoPrintable && (key.modifiers & (kModAlt | kModCtrl)) == 0;
}

// The key's shortcut text for the "press again" prompts.
std::string keyText(TesselKeyEvent key)
{
    // The count is zeroed on this copy only; the caller's key keeps its count for confirmed().
    key.pressCount = 0;
    return key.toString(false, true);
}

} // namespace

int32_t TesselInstrumentListUI::onKeyEvent(const TesselKeyEvent& key)
{
    // Picks up an instrument chosen on another page before the key is applied, so the Edit below
    // copies the slot that is now current.
    syncWithEditor();
    if (key.keyUp) {
        releaseKey(key);
        return 1;
    }
    // Handlers change only edit.copy. songWritten_ starts false, so finishEdit writes the copy
    // back unless a handler sets songWritten_ after writing the song itself.
    Edit edit(song->instruments[static_cast<size_t>(current_)], editing);
    songWritten_ = false;
    handleKey(key, edit);
    finishEdit(edit);
    return 1;
}

void TesselInstrumentListUI::releaseKey(const TesselKeyEvent& key)
{
    // A note this page started stops on its key's release, wherever the focus went.
    TesselPlayback& playback = editing->playback();
    // Every recorded note that this key started is stopped and removed, matched by both character
    // and virtual key.
    bool stopped = false;
    for (auto it = startedNotes_.begin(); it != startedNotes_.end();) {
        if (it->character == key.character && it->virtualKey == key.virtualKey) {
            playback.stopNote(it->instrument, it->note);
            it = startedNotes_.erase(it);
            stopped = true;
        } else {
            ++it;
        }
    }
    // A release that stopped a recorded note goes no further. Otherwise the fallback below stops
    // the note the key maps to on the current instrument.
    if (stopped)
        return;
    // The fallback applies only where a press would have auditioned. That is the list focus
    // outside the name and the label, with the key not being Ctrl, or an envelope tab with Alt
    // held.
    const bool listAudition = field_ == 0 && tab_ != kBrowser && key.virtualKey != kVkControl
        && nameCursor_ == kNoNameCursor;
    const bool envelopeAudition = tab_ >= kVolume && tab_ <= kFilter && (key.modifiers & kModAlt);
    if ((listAudition || envelopeAudition) && editor) {
        const int32_t note = editor->noteFromKey(key);
        // noteFromKey gives a negative value for a key with no note. The playback instrument
        // number is 1-based, hence current_ + 1.
        if (note >= 0)
            playback.stopNote(current_ + 1, note);
    } else if (tab_ == kBrowser && field_ == 1) {
        // In the browser, the file box also sees releases while it has the focus.
        fileBox_->onFileKey(key);
    }
}

void TesselInstrumentListUI::handleKey(const TesselKeyEvent& key, Edit& edit)
{
    // A capturing key map takes every key ahead of popups and commands, so no shortcut can
    // interrupt a capture.
    if (tab_ == kGeneral && field_ == 1 && keyMap_->isCapturing()) {
        keyMap_->onKey(key, edit.copy);
        return;
    }
    if (swapPopup_.isShown()) {
        swapPopupKey(key);
        return;
    }
    if (midiPanel_->isOpen()) {
        midiPanel_->onKeyEvent(key);
        midiPanel_->storeInto(edit.copy);
        return;
    }
    // Commands are looked up in the instrument list's context. An id that pageCommand has no case
    // for makes it return false, and the key falls through.
    const int32_t id = defaultScheme().findIdInContext(cmd::instrument_list::kContext, key, false);
    if (pageCommand(id, key, edit) || focusMove(key))
        return;
    // In the browser, the list still takes keys while it has the focus, except Escape, which
    // browserKey uses to leave the browser.
    if (tab_ == kBrowser) {
        if (field_ == 0 && key.virtualKey != kVkEscape)
            listKey(key, edit);
        else
            browserKey(key);
        return;
    }
    if (field_ == 0) {
        listKey(key, edit);
        return;
    }
    const bool keyMapFocused = tab_ == kGeneral && field_ == 1;
    // PageUp and PageDown step the instrument from any field except the key map, which receives
    // them instead.
    if (!keyMapFocused && (key.virtualKey == kVkPageUp || key.virtualKey == kVkPageDown)) {
        selectInstrument(current_ + 1 + (key.virtualKey == kVkPageUp ? -1 : 1), false);
        return;
    }
    if (keyMapFocused) {
        keyMap_->onKey(key, edit.copy);
        return;
    }
    if (field_ == 1) {
        // On an envelope tab, field 1 is the graph and tab_ - 1 is the index the graph is given.
        // checkLoops runs on the envelope after every key.
        TesselEnvelope& envelope = tabEnvelope(edit.copy);
        graph_->onEnvelopeKey(key, envelope, tab_ - 1);
        checkLoops(envelope);
        return;
    }
    fieldKey(key, edit.copy);
}

// Two-press confirmation. The second press must come with a press count of at least one, on the
// same slot and for the same command. Anything else arms the prompt for this slot and command and
// returns false. A success disarms it, so a third press asks again. Mouse presses and selecting
// another instrument also disarm it by clearing pendingSlot_.
bool TesselInstrumentListUI::confirmed(const TesselKeyEvent& key, int32_t command)
{
    if (key.pressCount >= 1 && pendingSlot_ == current_ && pendingCommand_ == command) {
        pendingSlot_ = -1;
        return true;
    }
    pendingSlot_ = current_;
    pendingCommand_ = command;
    return false;
}

// Handles the page's own commands. It returns false for any other id, so the caller goes on to
// focus moves and field keys.
bool TesselInstrumentListUI::pageCommand(int32_t id, const TesselKeyEvent& key, Edit& edit)
{
    switch (id) {
    case cmd::root::kHelpContext:
        if (TesselEditorPageServices* full = owner())
            full->openHelpPage(field_ != 0 && tab_ <= kFilter ? kHelpPages[tab_] : help::kInstrumentList);
        return true;
    case cmd::root::kCopy:
    case cmd::root::kCut:
        // Copy and Cut store the whole current instrument. Cut then empties the slot through the
        // copy, so finishEdit writes the empty instrument back.
        clipboard_ = std::make_unique<TesselInstrument>(edit.copy);
        clipboardMarker_ = current_;
        if (id == cmd::root::kCut)
            edit.copy.reset();
        platform::setStatusText(id == cmd::root::kCut ? "Instrument cut to clipboard."
                                                      : "Instrument copied to clipboard.");
        return true;
    case cmd::root::kPaste:
        // A paste into an empty slot goes ahead at once. Pasting over an instrument needs a
        // confirmed second press.
        if (clipboardMarker_ < 0 || !clipboard_) {
            platform::setStatusText("Instrument not pasted: clipboard is empty.");
        } else if (edit.copy.isEmpty() || confirmed(key, cmd::root::kPaste)) {
            pendingSlot_ = -1;
            edit.copy.assign(*clipboard_);
            platform::setStatusText("Instrument pasted from clipboard.");
        } else {
            platform::formatStatusText("Press %s again to overwrite current instrument...", keyText(key).c_str());
        }
        return true;
    case cmd::instrument_list::kDelete:
        if (confirmed(key, cmd::instrument_list::kDelete)) {
            edit.copy.reset();
            platform::setStatusText("Instrument deleted.");
        } else {
            platform::formatStatusText("Press %s again to delete current instrument...", keyText(key).c_str());
        }
        return true;
    case cmd::root::kInstrumentList: nextTab(); return true;
    case cmd::instrument_list::kSwapInList:
    case cmd::instrument_list::kSwapInPatterns:
        openSwapPopup(id == cmd::instrument_list::kSwapInPatterns);
        return true;
    default: return false;
    }
}

void TesselInstrumentListUI::nextTab()
{
    // The MIDI panel closes before the tab changes, as it also does on a tab strip click.
    midiPanel_->close();
    // Cycles through the strip tabs, and from the filter tab, or from the browser, back to
    // General.
    tab_ = tab_ >= kFilter ? kGeneral : tab_ + 1;
    // A tab field keeps the focus but moves to the new tab's field 1; the list focus stays as it
    // is.
    if (field_ != 0)
        field_ = 1;
    setDirty();
}

bool TesselInstrumentListUI::focusMove(const TesselKeyEvent& key)
{
    const uint8_t v = key.virtualKey;
    const bool shift = (key.modifiers & kModShift) != 0;
    // The key map, the graph and the file box use the arrows themselves.
    const bool arrowsTaken = field_ == 1 && (tab_ <= kFilter || tab_ == kBrowser);
    int32_t step = 0;
    if (v == kVkTab)
        step = shift ? -1 : 1;
    else if (v == kVkUp && field_ != 0 && !arrowsTaken && key.modifiers == 0)
        step = -1;
    else if (v == kVkDown && field_ != 0 && !arrowsTaken && key.modifiers == 0)
        step = 1;
    if (step == 0)
        return false;
    // focusCount() leaves out the list, so fields run from 0 to focusCount(). With a count of 12,
    // field 12 plus Tab gives (12 + 1 + 13) % 13 = 0, and field 0 with Shift+Tab gives 12.
    const int32_t count = focusCount() + 1;
    const bool envelopeTab = tab_ >= kVolume && tab_ <= kFilter;
    // On envelope tabs, Tab treats fields 2 to 9 as one group. Tab from any of them jumps to the
    // sliders at 10, and Shift+Tab from 3 to 10 jumps back to 2. The arrow keys still step one
    // field at a time.
    if (envelopeTab && v == kVkTab && step < 0 && field_ > kEnvelopeFirstField && field_ <= kEnvelopeSliders)
        field_ = kEnvelopeFirstField;
    else if (envelopeTab && v == kVkTab && step > 0 && field_ >= kEnvelopeFirstField && field_ <= kEnvelopeLastField)
        field_ = kEnvelopeSliders;
    else
        field_ = (field_ + step + count) % count;
    if (editor)
        editor->logCurrentFocus();
    setDirty();
    return true;
}

void TesselInstrumentListUI::openSwapPopup(bool inPatterns)
{
    swapInPatterns_ = inPatterns;
    swapLabel_.clear();
    // The image depends on the kind of swap and is centred in the page. Its size is read before
    // forget() gives up this function's reference.
    auto* image = new CBitmap(inPatterns ? resources::kSwapInPatterns : resources::kSwapInList);
    swapPopup_.setImage(image);
    const int32_t x = (size.width() - image->getWidth()) / 2;
    const int32_t y = (size.height() - image->getHeight()) / 2;
    image->forget();
    // The button group is made once and kept for later openings.
    if (!swapPopup_.getButtonGroup())
        swapPopup_.setButtonGroup(std::make_unique<TesselButtonGroup>(0, 0, nullptr, 0));
    swapPopup_.place(x, y, this);
}

void TesselInstrumentListUI::swapPopupKey(const TesselKeyEvent& key)
{
    const uint8_t v = key.virtualKey;
    if (v == kVkEscape) {
        swapPopup_.hide();
        return;
    }
    if (v == kVkBackspace) {
        if (!swapLabel_.empty())
            swapLabel_.pop_back();
        return;
    }
    // Other keys append text, up to three characters; keys that are not text are ignored.
    if (v != kVkEnter) {
        if (isText(key) && static_cast<int32_t>(swapLabel_.size()) < kSwapLabelLength)
            swapLabel_ += static_cast<char>(key.printable);
        return;
    }
    swapPopup_.hide();
    // matchInstrument returns a 1-based number, below 1 when no label matches. In that case the
    // popup opens again with an empty label.
    const int32_t other = matchInstrument(song->instruments, swapLabel_.c_str(), 0);
    if (other < 1) {
        platform::formatStatusText("Instrument '%s' not found.", swapLabel_.c_str());
        openSwapPopup(swapInPatterns_);
        return;
    }
    // The labels are read before the swap, because the swap moves them between the two slots.
    const std::string first = song->instruments[static_cast<size_t>(current_)].label;
    const std::string second = song->instruments[static_cast<size_t>(other - 1)].label;
    // A swap the busy song refused says nothing, as every refused edit does.
    if (!swapInstruments(current_ + 1, other, swapInPatterns_))
        return;
    platform::formatStatusText("Instrument %s and %s swapped in %s.", first.c_str(), second.c_str(),
                               swapInPatterns_ ? "instrument list and patterns" : "instrument list");
}

// Cursor values below zero are label places and values from 0 upward are name places.
// kNoNameCursor, the largest value, means the cursor is outside both, where note keys audition.
void TesselInstrumentListUI::listKey(const TesselKeyEvent& key, Edit& edit)
{
    TesselInstrument& instrument = edit.copy;
    const uint8_t v = key.virtualKey;
    const int32_t n = current_ + 1;
    const bool alt = (key.modifiers & kModAlt) != 0;
    if (alt && key.character >= '0' && key.character <= '4') {
        instrument.colour = chooseColour();
        return;
    }
    switch (v) {
    // End cycles through three steps: first to just after the name's last non-blank, then out of
    // the name, then to the last instrument. For a name "Bass" padded with blanks, after is 4.
    case kVkEnd: {
        const std::string name = instrument.nameText();
        const auto last = name.find_last_not_of(' ');
        const int32_t after = last == std::string::npos ? 0 : static_cast<int32_t>(last) + 1;
        if (nameCursor_ < after)
            nameCursor_ = after;
        else if (nameCursor_ != kNoNameCursor)
            nameCursor_ = kNoNameCursor;
        else
            selectInstrument(kInstruments, false);
        return;
    }
    case kVkHome:
        if (nameCursor_ != 0) {
            nameCursor_ = 0;
        } else {
            // The cursor leaves the name: the next letters must not rename
            // the instrument that Home has just moved to.
            selectInstrument(1, false);
            nameCursor_ = kNoNameCursor;
        }
        return;
    case kVkLeft:
        // From outside the name, walking left enters just after its text.
        nameCursor_ = nameCursor_ == kNoNameCursor ? nameFieldEnd(instrument.nameText(), kInstrumentNameLength)
                                                   : std::max(nameCursor_ - 1, kFirstLabelPlace);
        return;
    // Moving right past the name leaves it, because kNoNameCursor is the upper bound.
    case kVkRight: nameCursor_ = std::min(nameCursor_ + 1, kNoNameCursor); return;
    case kVkUp: selectInstrument(n - 1, false); return;
    case kVkDown: selectInstrument(n + 1, false); return;
    case kVkPageUp: selectInstrument(n - kPageStep, false); return;
    case kVkPageDown: selectInstrument(n + kPageStep, false); return;
    case kVkEnter:
        // Enter on the label picks a colour; anywhere else it opens the browser.
        if (nameCursor_ < 0) {
            instrument.colour = chooseColour();
        } else {
            showBrowser();
        }
        return;
    case kVkInsert:
    case kVkDelete:
    case kVkBackspace: nameKey(key, instrument); return;
    default: break;
    }
    // Text typed on the label goes into the label, and text in the name is inserted there. Any
    // other key typed outside the name auditions a note.
    if (isText(key) && nameCursor_ < 0) {
        labelCharacter(key.printable, instrument);
        return;
    }
    if (isText(key) && nameCursor_ < kNoNameCursor) {
        nameKey(key, instrument);
        return;
    }
    if (nameCursor_ == kNoNameCursor)
        auditionKey(key);
}

// Edits work on the name padded to its full length. resize then drops a character pushed past the
// end and refills places that an erase freed. For cursor 1 on "AB", Backspace leaves "B" and
// cursor 0.
void TesselInstrumentListUI::nameKey(const TesselKeyEvent& key, TesselInstrument& instrument)
{
    std::string name = instrument.nameText();
    const int32_t last = kInstrumentNameLength - 1;
    const auto at = static_cast<size_t>(std::clamp(nameCursor_, 0, last));
    switch (key.virtualKey) {
    case kVkBackspace:
        // Backspace needs a place before the cursor; at 0 or on the label it changes nothing.
        if (nameCursor_ <= 0)
            return;
        name.erase(static_cast<size_t>(nameCursor_ - 1), 1);
        --nameCursor_;
        break;
    case kVkDelete:
        // With the cursor on the label or past the name's last place, these keys change nothing.
        if (nameCursor_ < 0 || nameCursor_ > last)
            return;
        name.erase(at, 1);
        break;
    case kVkInsert:
        if (nameCursor_ < 0 || nameCursor_ > last)
            return;
        name.insert(at, 1, ' ');
        break;
    default:
        if (nameCursor_ < 0 || nameCursor_ > last)
            return;
        name.insert(at, 1, static_cast<char>(key.printable));
        ++nameCursor_;
        break;
    }
    name.resize(kInstrumentNameLength, ' ');
    instrument.setName(name.c_str());
}

void TesselInstrumentListUI::labelCharacter(uint8_t character, TesselInstrument& instrument)
{
    TesselPatternEditorPage* patternEditor = patternEditorPage();
    // The grave accent toggles whether the pattern editor shows instrument labels or numbers. With
    // no pattern editor, the message assumes labels were shown.
    if (character == kGraveAccent) {
        const bool labels = patternEditor ? patternEditor->instrumentLabelsShown() : true;
        platform::setStatusText(labels ? "Use numbers to identify instruments." : "Use labels to identify instruments.");
        if (patternEditor)
            patternEditor->showInstrumentLabels(!labels);
    } else {
        // The page edits the label's first two places; a shorter label is padded.
        char label[kInstrumentLabelSize] = {};
        // Copying one byte less keeps the zeroed final byte, so the label stays terminated.
        std::memcpy(label, instrument.label, kInstrumentLabelSize - 1);
        for (int32_t i = 0; i < 2; ++i)
            if (label[i] == '\0')
                label[i] = ' ';
        // Cursor -2 writes place 0 and cursor -1 writes place 1. The increment then moves from
        // place 1 into the name at 0.
        label[nameCursor_ + 2] = static_cast<char>(character);
        instrument.setLabel(label);
        ++nameCursor_;
        if (patternEditor)
            patternEditor->showInstrumentLabels(true);
    }
    // The pattern editor's instrument list and display are refreshed after either branch.
    refillPatternEditorList();
    if (patternEditor)
        patternEditor->markDirty(-1, -1, 0x7F);
}

void TesselInstrumentListUI::auditionKey(const TesselKeyEvent& key)
{
    // Without an editor there is no audition, since the key's note comes from the editor.
    if (!editor)
        return;
    TesselPlayback& playback = editing->playback();
    const int32_t note = editor->noteFromKey(key);
    const int32_t number = current_ + 1;
    // A note is recorded only when playNote reports that it started, so its key's release can find
    // it.
    if (!playback.canStartNote(number, note))
        return;
    auditionNote_.pitch = static_cast<int16_t>(note);
    auditionNote_.instrument = static_cast<int16_t>(number);
    if (playback.playNote(auditionNote_, kPreviewChannel))
        startedNotes_.push_back({key.character, key.virtualKey, number, note});
}

void TesselInstrumentListUI::browserKey(const TesselKeyEvent& key)
{
    // Escape leaves the browser for the General tab with the list focused.
    if (key.virtualKey == kVkEscape) {
        tab_ = kGeneral;
        field_ = 0;
        return;
    }
    // A key that picks a file loads it into the current slot. Any other key may have changed the
    // folder, so the folder is stored with the owner.
    if (const char* chosen = fileBox_->onFileKey(key)) {
        loadInstrument(chosen, current_);
        return;
    }
    if (TesselEditorPageServices* full = owner())
        full->instrumentFolder() = fileBox_->folder();
}

void TesselInstrumentListUI::goToSample(int32_t sample)
{
    TesselEditorPageServices* full = owner();
    // Only sample numbers from 1 to kSamples are accepted, and the sample is set before the page
    // switches.
    if (!full || sample < 1 || sample > kSamples)
        return;
    full->setCurrentSample(sample, false);
    full->switchPage(kSampleListPage, true);
}
