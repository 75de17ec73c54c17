#include "model/song/song_cost.h"

#include "model/zip/zip_threaded_deflate.h"

namespace {

// Guard frames after a slot's audio (interpolation reads past its end).
constexpr uint64_t kGuardFrames = 6;

} // namespace

uint64_t sampleAudioCost(uint64_t channels, uint64_t frames)
{
    return channels * (frames + kGuardFrames) * sizeof(float);
}

uint64_t handingBackCost(uint64_t moduleFileBytes, uint64_t documentText)
{
    return moduleFileBytes + 2 * documentText + kSongTrackTables + ZipPieceDeflater::workingMemory();
}
