// Saving the preferences.

#include "editor/core/tessel_editor.h"
#include "platform/dialogs/message_box.h"
#include "plugin/plugin_globals.h"
#include "shell/command_scheme.h"
#include "shell/preferences.h"

#include <cstring>

namespace {

// Copies the folder with its terminating null only when that null also fits. With a 260-byte
// field, a 259-character folder takes all 260 bytes, and a 260-character one leaves the field as
// it was.
void storeFolder(char* field, size_t size, const std::string& folder)
{
    // A folder that does not fit is not stored cut; the old one stays.
    if (folder.size() < size)
        std::memcpy(field, folder.c_str(), folder.size() + 1);
}

} // namespace

// Gathers the window's place, the three file folders and the song's timing into the plug-in's
// preferences, then writes them with the default command scheme. Only the kNoFolder result is
// reported to the user, in an error box.
void TesselEditor::savePreferences()
{
    TesselPreferences& preferences = pluginPreferences();
    platform::Window* window = editorWindow();
    // With no editor window, or while inOwnHost() holds, the four stored position fields keep
    // their earlier values.
    if (window && !inOwnHost()) {
        const platform::Rect place = window->rect();
        preferences.positionX1 = place.left;
        preferences.positionY1 = place.top;
        preferences.positionX2 = place.right;
        preferences.positionY2 = place.bottom;
    }
    storeFolder(preferences.modulePath, sizeof preferences.modulePath, fileCommands_.moduleFolder());
    storeFolder(preferences.samplePath, sizeof preferences.samplePath, fileCommands_.sampleFolder());
    storeFolder(preferences.instrumentPath, sizeof preferences.instrumentPath, fileCommands_.instrumentFolder());
    const TesselModule& song = editing_.song();
    // The timing is taken from the song being edited at the moment of saving, not from any earlier
    // preference.
    const TesselSongTiming timing{song.tempo, song.resolution, song.rowsPerQuarter};
    if (preferences.save(defaultScheme(), timing) == TesselPreferencesSave::kNoFolder)
        platform::showMessageBox(kPreferencesFolderError, "Quorbel", platform::kBoxIconError);
}
