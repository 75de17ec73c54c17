/*
 * Moves the MIDI cell writes the engine queued into the song. The queue is drained into
 * recording.waiting, each pattern that needs a new undo step is snapshotted before the lock, the
 * cells are written in one edit, and the snapshots of the patterns actually written go to the undo
 * history. recording keeps the last pattern written and the history's checkpoint count, so later
 * notes into that pattern, with no other checkpoint in between, take no new snapshot.
 */
#include "editing/midi_recording.h"

#include "editing/pattern_edits.h"
#include "editing/song_editing.h"
#include "editing/undo/undo_history.h"
#include "engine/engine.h"

#include <algorithm>
#include <memory>

namespace {

// A pattern the notes go into, with its checkpoint when the take starts
// there; `written` once a note landed in it.
struct RecordedPattern {
    // -1 until a pattern is chosen.
    int32_t number = -1;
    std::unique_ptr<TesselPattern> checkpoint;
    bool written = false;
};

} // namespace

bool enterMidiCells(TesselSongEditing& editing, TesselMidiRecording& recording)
{
    TesselEngine* engine = editing.engine();
    if (!engine)
        return false;
    // Drained on every call; notes that cannot be written yet stay in waiting.
    engine->midiInputRequests.cells.drain(
        [&](const TesselMidiCellWrite& write) { recording.waiting.push_back(write); });
    if (recording.waiting.empty())
        return false;

    // The patterns written into, in the order of their first note; their
    // checkpoints are copied before the lock is taken.
    const TesselModule& song = editing.song();
    std::vector<RecordedPattern> patterns;
    for (const TesselMidiCellWrite& write : recording.waiting) {
        const bool seen = std::any_of(patterns.begin(), patterns.end(),
                                      [&](const RecordedPattern& p) { return p.number == write.pattern; });
        // Each pattern appears once, and numbers outside 0 to kPatterns - 1 are skipped.
        if (seen || write.pattern < 0 || write.pattern >= kPatterns)
            continue;
        RecordedPattern recorded;
        recorded.number = write.pattern;
        // The take continues in the same step when it is the pattern last written and no
        // checkpoint has been added since.
        const bool joins = write.pattern == recording.pattern && recording.checkpoints == checkpointCount(editing);
        // Snapshotted only when there is an undo history.
        if (!joins && editing.undo())
            recorded.checkpoint = TesselUndoHistory::snapshotOf(song.patterns[static_cast<size_t>(write.pattern)]);
        patterns.push_back(std::move(recorded));
    }

    bool held = false;
    int32_t last = -1;
    // The lambda's result tells whether anything changed; held records whether it ran at all.
    const bool written = editing.edit({}, [&] {
        held = true;
        bool any = false;
        TesselModule& target = editing.songToChange();
        for (const TesselMidiCellWrite& write : recording.waiting) {
            if (!writeMidiCell(target, write))
                continue;
            any = true;
            last = write.pattern;
            for (RecordedPattern& recorded : patterns)
                recorded.written = recorded.written || recorded.number == write.pattern;
        }
        return any;
    });
    // The lock stayed busy: nothing ran and the notes wait for the next call.
    if (!held)
        return false;
    // Cleared once the lock was had, so writes writeMidiCell refused are dropped.
    recording.waiting.clear();
    if (!written)
        return false;
    // Only patterns a note landed in, and that took a snapshot, get a new undo step.
    for (RecordedPattern& recorded : patterns)
        if (recorded.written && recorded.checkpoint)
            editing.undo()->record(std::move(recorded.checkpoint));
    recording.pattern = last;
    // Counted after the new steps, so the next call joins the take unless another checkpoint comes
    // first.
    recording.checkpoints = checkpointCount(editing);
    return true;
}
