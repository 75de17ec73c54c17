#include "editing/undo/undo_history.h"

#include "editing/song_editing.h"
#include "engine/engine_actions.h"
#include "model/song/module.h"

#include <algorithm>
#include <cstring>
#include <new>

TesselUndoHistory::TesselUndoHistory(TesselModule& song, TesselLocalClock clock)
    : song_(song), clock_(clock ? std::move(clock) : TesselLocalClock(systemLocalTime))
{
    for (auto& slot : slots_)
        slot = std::make_unique<TesselPattern>();
    labels_.fill(makeUndoLabel(kEmptyLabel));
    pushCheckpoint(song_.patterns[0]);
}

TesselUndoHistory::TesselUndoHistory(TesselSongEditing& editing, TesselLocalClock clock)
    : TesselUndoHistory(editing.songToChange(), std::move(clock))
{
}

TesselUndoHistory::~TesselUndoHistory() = default;

void TesselUndoHistory::clear()
{
    ++pushes_;   // an edit after a clear never joins what was before it
    for (auto& slot : slots_)
        slot = std::make_unique<TesselPattern>();
    labels_.fill(makeUndoLabel(kEmptyLabel));
    songs_.fill(TesselSongStamp());
}

bool TesselUndoHistory::isEmptySlot(int slot) const
{
    return std::strcmp(label(slot), kEmptyLabel) == 0;
}

std::unique_ptr<TesselPattern> TesselUndoHistory::snapshotOf(const TesselPattern& pattern)
{
    // An empty pattern that then takes the index, label, steps and tracks.
    try {
        auto copy = std::make_unique<TesselPattern>();
        copy->assign(pattern);
        copy->index = pattern.index;
        copy->tracks.freeEmptyTracks();
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void TesselUndoHistory::record(std::unique_ptr<TesselPattern> snapshot, const char* message)
{
    if (!snapshot)
        return;
    snapshot->tracks.freeEmptyTracks();
    // Slot 10 goes; the others move down one place with their labels.
    std::move_backward(slots_.begin(), slots_.end() - 1, slots_.end());
    std::copy_backward(labels_.begin(), labels_.end() - 1, labels_.end());
    std::copy_backward(songs_.begin(), songs_.end() - 1, songs_.end());
    slots_[0] = std::move(snapshot);
    labels_[0] = checkpointLabel(slots_[0]->index, message, clock_());
    songs_[0] = TesselSongStamp(song_);
    ++pushes_;
}

bool TesselUndoHistory::pushCheckpoint(const TesselPattern& pattern, const char* message)
{
    std::unique_ptr<TesselPattern> copy = snapshotOf(pattern);
    if (!copy)
        return false;
    {
        // Skipped, as an edit is, while the song stays busy; the copy needs
        // no hold, so none is kept.
        platform::MutexLock lock(song_.songLock(), editLockWaitMs);
        if (!lock)
            return false;
    }
    record(std::move(copy), message);
    return true;
}

int TesselUndoHistory::restoreCheckpoint(int line)
{
    if (line < 0 || line >= kLines || isEmptySlot(line))
        return -1;
    const int index = slots_[static_cast<size_t>(line)]->index;
    if (index < 0 || index >= kPatterns)
        return -1;
    // The song takes a copy: the chosen checkpoint stays in the history.
    std::unique_ptr<TesselPattern> cells = snapshotOf(*slots_[static_cast<size_t>(line)]);
    if (!cells)
        return -1;
    TesselPattern& target = song_.patterns[static_cast<size_t>(index)];
    TesselExchanged<TesselPattern> done =
        exchangeIntoSong(song_, songs_[static_cast<size_t>(line)], std::move(cells), editLockWaitMs,
                         [&target](TesselPattern& copy) { target.swap(copy); });
    if (!done.exchanged())
        return -1;
    // What the song held is the "Undo" checkpoint; the chosen one is now
    // one line further down.
    record(std::move(done.parts), "Undo");
    const size_t chosen = static_cast<size_t>(line) + 1;
    const TesselRestoredLabel relabel = restoredLabel(slots_[chosen]->index, labels_[chosen].data());
    labels_[0] = relabel.label;
    logEngineAction(static_cast<TesselEngineAction>(relabel.action), line);
    return index;
}
