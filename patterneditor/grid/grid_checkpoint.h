#pragma once
// How the grid's region commands edit the song: an edit of the editing
// layer, its checkpoint taken under the same hold; on a time-out of the
// song lock neither happens.

#include "editing/pattern_edits.h"
#include "patterneditor/grid/pattern_grid.h"

// Region commands do nothing without a region; they count as handled.
template <class Edit>
bool TesselPatternUI::regionEdit(const char* message, bool timing, Edit edit)
{
    if (pattern_)
        edited(editRegion(*editing_, *pattern_, selection, message, timing, edit));
    return true;
}

template <class Type>
TesselTyped TesselPatternUI::typeAtCursor(Type type)
{
    const TesselGridPosition at{view.cursorChannel, 0, view.cursorRow, view.cursorSubrow};
    // A keystroke the song refused (the user keeps the host's song) typed
    // into a copy of the cell only: the cursor and the last entry stay
    // where they were, as nothing was entered.
    const TesselGridPosition cursor = cursorPosition();
    const TesselSubrow last = view.lastEntered;
    const TesselTyped typed = typeIntoCell(*editing_, *pattern_, typingRun_, at, keystrokes_, type);
    if (typed != TesselTyped::kRefused)
        return typed;
    view.lastEntered = last;
    if (!(cursorPosition() == cursor)) {
        view.cursorChannel = cursor.channel;
        view.cursorColumn = cursor.column;
        view.cursorRow = cursor.row;
        view.cursorSubrow = cursor.subrow;
        ensureCursorVisible();
    }
    return typed;
}
