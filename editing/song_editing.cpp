/*
 * Implements the editing layer's non-template helpers. The header's edits call them to copy undo
 * checkpoints before taking the lock and record them after, to copy a pattern for a whole-pattern
 * change, and to rebuild the engine's timing lists once the lock is given back. Without an engine,
 * timing and cell previews do nothing.
 */
#include "editing/song_editing.h"

#include "editing/undo/undo_history.h"
#include "engine/engine.h"

#include <new>

TesselSongEditing::TesselSongEditing(TesselEngine& engine) : TesselSongEditing(engine.song, &engine) {}

bool TesselSongEditing::isSongPattern(const TesselPattern& pattern) const
{
    const int32_t index = pattern.index;
    // The address check stops a pattern that lives outside the song but has an in-range index from
    // passing as the song's.
    return index >= 0 && index < kPatterns && &song_.patterns[static_cast<size_t>(index)] == &pattern;
}

TesselPattern& TesselSongEditing::patternToChange(const TesselPattern& pattern) const
{
    if (isSongPattern(pattern))
        return song_.patterns[static_cast<size_t>(pattern.index)];
    // Not the song's: the caller's own, handed here as the grid shows it.
    return const_cast<TesselPattern&>(pattern);
}

std::unique_ptr<TesselPattern> TesselSongEditing::copyCheckpoint(const TesselEditSteps& steps) const
{
    // Null when the steps ask for no checkpoint or no history is attached, so recordCheckpoint
    // then records nothing.
    return steps.checkpoint && undo_ ? TesselUndoHistory::snapshotOf(*steps.checkpoint) : nullptr;
}

void TesselSongEditing::recordCheckpoint(std::unique_ptr<TesselPattern> copy, const TesselEditSteps& steps)
{
    if (steps.checkpoint && undo_)
        undo_->record(std::move(copy), steps.label);
}

std::unique_ptr<TesselPattern> TesselSongEditing::copyToChange(const TesselPattern& pattern)
{
    try {
        auto copy = std::make_unique<TesselPattern>();
        copy->assign(pattern);
        copy->index = pattern.index;
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void TesselSongEditing::endEdit(const TesselEditSteps& steps)
{
    rebuildTiming(steps.timing, steps.pattern);
}

void TesselSongEditing::rebuildTiming(TesselTimingChange timing, int32_t pattern)
{
    if (!engine_)
        return;
    switch (timing) {
    case TesselTimingChange::kNone:
        return;
    case TesselTimingChange::kPattern:
        // The steps' default pattern of -1 lands here and rebuilds nothing.
        if (pattern < 0 || pattern >= kPatterns)
            return;
        engine_->rebuildPatternPlaylist(pattern, false);
        // The song's list is rebuilt only when the order list plays this pattern.
        if (song_.orderList.contains(pattern))
            engine_->rebuildSongPlaylist(nullptr, false);
        return;
    case TesselTimingChange::kSong:
        engine_->rebuildSongPlaylist(nullptr, false);
        return;
    case TesselTimingChange::kEverything:
        engine_->rebuildSongPlaylist(nullptr, false);
        engine_->rebuildPatternPlaylists(false);
        return;
    }
}

void TesselSongEditing::previewCell(const TesselSubrow& cell, int32_t channel)
{
    if (engine_)
        engine_->playNote(cell, channel);
}
