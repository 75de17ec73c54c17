#include "editing/song_editing.h"

#include "editing/undo/undo_history.h"
#include "engine/engine.h"

TesselSongEditing::TesselSongEditing(TesselEngine& engine) : TesselSongEditing(engine.song, &engine) {}

void TesselSongEditing::beginEdit(const TesselEditSteps& steps)
{
    // The history takes the lock again (it is re-entrant): it fails only
    // without memory, and the edit is made all the same, as it always was.
    if (steps.checkpoint && undo_)
        undo_->pushCheckpoint(*steps.checkpoint, steps.label);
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
        if (pattern < 0 || pattern >= kPatterns)
            return;
        engine_->rebuildPatternPlaylist(pattern, false);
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
