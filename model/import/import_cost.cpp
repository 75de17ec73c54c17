/*
 * Totals what a module's samples and patterns will cost. addSample adds each sample's float audio
 * and its WAV entry size. songCost combines these with the pattern text into the held, reading and
 * handing-back figures.
 */
#include "model/import/import_cost.h"

namespace {

constexpr uint64_t kWavHeader = 44;

} // namespace

void TesselImportCost::addSample(int channels, uint32_t frames, int bits)
{
    if (channels <= 0)
        return;
    audio += sampleAudioCost(static_cast<uint64_t>(channels), frames);
    // A 44-byte header plus each value's bits rounded up to whole bytes: 2 channels, 1000 frames
    // and 12 bits give 44 + 2*1000*2 = 4044.
    wav += kWavHeader + static_cast<uint64_t>(channels) * frames * static_cast<uint64_t>((bits + 7) / 8);
}

TesselSongCost TesselImportCost::songCost(uint64_t fileBytes) const
{
    const uint64_t text = rows * kSongRowText;
    TesselSongCost cost;
    cost.held = audio + text + kSongTrackTables;
    cost.reading = fileBytes + decoding;
    // The WAV entries deflate to no more than themselves (and a little).
    cost.handingBack = handingBackCost(wav + wav / 1024 + text, text);
    return cost;
}
