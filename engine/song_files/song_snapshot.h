#pragma once
// A copy of the song as it was at one instant, for saving, taken without
// holding the song lock for longer than one track's rows take to copy, and
// never so that the audio block waits for it (its takes are shared ones).

#include <cstdint>

class TesselModule;

enum class TesselSnapshotResult { kWhole, kSamplesShort, kNoLock };

// Copies `song` into `copy` (a module of its own). kSamplesShort: a sample's
// audio could not be copied whole.
TesselSnapshotResult snapshotSong(TesselModule& song, TesselModule& copy, uint32_t lockWaitMs);
