/*
 * Collects the head voice of each channel's voice list and hands them, together with the song, to
 * `read` while the song lock is held, so the audio thread cannot change those voices meanwhile.
 */
#include "editing/playing_voices.h"

#include "editing/song_editing.h"
#include "engine/engine.h"

// The loop indexes voiceLists by every channel, which this keeps in range.
static_assert(kVoiceLists >= kChannels, "every channel has a voice list");

bool readFirstVoices(TesselSongEditing& editing, uint32_t waitMs,
                     const std::function<void(const TesselModule&, const TesselFirstVoices&)>& read)
{
    const TesselEngine* engine = editing.engine();
    if (!engine)
        return false;
    TesselModule& song = editing.songToChange();
    platform::MutexLock lock(song.songLock(), waitMs);
    if (!lock)
        return false;
    TesselFirstVoices voices{};
    for (size_t c = 0; c < voices.size(); ++c) {
        const TesselVoiceListNode* head = engine->voiceLists[c].head;
        voices[c] = head ? head->voice : nullptr;
    }
    read(song, voices);
    return true;
}
