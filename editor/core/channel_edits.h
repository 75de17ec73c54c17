#pragma once
// The pages' changes of one channel's settings (name, colour, volume,
// panning, mute), made by the editor's editing layer (editing/channel_edits.h:
// the lock's wait, nothing written on its time-out, the mark); then the
// pattern editor draws the channel again, its header strip too. GUI thread
// only.

#include "editing/channel_edits.h"

#include <cstdint>

class TesselEditorPageServices;
class TesselModule;

// `song` is the page's: a page without one edits nothing. False when
// nothing was written (no editor or song, a channel outside 0..63, the lock
// busy).
bool storeChannelVolume(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, int32_t volume);
bool storeChannelPanning(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, int32_t panning);
// COLORREF; 0xFFFFFF is none.
bool storeChannelColour(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, uint32_t colour);
// Exactly kChannelNameLength characters (trailing blanks kept).
bool storeChannelName(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, const char* name);
bool toggleChannelMute(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel);

// The channel's name as an edit starts from it: blank-padded to
// kChannelNameLength characters, so that nothing typed lands behind a
// shorter name's end. `out` holds kChannelNameLength + 1 characters.
void paddedChannelName(const TesselModule& song, int32_t channel, char* out);

// The pattern editor draws the channel again, its header strip rendered
// anew when the name or colour changed.
void redrawPatternChannel(TesselEditorPageServices* editor, int32_t channel, bool header);
