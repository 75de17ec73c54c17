#pragma once
// The one place where the editor and its pages change the song. An edit
// takes the song lock with the edit wait; when the lock stays busy the whole
// edit is skipped, so nothing is ever half done. Once done, the song is
// marked edited (the editor tells the host at its next idle), the undo
// checkpoint the edit asked for was taken first, under the same hold, and
// the timing lists the change touches are rebuilt after the lock is given
// back (building allocates; the audio thread plays the old lists till then).
// GUI thread only.

#include "editing/playback.h"
#include "model/song/module.h"
#include "platform/system/mutex.h"

#include <cstdint>
#include <type_traits>

class TesselEngine;
class TesselPattern;
class TesselSubrow;
class TesselUndoHistory;

// Which timing lists a change touches.
enum class TesselTimingChange : uint8_t {
    kNone,
    kPattern,    // one pattern's list, and the song's when the order list plays it
    kSong,       // the song's list (the order list or the song's settings changed)
    kEverything, // every pattern's list and the song's (patterns renumbered, timing mode)
};

struct TesselEditSteps {
    // Recorded in the undo history before the change, under the same hold.
    const TesselPattern* checkpoint = nullptr;
    // The checkpoint's label; null for a plain edit.
    const char* label = nullptr;
    TesselTimingChange timing = TesselTimingChange::kNone;
    // The pattern whose list kPattern rebuilds.
    int32_t pattern = -1;
    // Listening changes (a mute, a solo) are no edit to offer to save.
    bool marksSong = true;
};

class TesselSongEditing {
public:
    // Without an engine (pages made alone in tests) edits still change the
    // song; nothing plays and no timing list is kept.
    TesselSongEditing(TesselModule& song, TesselEngine* engine) : song_(song), engine_(engine), playback_(engine) {}
    TesselSongEditing(const TesselSongEditing&) = delete;
    TesselSongEditing& operator=(const TesselSongEditing&) = delete;

    // For reading: the GUI thread is the song's only writer, so it reads
    // without the lock.
    TesselModule& song() const { return song_; }
    TesselPlayback& playback() { return playback_; }
    // For the editing layer's own operations (null without an engine); the
    // pages reach playback through playback() and the operations.
    TesselEngine* engine() const { return engine_; }

    // The pattern editor's history, which checkpoints go to (none: edits take
    // no checkpoint).
    void attachUndo(TesselUndoHistory* history) { undo_ = history; }
    TesselUndoHistory* undo() const { return undo_; }

    // Runs `change` as one edit. A change that returns bool says whether it
    // changed anything: when it did not, the song is not marked and no timing
    // is rebuilt (its checkpoint, if any, was taken). Returns false when the
    // lock stayed busy (nothing happened) or the change changed nothing.
    template <class Change>
    bool edit(const TesselEditSteps& steps, Change&& change);

    // Rebuilds the timing lists a change touched, outside the song lock.
    void rebuildTiming(TesselTimingChange timing, int32_t pattern = -1);
    // Sounds a cell as the pattern editor's entry does (a note typed or
    // stepped onto); nothing without an engine.
    void previewCell(const TesselSubrow& cell, int32_t channel);

private:
    void beginEdit(const TesselEditSteps& steps);
    void endEdit(const TesselEditSteps& steps);

    TesselModule& song_;
    TesselEngine* engine_;
    TesselPlayback playback_;
    TesselUndoHistory* undo_ = nullptr;
};

template <class Change>
bool TesselSongEditing::edit(const TesselEditSteps& steps, Change&& change)
{
    {
        platform::MutexLock lock(song_.songLock(), editLockWaitMs);
        if (!lock)
            return false;
        beginEdit(steps);
        if constexpr (std::is_same_v<std::invoke_result_t<Change>, bool>) {
            if (!change())
                return false;
        } else {
            change();
        }
        if (steps.marksSong)
            song_.markEdited();
    }
    endEdit(steps);
    return true;
}
