/*
 * Every channel store goes through storeAndRedraw. It needs both an editor and a song, runs the
 * editing layer's setter, and redraws only when that setter reports a write. Name and colour
 * changes also re-render the channel's header strip; volume, panning and mute only mark the
 * channel dirty. paddedChannelName prepares the fixed-width buffer a name edit starts from.
 */
#include "editor/core/channel_edits.h"

#include "editor/core/editor_page_services.h"
#include "model/song/module.h"
#include "patterneditor/grid/pattern_grid.h"
#include "patterneditor/pattern_editor_page.h"

#include <cstring>

namespace {

// The edit through the editor's editing layer, then the channel redrawn.
template <class Edit>
bool storeAndRedraw(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, bool header, Edit edit)
{
    // A null editor or song gives no editing layer, so the call returns false. A setter returning
    // false (lock busy, channel out of range) skips the redraw as well.
    TesselSongEditing* editing = editor && song ? editor->editing() : nullptr;
    if (!editing || !edit(*editing))
        return false;
    redrawPatternChannel(editor, channel, header);
    return true;
}

} // namespace

bool storeChannelVolume(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, int32_t volume)
{
    return storeAndRedraw(editor, song, channel, false,
                          [=](TesselSongEditing& editing) { return setChannelVolume(editing, channel, volume); });
}

bool storeChannelPanning(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, int32_t panning)
{
    return storeAndRedraw(editor, song, channel, false,
                          [=](TesselSongEditing& editing) { return setChannelPanning(editing, channel, panning); });
}

bool storeChannelColour(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, uint32_t colour)
{
    // Header true: the colour shows in the header strip, which must be rendered again.
    return storeAndRedraw(editor, song, channel, true,
                          [=](TesselSongEditing& editing) { return setChannelColour(editing, channel, colour); });
}

bool storeChannelName(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel, const char* name)
{
    return storeAndRedraw(editor, song, channel, true,
                          [=](TesselSongEditing& editing) { return setChannelName(editing, channel, name); });
}

// The toggle takes the same path, so a mute that was not written is not redrawn either.
bool toggleChannelMute(TesselEditorPageServices* editor, const TesselModule* song, int32_t channel)
{
    return storeAndRedraw(editor, song, channel, false,
                          [=](TesselSongEditing& editing) { return toggleChannelMute(editing, channel); });
}

void paddedChannelName(const TesselModule& song, int32_t channel, char* out)
{
    // The buffer is blanked and terminated first, so a channel outside 0..kChannels-1 yields an
    // all-blank name.
    std::memset(out, ' ', kChannelNameLength);
    out[kChannelNameLength] = '\0';
    if (channel < 0 || channel >= kChannels)
        return;
    const char* name = song.channels[static_cast<size_t>(channel)].name;
    // strnlen stops at kChannelNameLength, so no more than the field is copied and the blanks
    // after a shorter name stay.
    const size_t length = strnlen(name, kChannelNameLength);
    std::memcpy(out, name, length);
}

void redrawPatternChannel(TesselEditorPageServices* editor, int32_t channel, bool header)
{
    // Without an editor or an open pattern editor page, nothing is drawn.
    TesselPatternEditorPage* page = editor ? editor->patternEditorPage() : nullptr;
    if (!page)
        return;
    if (header)
        if (TesselPatternUI* grid = page->patternGrid())
            grid->renderChannelHeader(channel);
    // The channel is marked dirty in both cases, so its cells are redrawn whether or not the
    // header was.
    page->setDirtyChannel(true, channel);
}
