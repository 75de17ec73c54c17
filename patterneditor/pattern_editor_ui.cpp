// The pattern editor page: construction, showing a pattern, the order
// position, the grid host and what the editor and the audio thread ask.
#include "patterneditor/pattern_editor_ui.h"

#include "editing/pattern_edits.h"
#include "gui/bitmap.h"
#include "gui/controls/button.h"
#include "gui/lists/drop_list.h"
#include "pagekit/editor_services.h"
#include "pagekit/frame2.h"
#include "model/song/module.h"
#include "shell/preferences.h"
#include "shell/usage_log.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// All seven low bits set; releaseBitmaps passes it with channel -1 so that markDirty takes its
// mark-everything branch.
constexpr uint8_t kAllFlags = 127;

// Bits of published_.flags. publish packs them into one byte and noteEntry unpacks them.
enum PublishedFlag : uint8_t {
    kCurrentPage = 1,
    kWantsKeys = 2,
    kEnterInstrument = 4,
    kEnterVolume = 8,
    kEnterLetter = 16,
    kEnterParameter = 32,
};

} // namespace

// A null link is replaced by a default one, so link_ is never null. The panels must exist before
// makeControls and goToPattern, because those reach info_, undo_ and options_ through publish,
// wantsKeys and setDirtyChannel.
TesselPatternEditorUI::TesselPatternEditorUI(const CRect& size, TesselEditorServices* editor,
                                             std::unique_ptr<TesselPatternEditorLink> link, TesselUI* overview)
    : TesselPatternEditorPage(size, 0, nullptr, editor, kClassId),
      link_(link ? std::move(link) : std::make_unique<TesselPatternEditorLink>()),
      grid_(*editing, kChannels), overview_(overview)
{
    draggable = false;
    undo_ = new TesselUndoUI(grid_.editing(), {}, editor);
    // The checkpoints of every edit made through the editing layer go to
    // the history this page shows.
    grid_.editing().attachUndo(&undo_->history());
    // The info bar shares grid_.view with the grid, so cursor and entry settings show there
    // without copying.
    info_ = new TesselInfoUI(editor, grid_.view);
    options_ = makePatternOptions(editor);
    options_->setHelpOpener([this](const char* page) { link_->openHelpPage(page); });
    menus_ = makePatternMenus(*this);
    // The grid reads its effect table from the info panel, so info_ has to be created first.
    grid_.setEffectTable(&info_->effects());
    makeControls();
    if (overview_)
        overview_->setShown(false);
    // pattern_ is set to pattern 0 before goToPattern(0, true), so goToPattern finds no previous
    // pattern to free tracks from. It still redoes the grid, order position and published values.
    pattern_ = &song->patterns[0];
    grid_.setPattern(pattern_, this, 0, 0, size.width(), size.height());
    goToPattern(0, true);
}

TesselPatternEditorUI::~TesselPatternEditorUI()
{
    // Detaches only if the editing layer still reports this page's history, leaving any other
    // attached history in place.
    if (grid_.editing().undo() == &undo_->history())
        grid_.editing().attachUndo(nullptr);
    // The buttons are deleted directly; the bitmaps and panels are released through forget.
    for (TesselButton* button : buttons_)
        delete button;
    for (CBitmap* bitmap : statusToggles_)
        if (bitmap)
            bitmap->forget();
    if (titleStrip_)
        titleStrip_->forget();
    if (overview_)
        overview_->forget();
    options_->forget();
    info_->forget();
    undo_->forget();
}

void TesselPatternEditorUI::goToPattern(int32_t index, bool force)
{
    // With no song or an index outside 0..kPatterns-1, nothing changes, including the order
    // position and the published values.
    if (!song || index < 0 || index >= kPatterns)
        return;
    const TesselPattern* next = &song->patterns[size_t(index)];
    // Without force, showing the current pattern again does nothing.
    if (next == pattern_ && !force)
        return;
    // Leaving a pattern passes it to freeEmptyTracks. Re-showing the same pattern skips this.
    if (pattern_ && pattern_ != next)
        freeEmptyTracks(grid_.editing(), *pattern_);
    // Compared with the grid's own pattern rather than pattern_, so the grid is re-set whenever it
    // holds a different one.
    const bool changed = next != grid_.pattern();
    pattern_ = next;
    if (changed || force) {
        CRect area;
        getViewSize(area);
        grid_.setPattern(pattern_, this, 0, 0, area.width(), area.height());
    }
    if (force)
        grid_.renderChannelHeader(-1);   // names and colours may have changed with the song
    grid_.selection.setPattern(pattern_);
    grid_.selection.normalise();
    grid_.view.majorStep = pattern_->majorStep;
    grid_.view.minorStep = pattern_->minorStep;
    grid_.setHighlights(pattern_->majorStep, pattern_->minorStep);

    const TesselOrderList& orders = song->orderList;
    // True when an order index is inside the active table (entries for table 0, pitches otherwise)
    // and names this pattern. For example, -1 is always false.
    const auto holds = [&](int32_t at) {
        return orderTable_ == 0 ? at >= 0 && at < kOrderEntries && orders.entries[size_t(at)].pattern == index
                                : at >= 0 && at < kOrderPitches && orders.pitches[size_t(at)].pattern == index;
    };
    // The engine's current entry; else, while the song plays, the entry it
    // plays; else the entry shown before (the window made anew after the
    // editor was closed shows the same pattern at the same entry).
    const TesselPlayback& playback = grid_.editing().playback();
    const int32_t current = playback.currentOrder();
    const int32_t playing = isPlayingState(playback.state()) ? playback.playingOrder() : -1;
    int32_t position = -1;
    // The first candidate that holds the pattern wins. Example: current 5 names pattern 2, nothing
    // is playing, and orderPosition_ 7 names pattern 3. Showing pattern 3 gives position 7.
    for (const int32_t at : {current, playing, orderPosition_})
        if (position < 0 && holds(at))
            position = at;
    // A song without order entries (a new one) puts no other pattern at the
    // current position: the readout keeps it, "000/000", not "-001/000".
    if (position < 0 && orderTable_ == 0 && current >= 0 && current < kOrderEntries && orders.isEmpty())
        position = current;
    // Stored before publish; getCurrentPattern reads it with a relaxed load from any thread.
    published_.pattern.store(index, std::memory_order_relaxed);
    // Forced, so the timing and song strips are redone even when the position is unchanged.
    setCurrentOrder(position, true);
    logUsageAction(kCmdSetCurrentPattern, index);
    grid_.ensureCursorVisible();
    grid_.markAllDirty();
    publish();
    setDirty();
}

void TesselPatternEditorUI::setCurrentOrder(int32_t position, bool force)
{
    // orderPositionSet_ lets a first call with -1 pass, even though orderPosition_ already starts
    // at -1.
    if (position == orderPosition_ && orderPositionSet_ && !force)
        return;
    orderPosition_ = position;
    orderPositionSet_ = true;
    // The timing is rebuilt only while playback is not in a playing state.
    if (!isPlayingState(grid_.editing().playback().state()))
        grid_.editing().rebuildTiming(TesselTimingChange::kEverything);
    // The song rows around the pattern: only for a position of order table
    // 0 that holds this pattern; the grid reads the timing list only inside it.
    grid_.fillSongStrips(position);
    setDirtyChannel(true, -1);
    logUsageAction(kCmdSetCurrentOrder, position);
}

void TesselPatternEditorUI::setDirtyChannel(bool flag, int32_t channel)
{
    // With flag false, only the page itself is marked.
    if (flag) {
        if (options_->isShown())
            options_->setDirty();
        if (info_->isShown())
            info_->setDirty();
        if (undo_->isShown())
            undo_->setDirty();
        grid_.markChannelDirty(channel);
    }
    setDirty();
}

void TesselPatternEditorUI::markDirty(int32_t channel, int32_t row, uint8_t /*flags*/)
{
    // channel < 0 marks every cell; row < 0 marks one channel and re-renders its header; otherwise
    // one cell. Example: (3, -1) marks channel 3's cells and header.
    if (channel < 0)
        grid_.markAllDirty();
    else if (row < 0)
        grid_.markChannelDirty(channel);
    else
        grid_.markCellDirty(channel, row);
    if (channel >= 0 && row < 0)
        grid_.renderChannelHeader(channel);
    setDirty();
}

void TesselPatternEditorUI::releaseBitmaps()
{
    // Drawing objects are dropped first, so the full redraw that follows rebuilds them.
    grid_.releaseDrawingObjects();
    markDirty(-1, -1, kAllFlags);
}

bool TesselPatternEditorUI::isDirty() const
{
    // The info bar is always checked. The undo history, options and overview count only while
    // shown.
    if (TesselUI::isDirty() || info_->isDirty() || link_->overlaySliding())
        return true;
    return (undo_->isShown() && undo_->isDirty()) || (options_->isShown() && options_->isDirty()) ||
           (overview_ && overview_->isShown() && overview_->isDirty());
}

bool TesselPatternEditorUI::gridNeedsRedraw() const
{
    // A guideFade_ from 1 to 29 keeps the grid redrawing while the cursor guide fades in.
    return info_->isSliding() || (guideFade_ > 0 && guideFade_ < 30) || grid_.amplifyPromptOpen();
}

bool TesselPatternEditorUI::wantsKeys()
{
    return grid_.amplifyPromptOpen() || grid_.markingState == 1 || undo_->wantsKeys() || options_->wantsKeys();
}

void TesselPatternEditorUI::resetView()
{
    grid_.view.firstChannel = 0;
    grid_.view.firstRow = 0;
    grid_.view.cursorChannel = 0;
    grid_.view.cursorColumn = 0;
    grid_.view.cursorRow = 0;
    grid_.view.cursorSubrow = 0;
    grid_.view.zoomed = 0;
    grid_.markingState = 0;
    grid_.selection = TesselSelection{};
    // Clearing hasFont_ makes layout(true) reload the font even when the preferences' record
    // matches fontUsed_.
    hasFont_ = false;   // the song's font may differ
    orderPosition_ = -1;
    // Makes the next setCurrentOrder run even for the same position.
    orderPositionSet_ = false;
    layout(true);
    // Runs after layout, which may already have moved to this pattern on a song change; this
    // forced call repeats it regardless.
    goToPattern(patternAtCurrentOrder(), true);
    fillInstrumentList(0);
    setDirtyChannel(true, -1);
}

int32_t TesselPatternEditorUI::patternAtCurrentOrder() const
{
    const int32_t order = grid_.editing().playback().currentOrder();
    // Falls back to pattern 0 with no song, an order index outside 0..kOrderEntries-1, or an entry
    // naming a pattern outside 0..kPatterns-1.
    if (!song || order < 0 || order >= kOrderEntries)
        return 0;
    const int32_t pattern = song->orderList.entries[size_t(order)].pattern;
    return pattern >= 0 && pattern < kPatterns ? pattern : 0;
}

void TesselPatternEditorUI::rebuild()
{
    // Releases the drawing objects and marks everything before relayout, so nothing is drawn from
    // the old song's bitmaps.
    releaseBitmaps();
    layout(true);
    // The list was filled before the song was erased: its names are gone.
    fillInstrumentList(0);
    if (pattern_)
        goToPattern(pattern_->index, true);
    setDirtyChannel(true, -1);
}

void TesselPatternEditorUI::showUpdateMark()
{
    updateMark_ = true;
    setDirty();
}

void TesselPatternEditorUI::clearShiftState()
{
    // Only a markingState of 2 is cleared, together with the selection's marking.
    if (grid_.markingState == 2) {
        grid_.markingState = 0;
        grid_.selection.marking = 0;
    }
}

void TesselPatternEditorUI::followPlayback(int32_t pattern, int32_t row)
{
    if (pattern < 0 || pattern >= kPatterns)
        return;
    // Not forced: staying on the same pattern keeps the order position and grid as they are.
    goToPattern(pattern, false);
    // A row outside the shown pattern's length leaves the cursor where it is; the subrow is reset
    // only for a valid row.
    if (row >= 0 && row < pattern_->length()) {
        grid_.view.cursorRow = static_cast<int16_t>(row);
        grid_.view.cursorSubrow = 0;
        grid_.ensureCursorVisible();
    }
    publish();
    setDirty();
}

void TesselPatternEditorUI::applyMidiInput(const TesselMidiInputRequests::Taken& taken)
{
    bool changed = false;
    // Steps are capped at 256, so 300 requested gives 256 and a negative count gives none.
    for (int32_t i = 0; i < std::min(taken.cursorSteps, 256); ++i) {
        grid_.stepCursor();
        changed = true;
    }
    // Bit c of redrawChannels stands for channel c, so 0b101 marks channels 0 and 2. Only the low
    // kChannels bits are read.
    for (int c = 0; c < kChannels; ++c)
        if (taken.redrawChannels & (uint64_t{1} << c)) {
            grid_.markChannelDirty(c);
            changed = true;
        }
    if (taken.lastNote >= 0) {
        grid_.view.lastEntered.pitch = static_cast<int16_t>(taken.lastNote);
        changed = true;
    }
    // Publishes only when something changed, so an empty request costs nothing.
    if (changed) {
        publish();
        setDirty();
    }
}

void TesselPatternEditorUI::publish()
{
    const TesselPatternView& v = grid_.view;
    // The flags are rebuilt from scratch on each call, so a setting turned off clears its bit.
    uint8_t flags = 0;
    if (editor && editor->currentPage() == this)
        flags |= kCurrentPage;
    if (wantsKeys())
        flags |= kWantsKeys;
    if (v.copyInstrument)
        flags |= kEnterInstrument;
    if (v.copyVolume)
        flags |= kEnterVolume;
    if (v.copyLetter)
        flags |= kEnterLetter;
    if (v.copyParameter)
        flags |= kEnterParameter;
    published_.channel.store(v.cursorChannel, std::memory_order_relaxed);
    published_.row.store(v.cursorRow, std::memory_order_relaxed);
    // A negative cursor increment is published as 0.
    published_.rowStep.store(std::max<int32_t>(v.cursorIncrement, 0), std::memory_order_relaxed);
    published_.instrument.store(getCurrentInstrument(), std::memory_order_relaxed);
    published_.panning.store(v.lastEntered.panning, std::memory_order_relaxed);
    published_.depth.store(v.lastEntered.depth, std::memory_order_relaxed);
    published_.parameter.store(v.lastEntered.effect.parameter, std::memory_order_relaxed);
    published_.letter.store(v.lastEntered.effect.command, std::memory_order_relaxed);
    // The flags are stored last with release. noteEntry loads them first with acquire, so the
    // values it reads next are at least as new as this call's. They may come from a later publish.
    published_.flags.store(flags, std::memory_order_release);
}

bool TesselPatternEditorUI::noteEntry(TesselNoteEntry& entry) const
{
    const uint8_t flags = published_.flags.load(std::memory_order_acquire);
    entry.isCurrentPage = flags & kCurrentPage;
    entry.wantsKeys = flags & kWantsKeys;
    entry.channel = published_.channel.load(std::memory_order_relaxed);
    entry.row = published_.row.load(std::memory_order_relaxed);
    entry.rowStep = published_.rowStep.load(std::memory_order_relaxed);
    entry.enterInstrument = flags & kEnterInstrument;
    entry.enterVolume = flags & kEnterVolume;
    entry.enterLetter = flags & kEnterLetter;
    entry.enterParameter = flags & kEnterParameter;
    entry.instrument = published_.instrument.load(std::memory_order_relaxed);
    entry.panning = published_.panning.load(std::memory_order_relaxed);
    entry.depth = published_.depth.load(std::memory_order_relaxed);
    entry.letter = published_.letter.load(std::memory_order_relaxed);
    entry.parameter = published_.parameter.load(std::memory_order_relaxed);
    // Each field is filled from the published copies alone, so no GUI state is touched. The call
    // always reports success.
    entry.stepAfterChord = true;
    return true;
}

// --- the grid's host

platform::Point TesselPatternEditorUI::clientSize() const
{
    const platform::Point client = link_->clientSize();
    // The link's client size is used only when both sides are positive; otherwise the page's own
    // size.
    if (client.x > 0 && client.y > 0)
        return client;
    return {size.width(), size.height()};
}

bool TesselPatternEditorUI::followsPlayback() const
{
    return pluginPreferences().followPattern != 0;
}

int32_t TesselPatternEditorUI::coveringPanelHeight() const
{
    // A side panel that is shown (and not sliding) hides the grid's bottom.
    CRect area;
    // When both panels are shown, the undo history's height wins over the options'.
    if (undo_->isShown())
        return undo_->getViewSize(area).height();
    if (options_->isShown())
        return options_->getViewSize(area).height();
    return 0;
}

uint32_t TesselPatternEditorUI::ticks() const
{
    CFrame2* frame = editor ? editor->frame2() : nullptr;
    platform::Window* window = frame ? frame->getWindow() : nullptr;
    // Without an editor frame or window, falls back to TesselGridHost's own ticks.
    return window ? window->system().ticks() : TesselGridHost::ticks();
}

void TesselPatternEditorUI::setCurrentInstrument(int32_t number)
{
    // 0 is allowed; it matches the list's "00: (no instrument)" entry.
    selectInstrument(std::clamp(number, 0, kInstruments));
}

void TesselPatternEditorUI::patternReshaped()
{
    if (pattern_)
        goToPattern(pattern_->index, true);
}

void TesselPatternEditorUI::showCellHelp(const char* page, platform::Point at)
{
    const platform::Point origin = link_->pageOrigin();
    link_->showHelpPopup(page, origin.x + at.x, origin.y + at.y);
}

void TesselPatternEditorUI::movePointerBy(int32_t dx, int32_t dy)
{
    CFrame2* frame = editor ? editor->frame2() : nullptr;
    platform::Window* window = frame ? frame->getWindow() : nullptr;
    // Does nothing unless the editor's window exists and is alive. The move is relative to where
    // the pointer is now.
    if (!window || !window->alive())
        return;
    platform::WindowSystem& system = window->system();
    const platform::Point at = system.cursorPosition();
    system.warpPointer({at.x + dx, at.y + dy});
}

void TesselPatternEditorUI::dragChanged(bool dragging)
{
    if (dragging)
        link_->updateDragCursor();
    else
        link_->endDragCursor();
}

void TesselPatternEditorUI::valueChanged(CDrawContext* /*context*/, CControl* control)
{
    if (!control)
        return;
    // The list value is rounded, e.g. 3.6 gives 4. Instrument entries sit at their own number,
    // after entry 0.
    const auto value = static_cast<int32_t>(std::lround(control->getValue()));
    if (control == instrumentList_)
        selectInstrument(std::clamp(value, 0, kInstruments));
    else if (control == octaveList_)
        setOctave(std::clamp(value, 0, 8));
    publish();
    setDirty();
}

void TesselPatternEditorUI::showOctave(float octave)
{
    // The octave is not among the published values, so unlike showInstrument this does not
    // publish.
    if (octaveList_)
        octaveList_->setValue(octave);
    setDirty();
}

void TesselPatternEditorUI::showInstrument(float instrument)
{
    if (instrumentList_)
        instrumentList_->setValue(instrument);
    publish();
    setDirty();
}

bool TesselPatternEditorUI::stripsShown() const
{
    return !link_->windowMaximised();
}

int32_t TesselPatternEditorUI::statusTop() const
{
    // Example: a client height of 400 puts the status strip at 384.
    return clientSize().y - kStatusHeight;
}
