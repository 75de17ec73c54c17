#pragma once
// The notes the host's MIDI entered while the pattern editor recorded, into
// their cells as one edit of the editing layer: the song marked when a note
// was written, and each pattern a take writes into recorded first, as one
// undo step for the whole take in that pattern (a checkpoint of any other
// edit in between starts a new one). The audio thread queues the notes
// (TesselEngine::processMidiInput); the editor's idle pass writes them here.
// GUI thread only.

#include "engine/midi/midi_input.h"

#include <cstdint>
#include <vector>

class TesselSongEditing;

struct TesselMidiRecording {
    // Taken from the engine's queue, written once the lock is had.
    std::vector<TesselMidiCellWrite> waiting;
    // The pattern the last note went into, and the history's count just
    // after its checkpoint: the next note there joins that step.
    int32_t pattern = -1;
    uint32_t checkpoints = 0;
};

// True when a note was written. The lock staying busy leaves the notes
// waiting for the next call; notes meant for a song since replaced, or for
// rows their pattern no longer has, are dropped.
bool enterMidiCells(TesselSongEditing& editing, TesselMidiRecording& recording);
