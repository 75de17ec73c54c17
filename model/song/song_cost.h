#pragma once
// What a song holds in memory at the peaks of its life in the program,
// weighed from its file before anything of it is read: the song itself all
// along, and beside it, first while it is read, then while it is handed back
// (the host's chunk, a save of its module file). A song that can be read but
// not handed back would be lost at the host's next save, so a load is
// weighed by the larger of the two.

#include <cstdint>

struct TesselSongCost {
    uint64_t held = 0;          // the song: its samples' audio as floats, its cells
    uint64_t reading = 0;       // while it is read: the file or an entry whole, a sample being decoded
    uint64_t handingBack = 0;   // while it is handed back (handingBackCost)

    uint64_t peak() const { return held + (reading > handingBack ? reading : handingBack); }
};

// A song's cells and rows take about what their text takes in its document;
// the tracks they open take a table each, at most this much for all of them.
constexpr uint64_t kSongTrackTables = 32u << 20;
// The text of one full row of one track in the document.
constexpr uint64_t kSongRowText = 128;

// A slot's audio of `frames` frames in `channels`, as floats with its guard frames.
uint64_t sampleAudioCost(uint64_t channels, uint64_t frames);

// Beside the song while it is handed back: the module file the save writes
// (at most `moduleFileBytes`: its sample entries and document deflated), the
// copy of the song it writes from (its cells about `documentText`), the
// document written in memory and the save's deflater. The file's bytes
// count where they are held, in a memory folder, and as the block the host
// is given, which maps that file.
uint64_t handingBackCost(uint64_t moduleFileBytes, uint64_t documentText);
