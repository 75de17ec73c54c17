#include "editing/pattern_edits.h"

#include "editing/undo/undo_history.h"
#include "model/selection/clipboard.h"

#include <algorithm>
#include <memory>
#include <span>

namespace {

constexpr int kLastNote = 119;

bool sameCell(const TesselSubrowData& a, const TesselSubrowData& b)
{
    return a.pitch == b.pitch && a.instrument == b.instrument && a.volume == b.volume && a.panning == b.panning &&
           a.depth == b.depth && a.effect.command == b.effect.command && a.effect.parameter == b.effect.parameter;
}

TesselEditSteps checkpointOf(const TesselPattern& pattern, const char* label)
{
    TesselEditSteps steps;
    steps.checkpoint = &pattern;
    steps.label = label;
    return steps;
}

} // namespace

namespace pattern_edits_detail {

TesselSubrow& cellOf(TesselPattern& pattern, TesselGridPosition at)
{
    TesselRow& row = pattern.tracks.getTrack(std::clamp<int>(at.channel, 0, kChannels - 1)).getRow(at.row);
    return at.subrow > 0 ? row.subrowAt(at.subrow) : row;
}

bool recordTyping(TesselSongEditing& editing, TesselPattern& pattern, TesselTypingRun& run, TesselGridPosition at,
                  uint32_t keystroke, TesselSubrow& cell, const TesselSubrowData& before)
{
    if (sameCell(cell, before))
        return false;
    const bool joins = run.pattern == pattern.index && run.at == at && run.keystroke + 1 == keystroke &&
                       run.checkpoints == checkpointCount(editing);
    if (!joins && editing.undo() && pattern.index >= 0) {
        // The checkpoint must hold the cell as it was before this keystroke.
        const TesselSubrowData typed = cell;
        static_cast<TesselSubrowData&>(cell) = before;
        editing.undo()->pushCheckpoint(pattern, nullptr);
        static_cast<TesselSubrowData&>(cell) = typed;
    }
    run = {pattern.index, at, keystroke, checkpointCount(editing)};
    return true;
}

} // namespace pattern_edits_detail

uint32_t checkpointCount(const TesselSongEditing& editing)
{
    return editing.undo() ? editing.undo()->pushCount() : 0;
}

bool cutRegion(TesselSongEditing& editing, TesselPattern& pattern, TesselSelection& region, TesselClipboard& clipboard)
{
    return editRegion(editing, pattern, region, "Cut to clipboard.", true, [&] { region.cutTo(clipboard); });
}

bool amplifyRegion(TesselSongEditing& editing, TesselPattern& pattern, TesselSelection& region, int32_t percent)
{
    const std::span<const TesselSample> samples(editing.song().samples);
    return editRegion(editing, pattern, region, "Amplify volume.", false,
                      [&] { region.amplify(kFieldVolume, static_cast<float>(percent * 0.01), samples); });
}

bool transposeRegion(TesselSongEditing& editing, TesselPattern& pattern, TesselSelection& region, int32_t amount)
{
    const std::span<const TesselSample> samples(editing.song().samples);
    const char* label = amount > 0 ? "Transpose selection up." : "Transpose selection down.";
    return editRegion(editing, pattern, region, label, false,
                      [&] { region.transpose(kFieldPitch, amount, samples); });
}

bool transposeCell(TesselSongEditing& editing, TesselPattern& pattern, TesselGridPosition at, int32_t amount)
{
    return editPattern(editing, pattern, nullptr, false, [&] {
        TesselSubrow& cell = pattern_edits_detail::cellOf(pattern, at);
        if (cell.pitch >= 0 && cell.pitch <= kLastNote)
            cell.pitch = static_cast<int16_t>(std::clamp(cell.pitch + amount, 0, kLastNote));
    });
}

bool setCellInstrument(TesselSongEditing& editing, TesselPattern& pattern, TesselGridPosition at,
                       int32_t instrument)
{
    return editPattern(editing, pattern, nullptr, false, [&] {
        pattern_edits_detail::cellOf(pattern, at).instrument = static_cast<int16_t>(instrument);
    });
}

bool pasteClipboard(TesselSongEditing& editing, TesselPattern& pattern, const TesselClipboard& clipboard,
                    TesselGridPosition at, const TesselPaste& paste)
{
    return editPattern(editing, pattern, paste.label, true, [&] {
        if (paste.extendTo > 0)
            pattern.setLength(std::min(paste.extendTo, kMaxRows));
        clipboard.pasteInto(pattern, at, paste.insert, paste.mode);
    });
}

bool extendPattern(TesselSongEditing& editing, TesselPattern& pattern, int32_t rows, const char* label)
{
    return editPattern(editing, pattern, label, true, [&] { pattern.setLength(std::min(rows, kMaxRows)); });
}

bool applyClipboardHighlights(TesselSongEditing& editing, TesselPattern& pattern, const TesselClipboard& clipboard,
                              const char* label)
{
    return editPattern(editing, pattern, label, false, [&] { clipboard.applyHighlights(pattern); });
}

bool dropRegion(TesselSongEditing& editing, TesselPattern& pattern, TesselSelection& region, TesselGridPosition at,
                bool copy, const TesselPaste& paste)
{
    return editPattern(editing, pattern, paste.label, true, [&] {
        // Through a clipboard of its own, so that a move onto itself reads
        // its rows before they are cleared.
        auto block = std::make_unique<TesselClipboard>();
        block->copyFrom(region);
        if (!copy)
            region.clear(kFieldCell, false);
        const TesselGridPosition end = block->pasteInto(pattern, at, paste.insert, paste.mode);
        region.select(&pattern, at, {end.channel, 8, end.row, 0});
    });
}

bool changePatternRows(TesselSongEditing& editing, TesselPattern& pattern, const TesselRowChange& change)
{
    return editPattern(editing, pattern, nullptr, false, [&] {
        if (change.deleting && change.wholePattern)
            pattern.deleteRow(change.at, change.shift);
        else if (change.deleting)
            pattern.tracks.getTrack(change.channel).deleteRow(change.at, change.shift);
        else if (change.wholePattern)
            pattern.insertRow(change.at);
        else
            pattern.tracks.getTrack(change.channel).insertRows(change.at, 1);
    });
}

bool moveSongRows(TesselSongEditing& editing, TesselSelection& selection, bool insert)
{
    // The song's list takes the song lock itself, waiting for it.
    if (!editing.playback().moveSongRows(editing.song(), selection, insert))
        return false;
    editing.song().markEdited();
    editing.rebuildTiming(TesselTimingChange::kEverything);
    return true;
}

bool recordCheckpoint(TesselSongEditing& editing, const TesselPattern& pattern, const char* label)
{
    TesselEditSteps steps = checkpointOf(pattern, label);
    steps.marksSong = false;
    return editing.edit(steps, [] {});
}

int32_t restoreCheckpoint(TesselSongEditing& editing, int32_t line)
{
    int32_t restored = -1;
    if (!editing.undo())
        return -1;
    editing.edit({}, [&] {
        restored = editing.undo()->restoreCheckpoint(line);
        return restored >= 0;
    });
    if (restored >= 0)
        editing.rebuildTiming(TesselTimingChange::kPattern, restored);
    return restored;
}

bool freeEmptyTracks(TesselSongEditing& editing, TesselPattern& pattern)
{
    TesselEditSteps steps;
    steps.marksSong = false;
    return editing.edit(steps, [&] { pattern.tracks.freeEmptyTracks(); });
}

bool toggleMute(TesselSongEditing& editing, int32_t channel, bool solo)
{
    if (channel < 0 || channel >= kChannels)
        return false;
    TesselEditSteps steps;
    steps.marksSong = false;
    return editing.edit(steps, [&] {
        auto& channels = editing.song().channels;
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
