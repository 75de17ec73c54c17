// The library's VST 2 entry `main` and the load-time set-up. `main` is
// defined under another name with the assembler label "main": C++ does not
// allow a function named main with this signature.
#include "plugin/entry.h"

#include "editor/core/process_globals.h"
#include "editor/core/tessel_editor.h"
#include "platform/dialogs/message_box.h"
#include "platform/graphics/graphics_pins.h"
#include "plugin/plugin_globals.h"
#include "plugin/plugin_object.h"
#include "plugin/refused_effect.h"
#include "plugin/song_files.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <string>

namespace {

constexpr const char* kCaption = "Quorbel";
constexpr const char* kNoSseText = "ERROR: Quorbel requires an SSE-compatible processor (Intel PIII or higher).";
constexpr const char* kOneInstanceText = "ERROR: You can only run one instance of Quorbel at a time.";
// Where a deleted track's instance lives on for the host's undo, the user
// may see no other instance and must be told where it can be.
constexpr const char* kOtherTrackText =
    "The other instance may be another track of this project, or a track you deleted that this host "
    "keeps for its undo.";
// A host given the inert record keeps this track's song through it: the
// user must know the track is silent and that its song is not lost.
constexpr const char* kKeptSongText =
    "This track stays silent. Its song is kept as it came and handed back to the host when the project "
    "is saved; to hear it, remove the other instance, save, and open the project again.";

// Built when the library loads: the process-wide values, the engine's links
// into the shell and the editor's maker.
struct LoadTime {
    LoadTime()
    {
        processGlobals();
        platform::pinGraphicsLibraries();
        installEngineHooks();
        installChunkSongFiles();
        installTesselEditor();
    }
} loadTime;

bool processorHasSse()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("sse");
#else
    return true;
#endif
}

void refuse(const char* text)
{
    platform::showMessageBox(text, kCaption, platform::kBoxSystemModal | platform::kBoxIconError);
}

// A refusal nobody waits for: on standard error alone.
void note(const char* text)
{
    std::fprintf(stderr, "%s: %s\n", kCaption, text);
    std::fflush(stderr);
}

} // namespace

extern "C" QB_EXPORT AEffect* quorbelMain(audioMasterCallback audioMaster)
{
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    if (!processorHasSse()) {
        refuse(kNoSseText);
        return nullptr;
    }
    // Two hosts' threads calling at once must not both get past the count.
    static std::atomic<bool> creating{false};
    if (pluginInstances().count.load() >= 1 || creating.exchange(true)) {
        // A plug-in scanner keeps the last instance it made and asks again
        // for every path that leads to the library (Qtractor's: main, effClose,
        // main, and that one kept): a scan is no instance the user asked for,
        // and a box would hold the scan until someone answers it.
        // A host that reads what a refusal returns, or drops the song of a
        // track without an effect, gets a record that keeps the song.
        const bool keepsSong = hostNeedsRefusedEffect(audioMaster);
        std::string text = kOneInstanceText;
        if (hostKeepsDeletedInstances(audioMaster))
            text = text + "\n\n" + kOtherTrackText;
        if (keepsSong)
            text = text + "\n\n" + kKeptSongText;
        if (hostNamesItself(audioMaster))
            refuse(text.c_str());
        else
            note(text.c_str());
        return keepsSong ? makeRefusedEffect(kQuorbelUniqueId) : nullptr;
    }
    pluginInstances().constructionFailed = false;
    TesselPlugin* plugin = nullptr;
    try {
        plugin = new (std::nothrow) TesselPlugin(audioMaster);
    } catch (...) {
        plugin = nullptr;
    }
    creating.store(false);
    if (!plugin)
        return nullptr;
    if (pluginInstances().constructionFailed) {
        delete plugin;
        return nullptr;
    }
    pluginInstances().running.store(&plugin->getEngine());
    return plugin->getAeffect();
}
