// The key road: every key from the host's key calls, the frames, the editor
// window and the key filter is counted, logged, tested against the editor's
// own keys, played as a note while Caps Lock is on, resolved to a global
// command or handed to the current page.

#include "editor/core/key_characters.h"
#include "editor/core/page_kinds.h"
#include "editor/core/splash_page.h"
#include "editor/core/tessel_editor.h"
#include "pagekit/frame2.h"
#include "patterneditor/overview/toolbar_page.h"
#include "patterneditor/pattern_editor_page.h"
#include "platform/status_text.h"
#include "plugin/plugin_globals.h"
#include "shell/command_ids.h"
#include "shell/command_scheme.h"
#include "shell/preferences.h"

namespace {

// Highest base octave, the same bound the root octave commands use.
constexpr int32_t kLastOctave = 8;

// Virtual keys past the name table become 0. An equals key carrying '=' is matched by its
// character alone. Return is folded into Enter, so bindings on Enter cover both keys.
void normalise(TesselKeyEvent& key)
{
    if (key.virtualKey >= kVirtualKeyNames)
        key.virtualKey = 0;
    if (key.virtualKey == kVkEquals && key.character == '=')
        key.virtualKey = 0;
    if (key.virtualKey == kVkReturn)
        key.virtualKey = kVkEnter;
}

bool isFunctionKey(uint8_t key, uint8_t first, uint8_t last)
{
    return key >= first && key <= last;
}

// Keys that go on down the road after a live note.
bool passesLivePlay(uint8_t key)
{
    // playLiveKey returns this, so these navigation, pad and function keys still reach pages and
    // commands while Caps Lock plays notes.
    return key == kVkTab || key == kVkEnter || key == kVkEnd || key == kVkHome || (key >= kVkLeft && key <= kVkDown)
        || key == kVkPageUp || key == kVkPageDown || (key >= kVkPad0 && key <= kVkDivide)
        || isFunctionKey(key, kVkF2, kVkF8) || key == kVkF11 || key == kVkF12;
}

int32_t lowered(int32_t character)
{
    // ASCII letters only; every other character is returned unchanged.
    return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
}

TesselKeyEvent keyEventOf(const VstKeyCode& code)
{
    // Only character, virtual key and modifiers are copied; printable, pressCount and keyUp keep
    // their defaults.
    TesselKeyEvent key;
    key.character = code.character;
    key.virtualKey = code.virt;
    key.modifiers = code.modifier;
    return key;
}

} // namespace

// In manual key mode too: X has no hook on the host's thread, so the keys a
// host forwards are the ones such a hook would have taken.
VstInt32 TesselEditor::onKeyDown(VstKeyCode& code)
{
    TesselKeyEvent key = keyEventOf(code);
    const int32_t c = code.character;
    const bool shiftOnly = code.modifier == kModShift;
    // Caps Lock is refreshed from live input only when a window system exists; otherwise the last
    // known state stays.
    if (windowSystem())
        capsLock_ = liveInput().capsLock;
    // Outside a-z, Shift alone maps through lookupKeyChar when it has an entry. For letters, the
    // table is used when Caps Lock and Shift-alone differ, e.g. 'a' with Caps Lock on and no Shift
    // gives lookupKeyChar('a'), and with both it stays 'a'.
    if (c == 0)
        key.printable = 0;
    else if (c < 'a' || c > 'z')
        key.printable = shiftOnly && lookupKeyChar(static_cast<uint8_t>(c)) ? lookupKeyChar(static_cast<uint8_t>(c))
                                                                           : static_cast<uint8_t>(c);
    else
        key.printable = capsLock_ == shiftOnly ? static_cast<uint8_t>(c) : lookupKeyChar(static_cast<uint8_t>(c));
    handleKeyDown(key);
    // Always 1, so the host treats every key as taken by the editor.
    return 1;
}

VstInt32 TesselEditor::onKeyUp(VstKeyCode& code)
{
    TesselKeyEvent key = keyEventOf(code);
    // The raw character serves as printable, with no Shift or Caps Lock mapping as on key down.
    key.printable = static_cast<uint8_t>(code.character);
    key.keyUp = 1;
    handleKeyUp(key);
    return 1;
}

void TesselEditor::handleKeyDown(const TesselKeyEvent& incoming)
{
    // Keys are dropped until the pages frame exists.
    if (!frame2_)
        return;
    // A song the host put in place on another thread since the last idle:
    // the pages take it before the key, as they do one loaded on this thread.
    if (follower_.takeRefreshRequest())
        refreshLoadedSong();
    TesselKeyEvent key = incoming;
    normalise(key);
    // A key the system repeats while it is held arrives marked with count 1;
    // it keeps the count of its first press and is never a second press.
    const bool repeated = key.pressCount != 0;
    const bool same = key.matches(previousKey_) && !previousKey_.isNone();
    // Example: pressing A gives 0, pressing A again gives 1, repeats while held stay at 1, and any
    // other key resets to 0. previousKey_ stores the normalised key.
    key.pressCount = same ? static_cast<int16_t>(previousKey_.pressCount + (repeated ? 0 : 1)) : 0;
    previousKey_ = key;
    log_.logKey(key);

    // While the splash shows and is not already fading, a key only starts its fade-out and goes no
    // further.
    if (editorWindow_.shown() && pages_.splash->isShown() && !pages_.splash->isFadingOut()) {
        pages_.splash->startFadeOut();
        return;
    }
    // While a popup is active, keys are logged but otherwise ignored.
    if (popupActive_)
        return;
    const platform::InputState live = liveInput();
    // With Num Lock on, a pad digit's character is recomputed from its virtual key instead of
    // coming from the host.
    if (key.virtualKey >= kVkPad0 && key.virtualKey <= kVkPad9 && live.numLock)
        key.character = key.virtualKey + 24;
    const uint8_t v = key.virtualKey;
    const uint8_t mods = key.modifiers;

    if (mods == kModCtrl && v == kVkF1) {
        // Hides help when it is shown and not hiding; otherwise shows it, including a panel in the
        // middle of hiding.
        pages_.help->show(!(pages_.help->isShown() && !pages_.help->isHiding()), true);
        if (current_)
            current_->setDirty();
        return;
    }
    // Escape closes help only with no modifiers held.
    if (v == kVkEscape && mods == 0 && pages_.help->isShown() && !pages_.help->isHiding()) {
        pages_.help->show(false, true);   // the panel logs it
        if (current_)
            current_->setDirty();
        return;
    }
    // A preferences keyboard panel that is capturing keys takes every key ahead of live play and
    // commands.
    if (pages_.preferences->keyboardPanelWantsKeys()) {
        pages_.preferences->keyboardPanelKey(key);
        pages_.preferences->setDirty();
        return;
    }
    if (v == kVkCapsLock && current_)
        current_->setDirty();
    capsLock_ = live.capsLock;
    // With Caps Lock on, live play sees the key first; a false result ends it here.
    if (capsLock_ && !playLiveKey(key))
        return;
    // Ctrl+Alt+T is checked before a page that wants keys, so it works inside dialogs too.
    if (key.character == 't' && mods == (kModCtrl | kModAlt)) {
        setAlwaysOnTop(!pluginPreferences().alwaysOnTop);
        return;
    }
    // A page taking keys gets them before mutes and global commands, and this path leaves the
    // toolbar undirtied.
    if (current_ && current_->wantsKeys()) {
        current_->onKeyEvent(key);
        current_->setDirty();
        return;
    }
    // Alt+F1..F8 toggle channels 0..7 directly, e.g. Alt+F3 toggles channel index 2.
    if (mods == kModAlt && isFunctionKey(v, kVkF1, kVkF8)) {
        toggleMute(v - kVkF1);
        return;
    }
    if (mods == kModShift && isFunctionKey(v, kVkF2, kVkF12)) {
        // Shift+F2..F12 is sent to the host's top window as another virtual key with Shift held,
        // and never reaches the editor's commands.
        if (platform::Window* host = editorWindow_.hostTopWindow())
            windowSystem()->sendKey(*host, static_cast<uint8_t>(v + 72), platform::kShiftHeld);
        return;
    }
    const int32_t id = defaultScheme().idForKey(key, false);
    // An id the scheme doesn't bind, or one executeCommand refuses, falls back: Ctrl+F4 hides the
    // window, Escape backs out, anything else goes to the current page.
    if (!executeCommand(id)) {
        if (mods == kModCtrl && v == kVkF4)
            hideEditorWindow();
        else if (v == kVkEscape)
            escape(key);
        else if (current_)
            current_->onKeyEvent(key);
        if (current_)
            current_->setDirty();
    }
    // The toolbar is redrawn after every key that gets this far, handled or not.
    if (pages_.toolbar)
        pages_.toolbar->setDirty();
}

void TesselEditor::escape(const TesselKeyEvent& key)
{
    // Does nothing while the editor window is hidden or no page is current.
    if (!editorWindow_.shown() || !current_)
        return;
    // Order: a page taking keys, then the pattern editor, then a shown help panel, else back to
    // the pattern editor page.
    if (current_->wantsKeys())
        current_->onKeyEvent(key);
    else if (current_ == pages_.patternEditor)
        pages_.patternEditor->onKeyEvent(key);
    else if (pages_.help->isShown() && !pages_.help->isHiding())
        pages_.help->show(false, true);
    else
        switchPage(kPatternEditorPage, true);
}

// Caps Lock's live play: octave and instrument keys, then notes. False when
// the key ends here.
bool TesselEditor::playLiveKey(TesselKeyEvent& key)
{
    const uint8_t v = key.virtualKey;
    const uint8_t mods = key.modifiers;
    // Pad Divide, or Ctrl+'-' from any key but pad Subtract, lowers the octave; the key ends here
    // even at octave 0.
    if (v == kVkDivide || (key.character == '-' && mods == kModCtrl && v != kVkSubtract)) {
        if (octave_ > 0)
            changeOctave(octave_ - 1);
        return false;
    }
    if (v == kVkMultiply || (key.character == '=' && mods == kModCtrl)) {
        if (octave_ < kLastOctave)
            changeOctave(octave_ + 1);
        return false;
    }
    // '>' or Ctrl+Down moves to the next instrument, '<' or Ctrl+Up to the previous;
    // changeInstrument clamps both ends.
    if (key.printable == '>' || (mods == kModCtrl && v == kVkDown)) {
        changeInstrument(1);
        return false;
    }
    if (key.printable == '<' || (mods == kModCtrl && v == kVkUp)) {
        changeInstrument(-1);
        return false;
    }
    TesselKeyEvent note = key;
    // Printable cleared and character lowered, so Shift and Caps Lock do not change which note a
    // key names.
    note.printable = 0;
    note.character = lowered(note.character);
    const int32_t n = noteFromKey(note);
    const bool onSampleList = current_ && current_ == pages_.sampleList;
    // On the sample list, instrument 0 is checked and the current sample plays; sample_ counts
    // from 1, playSample is given sample_ - 1.
    const int32_t instrument = onSampleList ? 0 : instrument_;
    TesselPlayback& playback = editing_.playback();
    // Only when playback accepts the note is liveNote_ updated; its effect fields, set in the
    // constructor, are kept.
    if (playback.canStartNote(instrument, n)) {
        liveNote_.pitch = static_cast<int16_t>(n);
        liveNote_.instrument = static_cast<int16_t>(instrument);
        if (onSampleList)
            playback.playSample(n, sample_ - 1);
        else
            editing_.previewCell(liveNote_, current_ && current_ == pages_.patternEditor ? pages_.patternEditor->cursorChannel()
                                                                                   : kPreviewChannel);
    }
    // Whether or not a note started, the result comes from passesLivePlay, so arrows still move
    // the cursor while note keys end here.
    return passesLivePlay(v);
}

void TesselEditor::stopLiveKey(TesselKeyEvent key)
{
    key.printable = 0;
    key.character = lowered(key.character);
    const int32_t n = noteFromKey(key);
    // A key naming no note, or released with Shift, stops nothing; the note is found as on press,
    // so the same pitch stops.
    if (n < 0 || (key.modifiers & kModShift))
        return;
    const bool onSampleList = current_ && current_ == pages_.sampleList;
    editing_.playback().stopNote(onSampleList ? 0 : instrument_, n);
}

void TesselEditor::handleKeyUp(const TesselKeyEvent& incoming)
{
    if (!frame2_)
        return;
    TesselKeyEvent key = incoming;
    normalise(key);
    log_.logKey(key);
    if (popupActive_)
        return;
    // A modifier released during a selection drag refreshes the cursor and status line.
    if (pages_.patternEditor && pages_.patternEditor->draggingSelection())
        updateDragCursor();
    if (key.virtualKey == kVkCapsLock && current_)
        current_->setDirty();
    if (windowSystem())
        capsLock_ = liveInput().capsLock;
    // With Caps Lock on, every release goes to stopLiveKey and no further.
    if (capsLock_) {
        stopLiveKey(key);
        return;
    }
    // Shift+F2..F12 releases are dropped, as their presses went to the host.
    if ((key.modifiers & kModShift) && isFunctionKey(key.virtualKey, kVkF2, kVkF12))
        return;
    // A Shift release clears the shift state of both the pattern editor and the instrument list,
    // whichever page is current.
    if (key.virtualKey == kVkShift) {
        if (pages_.patternEditor)
            pages_.patternEditor->clearShiftState();
        if (pages_.instrumentList)
            pages_.instrumentList->clearShiftState();
        return;
    }
    // Only the sample list and instrument list receive other releases.
    if (current_ && (current_ == pages_.sampleList || current_ == pages_.instrumentList))
        current_->onKeyEvent(key);
}

int32_t TesselEditor::noteFromKey(TesselKeyEvent key) const
{
    key.printable = 0;
    // Shift is removed and pad keys never name notes, so press, release and shifted keys resolve
    // to the same note id; notePitch adds octave_.
    key.keyUp = 0;   // a release names the same note
    key.modifiers &= static_cast<uint8_t>(~kModShift);
    if (key.virtualKey >= kVkPad0 && key.virtualKey <= kVkDivide)
        return -1;
    const int32_t id = defaultScheme().findIdInContext(cmd::note_entry::kContext, key, false);
    return cmd::note_entry::notePitch(id, octave_);
}

void TesselEditor::updateDragCursor()
{
    if (!pages_.patternEditor || !pages_.patternEditor->draggingSelection())
        return;
    const uint32_t held = liveInput().bits;
    const bool control = held & platform::kControlHeld;
    const bool alt = held & platform::kAltHeld;
    const bool shift = held & platform::kShiftHeld;
    // Ctrl shows the copy cursor, otherwise the move cursor.
    if (platform::Window* pages = frame2_ ? frame2_->getWindow() : nullptr)
        pages->setCursor(control ? platform::Cursor::Copy : platform::Cursor::Move);
    // Whole on the status line: the keys' parts joined by '/', not ", ".
    std::string line = control ? " move/COPY (Ctrl)" : " MOVE/copy (Ctrl)";
    // The upper-case word marks the mode in force: Alt+Shift, Alt, Shift or none select MIX
    // FIELDS, MIX, INSERT or OVERWRITE.
    if (alt && shift)
        line += "  +  overwrite/insert (Shift)/mix (Alt)/MIX FIELDS (Alt+Shift)";
    else if (alt)
        line += "  +  overwrite/insert (Shift)/MIX (Alt)/mix fields (Alt+Shift)";
    else if (shift)
        line += "  +  overwrite/INSERT (Shift)/mix (Alt)/mix fields (Alt+Shift)";
    else
        line += "  +  OVERWRITE/insert (Shift)/mix (Alt)/mix fields (Alt+Shift)";
    platform::setStatusText(line.c_str());
}

platform::InputState TesselEditor::liveInput() const
{
    platform::WindowSystem* windows = windowSystem();
    // Without a window system, a default InputState is returned, so Caps Lock, Num Lock and held
    // keys read as their defaults.
    return windows ? windows->inputState() : platform::InputState{};
}
