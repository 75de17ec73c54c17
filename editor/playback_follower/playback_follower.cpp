/*
 * Carries playback between the engine's audio thread and the editor's GUI. The audio side stores
 * the playing order, pattern and row in atomics and reads the linked pattern editor through
 * another atomic. On each idle pass follow() compares the tempo, row, order and a tempo-scaled row
 * readout with the values it last saw. It marks dirty or refreshes only the pages whose display
 * those changes affect. enterMidiInput writes recorded MIDI notes into cells and passes the
 * engine's pending input requests to the pattern editor. The constructor claims its own thread as
 * the GUI thread, which onGuiThread later checks.
 */
#include "editor/playback_follower/playback_follower.h"

#include "editor/core/page_kinds.h"
#include "engine/engine.h"
#include "engine/engine_actions.h"
#include "patterneditor/pattern_editor_page.h"
#include "patterneditor/overview/toolbar_page.h"
#include "plugin/plugin_globals.h"
#include "shell/preferences.h"
#include "shell/usage_log.h"

namespace {

constexpr int32_t kRowLimit = 100000;

} // namespace

TesselPlaybackFollower::TesselPlaybackFollower(TesselEngine& engine, TesselUsageLog& log) : engine_(engine), log_(log)
{
    claimGuiThread();
}

int32_t TesselPlaybackFollower::currentPattern() const
{
    TesselPatternEditorPage* page = patternEditor_.load();
    return page ? page->getCurrentPattern() : -1;
}

bool TesselPlaybackFollower::noteEntry(TesselNoteEntry& entry, bool windowShown) const
{
    TesselPatternEditorPage* page = patternEditor_.load();
    if (!page || !page->noteEntry(entry))
        return false;
    entry.windowShown = windowShown;
    return true;
}

void TesselPlaybackFollower::follow(const Pages& pages)
{
    const double tempo = engine_.shownTempo();
    if (tempo != lastTempo_) {
        lastTempo_ = tempo;
        // The small offset keeps a tempo just under a whole number, such as 119.99995, from
        // truncating to 119 in the log.
        log_.logCommand(kActTempo, static_cast<int32_t>(tempo + 0.0001));
        if (pages.patternEditor)
            pages.patternEditor->setDirty();   // its header shows the tempo
    }

    const int32_t row = playingRow_.load(std::memory_order_relaxed);
    const TesselTransport transport = static_cast<TesselTransport>(engine_.transport.load());
    // Rows of 100000 or more are ignored and leave lastRow_ as it was.
    if (row != lastRow_ && row < kRowLimit) {
        lastRow_ = row;
        if (pages.patternEditor)
            pages.patternEditor->setDirty();
        if (pluginPreferences().followPattern && isPlayingState(transport) && pages.patternEditor)
            pages.patternEditor->followPlayback(playingPattern_.load(std::memory_order_relaxed), row);
        // In the cut-stop state the toolbar position and the info page are not refreshed.
        if (transport != kStoppedCut) {
            if (pages.toolbar)
                pages.toolbar->refreshPosition();
            if (pages.info)
                pages.info->refresh();
        }
    }
    const int32_t order = engine_.getPlayingOrder();
    if (order != lastOrder_) {
        lastOrder_ = order;
        if (pages.orderList)
            pages.orderList->setDirty();
    }
    const double shown = lastTempo_ > 0.0 ? lastTempo_ : 1.0;
    // The readout is row * 120 / tempo: row 32 gives 32 at tempo 120 and 64 at tempo 60. A tempo
    // that is zero or below is replaced by 1.
    const int32_t display = static_cast<int32_t>(row * 120 / shown);
    if (display != lastDisplay_) {
        lastDisplay_ = display;
        if (pages.info)
            pages.info->setDirty();
    }
}

void TesselPlaybackFollower::enterMidiInput(TesselSongEditing& editing, TesselPatternEditorPage* page)
{
    enterMidiCells(editing, recording_);
    if (page)
        page->applyMidiInput(engine_.midiInputRequests.take());
}
