/*
 * Estimates how many bytes of sample audio a song's chunk would store, and tells whether that
 * audio plus a fixed 16 MiB allowance for everything else exceeds the largest chunk a host
 * accepts. The message reports the size in decimal gigabytes with one decimal place.
 */
#include "model/song/host_chunk_limit.h"

#include "model/song/module.h"
#include "model/zip/zip_archive.h"

#include <cstdio>

namespace {

// Left for the document, the entries' headers and the zip's directory.
constexpr uint64_t kRoomBesideTheAudio = 16u << 20;

} // namespace

uint64_t songAudioBytes(const TesselModule& song)
{
    uint64_t bytes = 0;
    for (const TesselSample& sample : song.samples) {
        // An entry kept unread counts by its stored bytes. Any other slot counts frames × channels
        // × whole bytes per frame, with bits rounded up: for example, 1000 frames of 2 channels at
        // 12 bits gives 4000. An empty slot adds nothing.
        if (sample.unreadAudio)
            bytes += sample.unreadAudio->bytes.size();
        else if (sample.length > 0 && sample.channels > 0 && sample.bits > 0)
            bytes += static_cast<uint64_t>(sample.length) * static_cast<uint64_t>(sample.channels) *
                     static_cast<uint64_t>((sample.bits + 7) / 8);
    }
    return bytes;
}

bool tooLargeForHost(uint64_t audioBytes)
{
    return audioBytes > kLargestHostChunk - kRoomBesideTheAudio;
}

std::string tooLargeForHostMessage(uint64_t audioBytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%.1f GB", static_cast<double>(audioBytes) / 1e9);
    return std::string("This song is too large to go back to the host: its samples hold ") + size +
           ", and a host takes at most 2.1 GB of a plug-in's song.\n\n"
           "The host's next save cannot store it in the session. Save it as a module file (Save Module) to keep "
           "it, or make its samples smaller.";
}
