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
    return typeIntoCell(*editing_, *pattern_, typingRun_, at, keystrokes_, type);
}
