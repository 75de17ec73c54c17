#pragma once
// What the pattern editor's edits do to the song: typed cells (a run of
// typing in one cell joins one checkpoint), region operations and the
// clipboard's paste, rows inserted or deleted in a pattern or in the song,
// and the checkpoints the page takes by itself. Each is one edit of
// TesselSongEditing: the whole edit is skipped when the song lock stays busy.
// A typed cell is changed under the lock; every other change of a pattern is
// made on a copy and exchanged in (editPatternCopy), so the audio thread
// never waits for a region's cells. The grid and the page name the pattern
// they show (read-only) and only move their cursor and redraw. A pattern
// outside the song (the key map's own) is edited the same way but takes no
// checkpoint (the history restores song patterns) and does not mark the
// song, which changes only when the page stores it. GUI thread only.

#include "editing/song_editing.h"
#include "model/selection/selection.h"
#include "model/song/module.h"

#include <cstdint>
#include <memory>
#include <optional>

class TesselClipboard;

// --- typing

// The cell typed into last, by which keystroke, and the checkpoint count just
// after its checkpoint: the next keystroke in that cell joins it.
struct TesselTypingRun {
    int32_t pattern = -1;
    TesselGridPosition at;
    uint32_t keystroke = 0;
    uint32_t checkpoints = 0;
};

enum class TesselTyped : uint8_t { kRefused, kUnchanged, kChanged };

// Checkpoints recorded so far by the attached history (0 without one).
uint32_t checkpointCount(const TesselSongEditing& editing);

// A keystroke typed into the cell at `at` (created when missing): `type`
// changes it. When it changed, the song is marked and the pattern as it was
// is recorded, unless the keystroke goes on the run of typing in that cell
// with no checkpoint since (the copy is made before the lock is taken).
template <class Type>
TesselTyped typeIntoCell(TesselSongEditing& editing, const TesselPattern& pattern, TesselTypingRun& run,
                         TesselGridPosition at, uint32_t keystroke, Type&& type);

// --- cells and regions (a label names the checkpoint; null: a plain one)

// `change` (pattern&) on a copy of the pattern, exchanged in after its
// checkpoint; `timing`: it may have changed flow effects, so the pattern's
// timing lists are rebuilt after.
template <class Change>
bool editPattern(TesselSongEditing& editing, const TesselPattern& pattern, const char* label, bool timing,
                 Change&& change);
// A region operation on the pattern shown: nothing without a region.
// `change` (selection&) works on the region moved onto the copy; what it
// does to the region (moved, lengthened) is the region's once the edit is
// made.
template <class Change>
bool editRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
                const char* label, bool timing, Change&& change);

// The clipboard takes the region only when the cut is made.
bool cutRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
               TesselClipboard& clipboard);
// The region's volumes by a percentage ("Amplify volume.").
bool amplifyRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
                   int32_t percent);
bool transposeRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
                     int32_t amount);
// Without a region only a note moves: an empty pitch, a note off and a note
// cut stay what they are.
bool transposeCell(TesselSongEditing& editing, const TesselPattern& pattern, TesselGridPosition at,
                   int32_t amount);
bool setCellInstrument(TesselSongEditing& editing, const TesselPattern& pattern, TesselGridPosition at,
                       int32_t instrument);

// --- the clipboard

struct TesselPaste {
    const char* label = nullptr;
    bool insert = false;
    int mode = 0;   // TesselPasteMode
    // Rows the pattern is first lengthened to (0: not), in the same edit.
    int32_t extendTo = 0;
};
bool pasteClipboard(TesselSongEditing& editing, const TesselPattern& pattern, const TesselClipboard& clipboard,
                    TesselGridPosition at, const TesselPaste& paste);
// The pattern lengthened to `rows` for a paste that follows.
bool extendPattern(TesselSongEditing& editing, const TesselPattern& pattern, int32_t rows, const char* label);
bool applyClipboardHighlights(TesselSongEditing& editing, const TesselPattern& pattern,
                              const TesselClipboard& clipboard, const char* label);
// The region's block dragged to `at` with the mouse: moved (the region
// cleared first) or copied, pasted in `paste`'s way; the region becomes the
// block where it landed.
bool dropRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
                TesselGridPosition at, bool copy, const TesselPaste& paste);

// --- rows

struct TesselRowChange {
    int32_t channel = 0;
    TesselCellPosition at;
    bool deleting = false;
    bool wholePattern = false;   // every channel's row, not the channel's
    bool shift = false;          // deleting: the subrows too
};
bool changePatternRows(TesselSongEditing& editing, const TesselPattern& pattern, const TesselRowChange& change);
// Rows of a selection over every channel into or out of the song: no
// checkpoint can undo it; every timing list is rebuilt. The rows are moved
// on copies of the patterns they pass through, which the song lock is held
// only to exchange (TesselSongRowsMove); skipped when it stays busy, and
// dropped when another song was put in place meanwhile.
bool moveSongRows(TesselSongEditing& editing, TesselSelection& selection, bool insert);

// --- the page's own

// A checkpoint of the pattern as it is, no edit of it.
bool recordCheckpoint(TesselSongEditing& editing, const TesselPattern& pattern, const char* label);
// The history's line back into the song: the pattern restored, or -1. The
// history exchanges its copy in under the lock.
int32_t restoreCheckpoint(TesselSongEditing& editing, int32_t line);
// The empty tracks and rows a pattern left behind are freed when another is
// shown; false when there were none (nothing happens then) or the song
// stayed busy.
bool freeEmptyTracks(TesselSongEditing& editing, const TesselPattern& pattern);
// A listening change: mute the channel, or solo it (again: every channel
// back); the song is not marked.
bool toggleMute(TesselSongEditing& editing, int32_t channel, bool solo);

// --- templates

namespace pattern_edits_detail {
TesselSubrow& cellOf(TesselPattern& pattern, TesselGridPosition at);
// The cell at `at` as it is, a blank one where there is none; nothing is made.
TesselSubrow cellAsItIs(const TesselPattern& pattern, TesselGridPosition at);
bool sameCell(const TesselSubrowData& a, const TesselSubrowData& b);
// The fields sameCell compares.
void copyCellData(TesselSubrowData& to, const TesselSubrowData& from);
// Whether a keystroke that changes the cell joins the run of typing.
bool joinsTyping(const TesselSongEditing& editing, const TesselPattern& pattern, const TesselTypingRun& run,
                 TesselGridPosition at, uint32_t keystroke);
// The checkpoint a keystroke that does not join takes, copied before the lock.
std::unique_ptr<TesselPattern> typingCheckpoint(const TesselSongEditing& editing, const TesselPattern& pattern,
                                                bool joins);
// After a keystroke that changed its cell: its checkpoint, if any, recorded
// and the run moved on.
void recordTyping(TesselSongEditing& editing, const TesselPattern& pattern, TesselTypingRun& run,
                  TesselGridPosition at, uint32_t keystroke, std::unique_ptr<TesselPattern> checkpoint);
} // namespace pattern_edits_detail

template <class Type>
TesselTyped typeIntoCell(TesselSongEditing& editing, const TesselPattern& pattern, TesselTypingRun& run,
                         TesselGridPosition at, uint32_t keystroke, Type&& type)
{
    using namespace pattern_edits_detail;
    const bool joins = joinsTyping(editing, pattern, run, at, keystroke);
    std::unique_ptr<TesselPattern> checkpoint = typingCheckpoint(editing, pattern, joins);
    TesselEditSteps steps;
    steps.marksSong = editing.isSongPattern(pattern);
    // While a change needs the user's say, the keystroke is typed into a
    // copy of the cell first, so that a key that changes nothing (a
    // modifier, a cursor key) asks nothing; what it typed is then written.
    std::optional<TesselSubrow> typed;
    if (steps.marksSong && editing.consentNeeded()) {
        typed.emplace(cellAsItIs(pattern, at));
        const TesselSubrowData was = *typed;
        type(*typed);
        if (sameCell(*typed, was))
            return TesselTyped::kUnchanged;
        if (!editing.mayChangeSong())
            return TesselTyped::kRefused;
        steps.consented = true;
    }
    bool held = false;
    const bool changed = editing.edit(steps, [&] {
        held = true;
        TesselSubrow& cell = cellOf(editing.patternToChange(pattern), at);
        const TesselSubrowData was = cell;
        if (typed)
            copyCellData(cell, *typed);
        else
            type(cell);
        return !sameCell(cell, was);
    });
    if (changed)
        recordTyping(editing, pattern, run, at, keystroke, std::move(checkpoint));
    return !held ? TesselTyped::kRefused : changed ? TesselTyped::kChanged : TesselTyped::kUnchanged;
}

template <class Change>
bool editPattern(TesselSongEditing& editing, const TesselPattern& pattern, const char* label, bool timing,
                 Change&& change)
{
    const bool inSong = editing.isSongPattern(pattern);
    TesselEditSteps steps;
    steps.checkpoint = inSong ? &pattern : nullptr;
    steps.marksSong = inSong;
    steps.label = label;
    steps.timing = timing ? TesselTimingChange::kPattern : TesselTimingChange::kNone;
    steps.pattern = pattern.index;
    return editing.editPatternCopy(pattern, steps, change);
}

template <class Change>
bool editRegion(TesselSongEditing& editing, const TesselPattern& pattern, TesselSelection& region,
                const char* label, bool timing, Change&& change)
{
    if (!region.active || !region.pattern())
        return false;
    TesselSelection moved = region;
    const bool done = editPattern(editing, pattern, label, timing, [&](TesselPattern& copy) {
        moved.setPattern(&copy);
        return change(moved);
    });
    if (done) {
        moved.setPatternOf(region);
        region = std::move(moved);
    }
    return done;
}
