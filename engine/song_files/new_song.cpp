// Erasing the song for the editor's "New" command.
#include "engine/engine.h"

#include <memory>
#include <string>

bool TesselEngine::newSong()
{
    // Notes still sounding on MIDI ports would hang once their instruments are gone.
    stopNow();

    // The empty song is made apart and put in place as a loaded one is, so
    // that erasing a big song costs the audio thread no more than loading a
    // small one; its pattern defaults come along with it.
    auto fresh = std::make_unique<TesselModule>(this);
    fresh->reset(preferences.defaultTempo, preferences.defaultResolution, preferences.defaultRowsPerBeat);
    prepareIncomingSong(*fresh);
    auto lists = std::make_unique<TesselTimingLists>(*fresh);
    std::string noFile;
    // Passes on the editor's thread, which holds the gate already.
    const TesselEditorGate::Arrival arrival(editorGate);
    if (!arrival || !swapInSong(song, *fresh, lists.get(), noFile, true))
        return false;
    // The old song and its lists, after the lock and before the editor's next call.
    fresh.reset();
    lists.reset();
    return true;
}
