#pragma once
// What the sample and instrument pages do to the song's slots: each change
// is one edit of the editing layer (the song lock with the edit wait, the
// whole change skipped on a time-out, the song marked). The pages work on a
// copy of the slot, made without the lock (the GUI thread is the song's only
// writer), and hand it back here to be exchanged in (song_exchange.h): a
// copy taken from a song that another has replaced since is dropped.
// Nothing the pages change touches timing, and they take no undo
// checkpoint. GUI thread only.

#include "editing/song_exchange.h"
#include "model/sample/sample.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TesselInstrument;
class TesselMidiOut;
struct TesselImportedSamples;
class TesselSongEditing;

// One action of the sample page on one slot: the action works on a copy,
// made when it first writes, and the copy goes back to that slot as one
// edit only when the action changed it. Keys that only move the selection
// or the focus therefore write nothing.
class TesselSampleEdit {
public:
    // A slot outside 0..98, or no song to edit, gives an edit that writes nothing.
    TesselSampleEdit(TesselSongEditing* editing, int32_t index);

    // What the action sees: its copy once made, else the slot.
    const TesselSample& sample() const;
    // The copy to change; null when the slot has none or the copy could
    // not be made whole (memory short), and then the action is dropped.
    TesselSample* copy();
    // An empty slot in place of the copy, for actions that replace the
    // whole sample (cut, paste, delete): nothing of the slot is copied.
    TesselSample* fresh();
    // Called by the action after it changed the copy.
    void changed() { changed_ = true; }
    bool isChanged() const { return changed_ && copy_; }
    int32_t index() const { return index_; }

    // Clamps the copy's loop points to its length, then moves it into its
    // slot as one edit. False, with the slot as it was, when nothing
    // changed, the song lock stayed busy or another song was put in place
    // since the action began (dropped).
    bool commit();

private:
    TesselSongEditing* editing_;
    int32_t index_;
    // The song the action began on: what it made goes into no other.
    TesselSongStamp begun_;
    std::unique_ptr<TesselSample> copy_;
    bool failed_ = false;
    bool changed_ = false;
};

// Loop and sustain points cut to the length; a loop whose end lies before
// its begin is turned off. Through the loops' setters, so that the working
// positions the engine plays follow.
void clampSampleLoops(TesselSample& sample);

// True when the copy holds all the audio of its source.
bool isWholeCopy(const TesselSample& copy, const TesselSample& source);

// Everything of `from` into the slot without allocating or freeing its
// audio: the buffers change hands, so the slot never ends half written, and
// `from` is left holding the slot's old audio, to be freed after the lock.
void moveSampleInto(TesselSample& slot, TesselSample& from);

// The instrument page's copy back into its own slot (copy.index), its label
// as it stands: copied again before the lock, exchanged in under it (no
// allocation or freeing there). False when the index is no slot, the lock
// stayed busy or the song is no longer the one `copiedFrom` stamped when
// the page took its copy (dropped); without a stamp, the song as it is.
bool writeInstrumentSlot(TesselSongEditing& editing, const TesselInstrument& copy,
                         const TesselSongStamp& copiedFrom);
bool writeInstrumentSlot(TesselSongEditing& editing, const TesselInstrument& copy);

// New Instrument: slot `index` (0..98) emptied.
bool clearInstrumentSlot(TesselSongEditing& editing, int32_t index);

// Instruments a and b (1..99, different) change places. Labels of their own
// go with the records, default labels stay with the slots; with inPatterns
// every cell of every pattern that names one names the other.
bool swapInstrumentSlots(TesselSongEditing& editing, int32_t a, int32_t b, bool inPatterns);

// An instrument read apart (from a file, or the browser's preview song)
// into slot `target` (0..98), its samples copied into free sample slots.
// The copies are made before the edit (their audio shared with the
// source's), and the edit only puts them in place; what the slots held
// is freed after it. The model's file result; kFileUnreadable, with the
// song untouched, when the lock stayed busy or another song was put in
// place meanwhile. A result other than that changed the slot and marks the
// song (also kFileNoFreeSlot: the instrument came, some samples did not).
// `brought`, when given, receives how many of its samples came.
unsigned importInstrumentSlot(TesselSongEditing& editing, int32_t target, const TesselInstrument& source,
                              const std::array<TesselSample, kSamples>& samples,
                              TesselImportedSamples* brought = nullptr);

// Slot `index` saved with its samples as an instrument file: copied at one
// instant under a shared take of the song lock (the audio block does not
// wait for it), written after; `name` its name without the padding. Not
// saved, with why, when the lock stayed busy or the file could not be written.
platform::FileSave saveInstrumentSlot(TesselSongEditing& editing, int32_t index, const std::string& path, std::string& name);

// The MIDI output whose ports an instrument may send to; null without one.
const TesselMidiOut* instrumentMidiPorts(const TesselSongEditing* editing);

// Steinberg's hosts open their file selector on a pattern: the save
// dialogs then add "*.zip" to the folder they start in.
bool hostWantsFilePattern(const TesselSongEditing* editing);
