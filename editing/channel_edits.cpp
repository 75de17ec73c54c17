/*
 * Changes one channel's settings as an edit of TesselSongEditing. editChannel checks the channel
 * number, takes that channel from the song to change, and runs the change inside editing.edit,
 * returning its result. Mute and solo pass marksSong false; solo runs its own edit, since it
 * changes every channel at once.
 */
#include "editing/channel_edits.h"

#include "editing/song_editing.h"

#include <cstring>

namespace {

bool isChannel(int32_t channel)
{
    // Channels 0 to kChannels - 1.
    return channel >= 0 && channel < kChannels;
}

// A setting of one channel in 0..63, as one edit.
template <class Change>
bool editChannel(TesselSongEditing& editing, int32_t channel, Change change, bool marksSong = true)
{
    if (!isChannel(channel))
        return false;
    TesselEditSteps steps;
    steps.marksSong = marksSong;
    TesselChannel& settings = editing.songToChange().channels[static_cast<size_t>(channel)];
    return editing.edit(steps, [&] { change(settings); });
}

} // namespace

bool setChannelVolume(TesselSongEditing& editing, int32_t channel, int32_t volume)
{
    return editChannel(editing, channel, [volume](TesselChannel& c) { c.setVolume(volume); });
}

bool setChannelPanning(TesselSongEditing& editing, int32_t channel, int32_t panning)
{
    return editChannel(editing, channel, [panning](TesselChannel& c) { c.setPanning(panning); });
}

bool setChannelColour(TesselSongEditing& editing, int32_t channel, uint32_t colour)
{
    // Only the low 24 bits are kept: 0x12ABCDEF becomes 0xABCDEF.
    return editChannel(editing, channel, [colour](TesselChannel& c) { c.colour = colour & 0xFFFFFF; });
}

bool setChannelName(TesselSongEditing& editing, int32_t channel, const char* name)
{
    // A zeroed buffer one byte longer than the name, so exactly kChannelNameLength bytes are read
    // from name and the copy ends in a zero.
    char text[kChannelNameLength + 1] = {};
    std::memcpy(text, name, kChannelNameLength);
    return editChannel(editing, channel, [&text](TesselChannel& c) { std::memcpy(c.name, text, sizeof text); });
}

bool toggleChannelMute(TesselSongEditing& editing, int32_t channel)
{
    return editChannel(editing, channel, [](TesselChannel& c) { c.mute = c.mute ? 0 : 1; }, false);
}

bool toggleChannelSolo(TesselSongEditing& editing, int32_t channel)
{
    if (!isChannel(channel))
        return false;
    TesselEditSteps listening;
    listening.marksSong = false;
    auto& channels = editing.songToChange().channels;
    return editing.edit(listening, [&] {
        // Decided once, before the loop changes it. Channel 3 not soloed: channel 3 becomes solo
        // and unmuted, every other channel muted and not solo. Channel 3 soloed: every channel
        // ends neither solo nor muted.
        const bool soloed = channels[static_cast<size_t>(channel)].solo != 0;
        for (int32_t c = 0; c < kChannels; ++c) {
            TesselChannel& each = channels[static_cast<size_t>(c)];
            each.solo = !soloed && c == channel;
            each.mute = !soloed && c != channel;
        }
    });
}
