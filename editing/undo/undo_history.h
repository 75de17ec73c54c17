#pragma once
// The pattern editor's checkpoints: copies of a pattern taken before each
// edit, eleven kept, newest in slot 0, each with a one-line label. A restore
// is itself recorded first, so an undo can be undone in turn.
//
// Editor thread. Pushes and restores wait 1000 ms for the song lock and do
// nothing, silently, when it stays busy. The copies are made, and the ones
// dropped freed, outside it: the audio thread never reads the history, and
// the GUI thread, the song's only writer, reads the song without the lock.
// A restore holds it only to exchange the pattern's cells with the copy's
// (song_exchange.h); a checkpoint of a song that another has replaced
// since is not restored into it.

#include "editing/song_exchange.h"
#include "editing/undo/undo_labels.h"

#include <array>
#include <cstdint>
#include <memory>

class TesselModule;
class TesselPattern;
class TesselSongEditing;

class TesselUndoHistory {
public:
    static constexpr int kSlots = 11;
    static constexpr int kLines = 10;   // the slots the panel offers
    static constexpr const char* kEmptyLabel = "(empty)";

    // Records the song's pattern 0 as the first checkpoint. An unset clock
    // reads the system's local time.
    explicit TesselUndoHistory(TesselModule& song, TesselLocalClock clock = {});
    // The history of the song the editing layer changes.
    explicit TesselUndoHistory(TesselSongEditing& editing, TesselLocalClock clock = {});
    ~TesselUndoHistory();
    TesselUndoHistory(const TesselUndoHistory&) = delete;
    TesselUndoHistory& operator=(const TesselUndoHistory&) = delete;

    // A copy of the pattern into slot 0, the oldest dropped; false (nothing
    // changed) without the song lock or memory. Message null: a plain edit.
    bool pushCheckpoint(const TesselPattern& pattern, const char* message = nullptr);
    // Writes the checkpoint of line 0..9 back into the song's pattern of its
    // number, after recording that pattern as "Undo". Returns the pattern's
    // number, or -1 when nothing was restored (also when the checkpoint was
    // taken of another song than the one in place: the status line says it
    // was dropped). The caller rebuilds the timing lists.
    int restoreCheckpoint(int line);
    // Every slot empty (its snapshot an empty pattern, its label "(empty)"):
    // after the song's patterns were renumbered, snapshots would name the
    // wrong patterns.
    void clear();

    // For an edit that takes its checkpoint itself: the copy a checkpoint
    // keeps of a pattern (its index and outline, only its non-empty tracks
    // and rows), made before the edit takes the song lock; null when memory
    // is short.
    static std::unique_ptr<TesselPattern> snapshotOf(const TesselPattern& pattern);
    // Such a copy (or the pattern's old cells, which an edit exchanged out
    // of the song) recorded into slot 0 as pushCheckpoint would record the
    // pattern, once the edit had the lock: no wait, nothing copied. Its
    // empty tracks and rows are freed first; it belongs to the song in
    // place. Null records nothing.
    void record(std::unique_ptr<TesselPattern> snapshot, const char* message = nullptr);

    // Slot 0..10.
    const char* label(int slot) const { return labels_[static_cast<size_t>(slot)].data(); }
    const TesselPattern& snapshot(int slot) const { return *slots_[static_cast<size_t>(slot)]; }
    bool isEmptySlot(int slot) const;
    // Checkpoints recorded so far (restores included): an edit that wants to
    // join the last checkpoint knows whether anything came in between.
    uint32_t pushCount() const { return pushes_; }

private:
    TesselModule& song_;
    TesselLocalClock clock_;
    // Only non-empty tracks and rows are kept, so the slots together hold at
    // most eleven patterns' content.
    std::array<std::unique_ptr<TesselPattern>, kSlots> slots_;
    std::array<TesselUndoLabel, kSlots> labels_;
    // The song each checkpoint was taken of (none for an empty slot).
    std::array<TesselSongStamp, kSlots> songs_;
    uint32_t pushes_ = 0;
};
