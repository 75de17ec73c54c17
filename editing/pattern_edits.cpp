/*
 * Turns the pattern editor's gestures into edits of TesselSongEditing. Cell and region operations
 * go through editPattern or editRegion, which hand a lambda a copy of the pattern that
 * editPatternCopy exchanges in; editRegion moves the selection onto that copy and gives it back to
 * the caller only when the edit was made. The helpers in pattern_edits_detail compare each
 * keystroke with the run of typing, so that consecutive keystrokes in one cell share one
 * checkpoint, counted by checkpointCount. Song rows, checkpoints, freeing empty tracks and mute or
 * solo build their TesselEditSteps directly, setting marksSong or consented by hand.
 */
#include "editing/pattern_edits.h"

#include "editing/undo/undo_history.h"
#include "engine/engine.h"
#include "model/selection/clipboard.h"
#include "model/song/song_rows_move.h"

#include <algorithm>
#include <memory>
#include <span>

namespace pattern_edits_detail {

// Returns a reference into the pattern that the caller writes through. The channel is clamped into
// 0..kChannels-1, so an out-of-range channel lands on the nearest one. A subrow of 0 or less means
// the row itself, because a row is also a TesselSubrow.
TesselSubrow& cellOf(TesselPattern& pattern, TesselGridPosition at)
{
    TesselRow& row = pattern.tracks.getTrack(std::clamp<int>(at.channel, 0, kChannels - 1)).getRow(at.row);
    return at.subrow > 0 ? row.subrowAt(at.subrow) : row;
}

TesselSubrow cellAsItIs(const TesselPattern& pattern, TesselGridPosition at)
{
    const TesselTrack* track = pattern.tracks.trackAt(std::clamp<int>(at.channel, 0, kChannels - 1));
    const TesselRow* row = track ? track->rowAt(at.row) : nullptr;
    const TesselSubrow* cell = row ? row->findSubrow(std::max<int>(at.subrow, 0)) : nullptr;
    // A missing cell yields a blank subrow built from at.subrow when it is positive, else from
    // at.row; for example, row 5 with subrow 0 gives a blank built from 5.
    return cell ? TesselSubrow(*cell) : TesselSubrow(static_cast<int16_t>(at.subrow > 0 ? at.subrow : at.row));
}

// typeIntoCell uses this to write a keystroke that was typed into a copy back into the real cell
// under the lock. A field added to sameCell must be added here too, or a change would be seen but
// not written.
void copyCellData(TesselSubrowData& to, const TesselSubrowData& from)
{
    to.pitch = from.pitch;
    to.instrument = from.instrument;
    to.volume = from.volume;
    to.panning = from.panning;
    to.depth = from.depth;
    to.effect.command = from.effect.command;
    to.effect.parameter = from.effect.parameter;
}

bool sameCell(const TesselSubrowData& a, const TesselSubrowData& b)
{
    return a.pitch == b.pitch && a.instrument == b.instrument && a.volume == b.volume && a.panning == b.panning &&
           a.depth == b.depth && a.effect.command == b.effect.command && a.effect.parameter == b.effect.parameter;
}

bool joinsTyping(const TesselSongEditing& editing, const TesselPattern& pattern, const TesselTypingRun& run,
                 TesselGridPosition at, uint32_t keystroke)
{
    // A keystroke joins only when it is the very next one, in the same pattern and cell, and no
    // checkpoint was pushed since the run stored its count. For example, with a run at keystroke 7
    // and count 3, keystroke 8 at count 3 joins; keystroke 9, or a count of 4, starts a new
    // checkpoint.
    return run.pattern == pattern.index && run.at == at && run.keystroke + 1 == keystroke &&
           run.checkpoints == checkpointCount(editing);
}

std::unique_ptr<TesselPattern> typingCheckpoint(const TesselSongEditing& editing, const TesselPattern& pattern,
                                                bool joins)
{
    // The pattern as it is holds the cell as it was before this keystroke.
    if (joins || !editing.undo() || !editing.isSongPattern(pattern))
        return nullptr;
    return TesselUndoHistory::snapshotOf(pattern);
}

void recordTyping(TesselSongEditing& editing, const TesselPattern& pattern, TesselTypingRun& run,
                  TesselGridPosition at, uint32_t keystroke, std::unique_ptr<TesselPattern> checkpoint)
{
    // The checkpoint is pushed after the change. The run then stores the count that includes it,
    // so a later keystroke joins only if nothing else was pushed in between.
    if (checkpoint && editing.undo())
        editing.undo()->record(std::move(checkpoint));
    run = {pattern.index, at, keystroke, checkpointCount(editing)};
}

} // namespace pattern_edits_detail

namespace {

// This is the highest pitch treated as a note: transposeCell leaves values outside 0..119 alone
// and clamps its results into that range.
constexpr int kLastNote = 119;

// These steps only name the checkpoint. recordCheckpoint pairs them with an empty change, so the
// checkpoint alone is recorded.
TesselEditSteps checkpointOf(const TesselPattern& pattern, const char* label)
{
    TesselEditSteps steps;
    steps.checkpoint = &pattern;
    steps.label = label;
    return steps;
}

} // namespace

uint32_t checkpointCount(const TesselSongEditing& editing)
{
    return editing.undo() ? editing.undo()->pushCount() : 0;
}

bool cutRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
               TesselClipboard& clipboard)
{
    // The cut goes into a fresh clipboard, which is swapped into the caller's only after the edit
    // succeeds, so a refused edit keeps the old clipboard contents.
    auto cut = std::make_unique<TesselClipboard>();
    if (!editRegion(editing, pattern, region, "Cut to clipboard.", true,
                    [&](TesselSelection& moved) { moved.cutTo(*cut); }))
        return false;
    clipboard.swap(*cut);
    return true;
}

bool amplifyRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
                   int32_t percent)
{
    const std::span<const TesselSample> samples(editing.song().samples);
    return editRegion(editing, pattern, region, "Amplify volume.", false, [&](TesselSelection& moved) {
        // The percent is scaled to a factor: 150 becomes 1.5f.
        moved.amplify(kFieldVolume, static_cast<float>(percent * 0.01), samples);
    });
}

bool transposeRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
                     int32_t amount)
{
    const std::span<const TesselSample> samples(editing.song().samples);
    const char* label = amount > 0 ? "Transpose selection up." : "Transpose selection down.";
    return editRegion(editing, pattern, region, label, false,
                      [&](TesselSelection& moved) { moved.transpose(kFieldPitch, amount, samples); });
}

bool transposeCell(TesselSongEditing& editing, const TesselPattern& pattern, TesselGridPosition at,
                   int32_t amount)
{
    return editPattern(editing, pattern, nullptr, false, [&](TesselPattern& copy) {
        TesselSubrow& cell = pattern_edits_detail::cellOf(copy, at);
        // Only pitches 0..kLastNote move, and the result is clamped, so note 115 transposed by +12
        // gives 119, not 127.
        if (cell.pitch >= 0 && cell.pitch <= kLastNote)
            cell.pitch = static_cast<int16_t>(std::clamp(cell.pitch + amount, 0, kLastNote));
    });
}

bool setCellInstrument(TesselSongEditing& editing, const TesselPattern& pattern, TesselGridPosition at,
                       int32_t instrument)
{
    return editPattern(editing, pattern, nullptr, false, [&](TesselPattern& copy) {
        pattern_edits_detail::cellOf(copy, at).instrument = static_cast<int16_t>(instrument);
    });
}

bool pasteClipboard(TesselSongEditing& editing, const TesselPattern& pattern, const TesselClipboard& clipboard,
                    TesselGridPosition at, const TesselPaste& paste)
{
    return editPattern(editing, pattern, paste.label, true, [&](TesselPattern& copy) {
        // The pattern is lengthened on the same copy before the paste, so both undo as one
        // checkpoint; extendTo is capped at kMaxRows.
        if (paste.extendTo > 0)
            copy.setLength(std::min(paste.extendTo, kMaxRows));
        clipboard.pasteInto(copy, at, paste.insert, paste.mode);
    });
}

bool extendPattern(TesselSongEditing& editing, const TesselPattern& pattern, int32_t rows, const char* label)
{
    // Rows beyond kMaxRows are capped.
    return editPattern(editing, pattern, label, true,
                       [&](TesselPattern& copy) { copy.setLength(std::min(rows, kMaxRows)); });
}

bool applyClipboardHighlights(TesselSongEditing& editing, const TesselPattern& pattern,
                              const TesselClipboard& clipboard, const char* label)
{
    return editPattern(editing, pattern, label, false,
                       [&](TesselPattern& copy) { clipboard.applyHighlights(copy); });
}

bool dropRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
                TesselGridPosition at, bool copy, const TesselPaste& paste)
{
    return editRegion(editing, pattern, region, paste.label, true, [&](TesselSelection& moved) {
        // Through a clipboard of its own, so that a move onto itself reads
        // its rows before they are cleared.
        TesselPattern& cells = *moved.cells();
        auto block = std::make_unique<TesselClipboard>();
        block->copyFrom(moved);
        if (!copy)
            moved.clear(kFieldCell, false);
        const TesselGridPosition end = block->pasteInto(cells, at, paste.insert, paste.mode);
        // The region is reselected from `at` to the end that pasteInto returned, so it covers the
        // block where it landed.
        moved.select(&cells, at, {end.channel, 8, end.row, 0});
    });
}

bool changePatternRows(TesselSongEditing& editing, const TesselPattern& pattern, const TesselRowChange& change)
{
    return editPattern(editing, pattern, nullptr, false, [&](TesselPattern& copy) {
        // Deleting or inserting is crossed with whole pattern or one channel. Whole-pattern
        // changes go through the pattern, single-channel ones through that channel's track. Only
        // deletes pass `shift`, and an insert always adds one row.
        if (change.deleting && change.wholePattern)
            copy.deleteRow(change.at, change.shift);
        else if (change.deleting)
            copy.tracks.getTrack(change.channel).deleteRow(change.at, change.shift);
        else if (change.wholePattern)
            copy.insertRow(change.at);
        else
            copy.tracks.getTrack(change.channel).insertRows(change.at, 1);
    });
}

bool moveSongRows(TesselSongEditing& editing, TesselSelection& selection, bool insert)
{
    TesselEngine* engine = editing.engine();
    // Asked before the timing list's lock is taken: a question waits for
    // the user, and the audio thread plays from that list.
    if (!engine || !editing.mayChangeSong())
        return false;
    // exchange receives this stamp so that the move is dropped when another song replaced this one
    // meanwhile.
    const TesselSongStamp copiedFrom = editing.stamp();
    TesselModule& song = editing.songToChange();
    std::unique_ptr<TesselSongRowsMove> moved;
    {
        // The move reads the song's list and the song without the song
        // lock: no rebuild writes the list meanwhile, and the list's own
        // mutex guards its rows (a timing list's lock comes before the song
        // lock).
        const TesselRebuildPause pause(song);
        TesselPlaylist& sequence = engine->songTiming;
        // The list lock is waited for without limit, and it is taken before exchange takes the
        // song lock, which keeps the list-before-song order.
        const platform::MutexLock listLock(sequence.sequenceLock(), platform::kWaitForever);
        auto move = std::make_unique<TesselSongRowsMove>();
        // A failed prepare returns with nothing changed; leaving the block releases the list lock
        // and the pause.
        if (!move->prepare(sequence, song, selection, insert))
            return false;
        TesselEditSteps steps;
        // consented is set because mayChangeSong has already asked the user above.
        steps.consented = true;
        TesselExchanged<TesselSongRowsMove> done = editing.exchange(
            copiedFrom, std::move(move), steps, [&](TesselSongRowsMove& made) { made.apply(sequence, song); });
        if (!done.exchanged())
            return false;
        moved = std::move(done.parts);
    }
    // report runs after the block ends, so the list lock and the rebuild pause are already
    // released.
    moved->report();
    moved.reset();   // what the song's patterns held
    // Only a deletion deactivates the selection; an insert keeps it.
    if (!insert)
        selection.active = 0;
    editing.rebuildTiming(TesselTimingChange::kEverything);
    return true;
}

bool recordCheckpoint(TesselSongEditing& editing, const TesselPattern& pattern, const char* label)
{
    TesselEditSteps steps = checkpointOf(pattern, label);
    // A checkpoint on its own leaves the song unmarked.
    steps.marksSong = false;
    return editing.edit(steps, [] {});
}

int32_t restoreCheckpoint(TesselSongEditing& editing, int32_t line)
{
    // Returns -1 without a history or when the user refuses the change.
    if (!editing.undo() || !editing.mayChangeSong())
        return -1;
    const int32_t restored = editing.undo()->restoreCheckpoint(line);
    if (restored < 0)
        return -1;
    // A restore changes the song, so the song is marked and only the restored pattern's timing is
    // rebuilt.
    editing.songToChange().markEdited();
    editing.rebuildTiming(TesselTimingChange::kPattern, restored);
    return restored;
}

bool freeEmptyTracks(TesselSongEditing& editing, const TesselPattern& pattern)
{
    // Every pattern switch comes here, also each one of following playback:
    // with nothing to free, no copy, no lock and no exchange.
    if (!pattern.tracks.hasEmptyToFree())
        return false;
    TesselEditSteps steps;
    // The steps carry no checkpoint and marksSong is false, so freeing leaves both the history and
    // the song's edited mark untouched.
    steps.marksSong = false;
    return editing.editPatternCopy(pattern, steps, [](TesselPattern& copy) { copy.tracks.freeEmptyTracks(); });
}

bool toggleMute(TesselSongEditing& editing, int32_t channel, bool solo)
{
    // An out-of-range channel is refused before any lock is taken or any index is used.
    if (channel < 0 || channel >= kChannels)
        return false;
    TesselEditSteps steps;
    steps.marksSong = false;
    return editing.edit(steps, [&] {
        auto& channels = editing.songToChange().channels;
        // Plain mute flips one channel. Solo on the channel already soloed clears every mute and
        // solo. Otherwise only this channel is soloed and every other one muted: solo on channel 2
        // gives channel 2 solo=1 mute=0 and the rest solo=0 mute=1, and soloing 2 again unmutes
        // all.
        if (!solo) {
            channels[size_t(channel)].mute = !channels[size_t(channel)].mute;
        } else if (channels[size_t(channel)].solo) {
            for (TesselChannel& each : channels)
                each.mute = each.solo = 0;
        } else {
            for (int c = 0; c < kChannels; ++c) {
                channels[size_t(c)].solo = c == channel;
                channels[size_t(c)].mute = c != channel;
            }
        }
    });
}
