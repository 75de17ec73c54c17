// The grid's edit executor: the commands of the context
// "PatternEditor.Pattern" on the selection or the cell under the cursor,
// each an edit of the editing layer (pattern_edits.h) with its checkpoint.
#include "patterneditor/grid/pattern_grid.h"

#include "common/help_pages.h"
#include "model/song/module.h"
#include "patterneditor/grid/grid_checkpoint.h"
#include "patterneditor/menus/amplify_prompt.h"
#include "patterneditor/menus/edit_commands.h"
#include "platform/status_text.h"

#include <algorithm>

namespace {

// The repeat counter: the last id run and how many times in a row.
int32_t lastEditId = 0;
// Count of runs of lastEditId in a row after the first; shared by every grid, since it lives at
// namespace scope.
int32_t editRepeats = 0;

} // namespace

// 0 on a command's first run, 1 on the second in a row, and so on.
int32_t TesselPatternUI::repeatCount()
{
    return editRepeats;
}

void TesselPatternUI::resetRepeatCounter()
{
    lastEditId = 0;
    editRepeats = 0;
}

// Column included; the cell itself is given by channel, row and subrow.
TesselGridPosition TesselPatternUI::cursorPosition() const
{
    return {view.cursorChannel, view.cursorColumn, view.cursorRow, view.cursorSubrow};
}

// Only this pattern's timing is rebuilt, by its index.
void TesselPatternUI::rebuildTiming()
{
    if (pattern_)
        editing_->rebuildTiming(TesselTimingChange::kPattern, pattern_->index);
}

// Marks everything for redraw only when the edit happened, and passes the result on so calls can
// be chained.
bool TesselPatternUI::edited(bool done)
{
    if (done)
        markAllDirty();
    return done;
}

// The repeat counter is updated before any check, so even id 0 or a missing pattern breaks a run.
// Known ids return true whether or not they change anything; unknown ids return false. Running
// Select channel twice passes counts 0 and 1.
bool TesselPatternUI::executeEdit(int32_t id)
{
    editRepeats = id == lastEditId ? editRepeats + 1 : 0;
    lastEditId = id;
    if (id == 0 || !pattern_ || patternLength() <= 0)
        return false;
    using namespace edit_commands;
    TesselSelection& sel = selection;
    const TesselGridPosition cursor = cursorPosition();
    // The field the volume column shows now, for the interpolate and clear commands.
    const uint8_t volumeMask = view.volumeMode == kShowPanning ? kFieldPanning
                             : view.volumeMode == kShowDepth  ? kFieldDepth
                                                              : kFieldVolume;
    switch (id) {
    // The help appears two characters right of the cursor column's start and one row below it.
    case kHelpContext: {
        const TesselSubrow& cell = cellAtCursor();
        const char* page = help::cellHelpPage(view.cursorColumn, static_cast<unsigned char>(cell.effect.command),
                                              cell.effect.parameter);
        const platform::Point origin = gridOrigin();
        host_->showCellHelp(page, {origin.x + columnX(view.cursorChannel, view.cursorColumn) + view.characterWidth * 2,
                                   origin.y + rowY(view.cursorRow, view.cursorSubrow, false) + view.rowHeight});
        return true;
    }
    // Copying leaves the song alone, so there is no edit and no redraw.
    case kCopy:
        if (sel.active)
            clipboard.copyFrom(sel);
        return true;
    case kCut:
        edited(cutRegion(*editing_, *pattern_, sel, clipboard));
        return true;
    // Paste commands get the repeat count, as a repeated press changes their behaviour.
    case kPaste:
    case kOverwite:
    case kOverwiteHighlights:
    case kMix:
        return pasteCommand(id, editRepeats);
    case kClear:
        return regionEdit("Clear selection.", true, [](TesselSelection& region) { region.clear(kFieldCell, false); });
    case kTransposeUp:
    case kTransposeUpOctave:
    case kTransposeDown:
    case kTransposeDownOctave: {
        // 12 semitones for an octave, 1 otherwise; the selection when active, else the cell under
        // the cursor.
        const int step = id == kTransposeUpOctave || id == kTransposeDownOctave ? 12 : 1;
        const bool up = id == kTransposeUp || id == kTransposeUpOctave;
        if (sel.active)
            edited(transposeRegion(*editing_, *pattern_, sel, up ? step : -step));
        else
            edited(transposeCell(*editing_, *pattern_, cursor, up ? step : -step));
        return true;
    }
    case kSelectChannel:
    case kSelectAll:
    case kSelectionStart:
    case kSelectionEnd:
    case kSelectBlock:
    case kSelectNone:
        return selectionCommand(id, editRepeats);
    case kSelectionSwap:
        return regionEdit("Swap selection with data at cursor.", true,
                          [&](TesselSelection& region) { region.swapWith(*region.cells(), cursor); });
    // Only the cell's data part is copied into the last entry, through its TesselSubrowData base.
    case kPickUpNote:
        static_cast<TesselSubrowData&>(view.lastEntered) = cellAtCursor();
        return true;
    case kSetInstrument: {
        const int32_t instrument = host_->currentInstrument();
        if (sel.active)
            return regionEdit("Set selection instrument.", false, [&](TesselSelection& region) {
                region.setField(kFieldInstrument, instrument, false);
            });
        edited(setCellInstrument(*editing_, *pattern_, cursor, instrument));
        return true;
    }
    case kGoToInstrument: {
        // Only a positive instrument number is opened.
        const int instrument = cellAtCursor().instrument;
        if (instrument > 0)
            host_->goToInstrument(instrument);
        return true;
    }
    // Only volume and panning modes set a field; other modes do nothing.
    case kSetVolumePan:
        if (view.volumeMode == kShowVolume)
            return regionEdit("Set selection volume.", false, [&](TesselSelection& region) {
                region.setField(kFieldVolume, view.lastEntered.volume, false);
            });
        if (view.volumeMode == kShowPanning)
            return regionEdit("Set selection panning.", false, [&](TesselSelection& region) {
                region.setField(kFieldPanning, view.lastEntered.panning, false);
            });
        return true;
    case kInterpolateVolumePan:
        return regionEdit("Interpolate volume.", false,
                          [&](TesselSelection& region) { region.interpolate(volumeMask); });
    case kClearVolumePan:
        return regionEdit("Clear volume.", false,
                          [&](TesselSelection& region) { region.clear(volumeMask, false); });
    case kClearOrphanedVolumePan:
        if (view.volumeMode == kShowVolume)
            return regionEdit("Clear orphaned volumes.", false,
                              [](TesselSelection& region) { region.clear(kFieldVolume, true); });
        if (view.volumeMode == kShowPanning)
            return regionEdit("Clear orphaned pannings.", false,
                              [](TesselSelection& region) { region.clear(kFieldPanning, true); });
        return true;
    // The prompt opens sized to the client area, and only with a selection; the repeat command
    // reuses lastPercent without asking.
    case kAmplifyVolume:
        if (sel.active) {
            if (!prompt_)
                prompt_ = std::make_unique<TesselAmplifyPrompt>();
            const platform::Point client = host_->clientSize();
            prompt_->open(client.x, client.y);
        }
        return true;
    case kRepeatAmplifyVolume:
        edited(amplifyRegion(*editing_, *pattern_, sel, lastPercent));
        return true;
    case kInterpolateEffects:
        return regionEdit("Interpolate effect.", true,
                          [](TesselSelection& region) { region.interpolate(kFieldEffect); });
    case kClearEffects:
        return regionEdit("Clear effect.", true,
                          [](TesselSelection& region) { region.clear(kFieldEffect, false); });
    case kDoubleSelection:
        return regionEdit("Double selection length.", true, [](TesselSelection& region) { region.doubleLength(); });
    case kHalveSelection:
        return regionEdit("Halve selection length.", true, [](TesselSelection& region) { region.halveLength(); });
    case kCycleEditMode:
        toggleVolumeColumn();
        return true;
    default:
        return false;
    }
}

// The wanted length is the cursor row plus the clipboard's rows, capped at kRowsCap: cursor 60 and
// 10 rows ask for 70.
bool TesselPatternUI::extendForClipboard(const char* message)
{
    const int wanted = std::min(view.cursorRow + clipboard.selection.rowCount(), int(kRowsCap));
    if (!edited(extendPattern(*editing_, *pattern_, wanted, message)))
        return false;
    patternExtended();
    return true;
}

// The pattern lengthened under the clipboard: shown again, and said so.
void TesselPatternUI::patternExtended()
{
    host_->patternReshaped();
    platform::setStatusText("Pattern extended to fit clipboard.");
}

// An empty clipboard counts as handled. Extending is allowed only on the second press in a row,
// outside single-track mode: length 64, cursor 60 and 8 clipboard rows are too short, so pressing
// Overwrite twice grows the pattern to 68.
bool TesselPatternUI::pasteCommand(int32_t id, int32_t count)
{
    using namespace edit_commands;
    if (clipboard.isEmpty())
        return true;
    const TesselGridPosition at = cursorPosition();
    const bool tooShort = pattern_->length() < view.cursorRow + clipboard.selection.rowCount();
    const bool mayExtend = !isSingleTrack() && count == 1 && tooShort;
    const auto paste = [&](const char* label, bool insert, int mode, int32_t extendTo = 0) {
        return edited(pasteClipboard(*editing_, *pattern_, clipboard, at, {label, insert, mode, extendTo}));
    };
    switch (id) {
    // Plain Paste inserts rather than overwrites and never extends.
    case kPaste:
        paste("Paste from clipboard.", true, kPasteOverwrite);
        return true;
    case kOverwite:
        // A checkpoint, the extension and the paste as one edit.
        if (!mayExtend)
            paste("Overwrite from clipboard.", false, kPasteOverwrite);
        else if (paste("Overwrite from clipboard (extend).", false, kPasteOverwrite,
                       view.cursorRow + clipboard.selection.rowCount()))
            patternExtended();
        return true;
    // The first press applies the clipboard's highlights, the second only extends a pattern that
    // is too short, and later presses do nothing; single-track mode ignores it.
    case kOverwiteHighlights:
        if (isSingleTrack())
            return true;
        if (count == 1) {
            if (tooShort)
                extendForClipboard("Overwrite from clipboard (highlights, extend).");
        } else if (count == 0) {
            if (edited(applyClipboardHighlights(*editing_, *pattern_, clipboard,
                                                "Overwrite from clipboard (highlights).")))
                host_->patternReshaped();
        }
        return true;
    // The first press mixes; every repeat fills only the gaps.
    case kMix:
        if (count == 0)
            paste("Mix from clipboard.", false, kPasteMix);
        else
            paste("Mix from clipboard (fill all gaps).", false, kPasteFillGaps);
        return true;
    default:
        return false;
    }
}

// Selection commands; the repeat count makes repeated presses grow or alternate the selection.
bool TesselPatternUI::selectionCommand(int32_t id, int32_t count)
{
    using namespace edit_commands;
    TesselSelection& sel = selection;
    const TesselGridPosition cursor = cursorPosition();
    const int16_t lastRow = static_cast<int16_t>(patternLength() - 1);
    const auto selectAll = [&] {
        sel.select(pattern_, {0, 0, 0, 0}, {int16_t(channels_ - 1), 8, lastRow, 0});
    };
    switch (id) {
    case kSelectChannel:
        // Even counts select the cursor's channel down to its track's end, or to the pattern's end
        // without a track; odd counts select every channel.
        if (count % 2 == 0) {
            const TesselTrack* track = pattern_->tracks.trackAt(view.cursorChannel);
            const int16_t trackEnd = static_cast<int16_t>((track ? track->length() : patternLength()) - 1);
            sel.select(pattern_, {cursor.channel, 0, 0, 0}, {cursor.channel, 8, trackEnd, 0});
        } else {
            selectAll();
        }
        break;
    case kSelectAll:
        selectAll();
        break;
    case kSelectionStart:
        // Without a selection, both start and end select just the cursor's cell.
        if (sel.active)
            sel.setStart(cursor);
        else
            sel.select(pattern_, cursor, cursor);
        break;
    case kSelectionEnd:
        if (sel.active)
            sel.setEnd(cursor);
        else
            sel.select(pattern_, cursor, cursor);
        break;
    case kSelectBlock: {
        // Steps below 1 count as 1. The first press selects minor-step rows from the cursor; a
        // repeat takes major-step rows when the selection is minor-step rows long, else doubles
        // it. Minor 4, major 16, cursor row 8: rows 8..11, then 8..23, then end 2 * 23 - 8 + 1 =
        // 39, always capped at the last row.
        const int minor = std::max(pattern_->minorStep, 1);
        const int major = std::max(pattern_->majorStep, 1);
        int end = cursor.row + minor - 1;
        if (count > 0 && sel.active)
            end = sel.rowCount() == minor ? cursor.row + major - 1 : 2 * sel.end.row - sel.start.row + 1;
        sel.select(pattern_, {cursor.channel, 0, cursor.row, 0},
                   {cursor.channel, 8, static_cast<int16_t>(std::min<int>(end, lastRow)), 0});
        break;
    }
    case kSelectNone:
        sel.active = 0;
        break;
    default:
        return false;
    }
    // Ends any mouse marking, so later moves do not extend the new selection.
    markingState = 0;
    return true;
}
