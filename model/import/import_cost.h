#pragma once
// What a module file declares that importing it will hold in memory, read by
// each importer from the very headers it imports from, before anything is
// decoded, so that a file whose samples would not fit is refused as a song
// file is (model/song/song_cost.h). Headers may declare lengths far beyond
// their data, or point many samples at one block: each sample counts with
// what its importer will allocate for it, bounded only as the importer
// bounds it.

#include "model/song/song_cost.h"

#include <cstdint>

struct TesselImportCost {
    uint64_t audio = 0;      // every slot's audio as floats, guard frames included
    uint64_t wav = 0;        // the same audio as the WAV entries a save writes
    uint64_t decoding = 0;   // the largest buffer one sample is decoded through beside its audio
    uint64_t rows = 0;       // the most rows of tracks its pattern data fill

    void addSample(int channels, uint32_t frames, int bits);
    void addDecoding(uint64_t bytes) { decoding = decoding > bytes ? decoding : bytes; }
    // A pattern whose packed data take `packedBytes`: each row of a track
    // takes at least one of them, and a pattern has at most `mostRows`.
    void addPattern(uint64_t packedBytes, uint64_t mostRows)
    {
        rows += packedBytes < mostRows ? packedBytes : mostRows;
    }

    // The song's cost, with the file of `fileBytes` held whole while it is read.
    TesselSongCost songCost(uint64_t fileBytes) const;
};
