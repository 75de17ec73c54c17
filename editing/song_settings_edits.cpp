/*
 * The resolution goes through the editing layer as one edit that rebuilds all timing; the MIDI
 * delay goes straight to the engine's output.
 */
#include "editing/song_settings_edits.h"

#include "editing/song_editing.h"
#include "engine/engine.h"
#include "engine/midi/midi_out.h"

bool setSongResolution(TesselSongEditing& editing, int32_t resolution)
{
    TesselModule& song = editing.songToChange();
    TesselEditSteps steps;
    steps.timing = TesselTimingChange::kEverything;
    return editing.edit(steps, [&] {
        // The stored resolution is rounded by adding 0.1 and truncating, so 5.99999 reads as 6; an
        // equal value returns false and leaves the song unmarked.
        if (resolution == static_cast<int32_t>(song.resolution + 0.1))
            return false;
        song.resolution = resolution;
        return true;
    });
}

void setMidiOutputDelay(TesselSongEditing& editing, int32_t milliseconds)
{
    TesselEngine* engine = editing.engine();
    if (engine && engine->midiOut)
        engine->midiOut->setDelay(milliseconds);
}
