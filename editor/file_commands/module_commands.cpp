// The module file commands themselves: erase, open, save and the questions
// before an edited song is replaced.

#include "editor/file_commands/file_commands.h"
#include "editing/song_editing.h"
#include "editing/song_file_edits.h"
#include "engine/song_files/module_file.h"
#include "pagekit/page_numbers.h"
#include "patterneditor/pattern_editor_page.h"
#include "model/sample/unread_samples.h"
#include "model/song/host_chunk_limit.h"
#include "platform/busy_windows.h"
#include "platform/dialogs/dialogs.h"
#include "platform/status_text.h"
#include "plugin/plugin_object.h"
#include "shell/usage_log.h"

#include <filesystem>

namespace {

constexpr const char* kSaveChangesQuestion = "Save changes to the current module?";
constexpr const char* kDamagedFileQuestion =
    "The file there is damaged: the entries of it that cannot be read would be lost. Overwrite it?";


void report(const char* text)
{
    platform::setFileMessage(text);
    platform::setStatusText(text);
}

// The line and the toolbar after a save: what it came to.
void reportSave(TesselSaveResult result, const char* savedText)
{
    if (result == TesselSaveResult::kDamagedTarget) {
        platform::setFileMessage("Saving... cancelled.");
        platform::setStatusText("Saving cancelled: the damaged file there is left as it was.");
        return;
    }
    report(result == TesselSaveResult::kSaved ? savedText : "Saving... failed.");
}

// A loaded song opens where it starts: at the pattern of its current order
// entry (its first), so that the order readout shows that entry; pattern 0
// when the entry holds none.
int32_t firstPatternShown(const TesselModule& song, int32_t order)
{
    if (order < 0 || order >= kOrderEntries)
        return 0;
    const int32_t pattern = song.orderList.entries[static_cast<size_t>(order)].pattern;
    return pattern >= 0 && pattern < kPatterns ? pattern : 0;
}

bool somethingAt(const std::string& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

} // namespace

void TesselFileCommands::newModule()
{
    if (!askYesNo("This will erase all patterns, samples and instruments. Are you sure?", "New..."))
        return;
    if (editor_.patternEditorPage())
        editor_.patternEditorPage()->resetView();
    // Without the song lock nothing was erased, and nothing says it was.
    if (!eraseSong(*editor_.editing()))
        return;
    // A song made here: the session keeps it, not a host's song held meanwhile.
    plugin_.letGoOfHostSong();
    editor_.tellHostSongChanged();
    if (editor_.patternEditorPage())
        editor_.patternEditorPage()->rebuild();
    if (editor_.currentPage())
        editor_.currentPage()->setDirty();
    report("Module erased.");
    editor_.usageLog().logCommand(kCmdNewModule, 0);
}

void TesselFileCommands::openModule()
{
    // Asked before anything stops, so that Cancel leaves the song playing.
    if (!offerToSaveChanges("Open Module..."))
        return;
    TesselSongEditing& editing = *editor_.editing();
    if (!stopForLoad(editing)) {
        platform::setStatusText("Error: You cannot load a module while Quorbel is playing.");
        return;
    }
    std::string path;
    if (!chooseModuleFile(false, path)) {
        report("Loading... cancelled.");
        // The song stopped only for the dialog.
        playOnWithHost(editing);
        return;
    }
    platform::setFileMessage("Loading...");
    editor_.drawToolbarNow();
    if (editor_.patternEditorPage())
        editor_.patternEditorPage()->resetView();
    int result = kSongLoadFailed;
    {
        // Read and decoded on this thread, which pumps nothing meanwhile:
        // the line above and the busy pointer reach the screen now, and
        // the pointer is back before a box can tell of unread samples.
        const platform::BusyWindows busy(editor_.pointerWindows());
        result = loadSong(editing, path);
    }
    if (result == kSongLoadTooLarge) {
        platform::setFileMessage("Loading... failed.");   // the status line says why
    } else if (result == kSongLoadFailed) {
        report("Loading... failed.");
    } else if (result == kSongLoadedNothing) {
        platform::setFileMessage("Loading... error.");
    } else {
        plugin_.letGoOfHostSong();
        editor_.tellHostSongChanged();
        platform::setFileMessage("Loading... complete.");
        tellUnreadSamples();
        tellTooLargeForHost("Open Module...");
        if (editor_.patternEditorPage())
            editor_.patternEditorPage()->goToPattern(firstPatternShown(editing.song(), editing.playback().currentOrder()), true);
        editor_.switchPage(kPatternEditorPage, true);
    }
    editor_.usageLog().logCommand(kCmdLoadModule, result);
    keepModuleFolder(path);
    editor_.drawNow(editor_.currentPage());
}

// The status line after a load, naming the samples whose audio could not be
// read, which a box then tells of as well.
void TesselFileCommands::tellUnreadSamples()
{
    const TesselUnreadSamples unread = unreadSamplesOf(*editor_.editing());
    // The line has never had a full stop; one comes before the samples' names.
    const std::string status =
        "Loading... complete" + (unread.numbers.empty() ? "" : "." + unreadSamplesStatus(unread.numbers));
    platform::setStatusText(status.c_str());
    if (!unread.numbers.empty())
        tell(unreadSamplesMessage(unread).c_str(), "Open Module...");
}

// A song the host cannot take back whole is told of when it comes in, not
// first at the host's next save.
void TesselFileCommands::tellTooLargeForHost(const char* title)
{
    const uint64_t audio = songAudioBytes(editor_.editing()->song());
    if (tooLargeForHost(audio))
        tell(tooLargeForHostMessage(audio).c_str(), title);
}

void TesselFileCommands::saveModule(int32_t saveAs)
{
    // Update the song's own file; a failure asks for another one.
    std::string path = editor_.editing()->song().songPath;
    const TesselSaveResult updated =
        !saveAs && !path.empty() ? saveSongTo(path) : TesselSaveResult::kFailed;
    if (updated != TesselSaveResult::kFailed) {
        reportSave(updated, "Saving... complete (updated).");
        editor_.drawNow(editor_.currentPage());
        editor_.usageLog().logCommand(kCmdSaveModule, updated == TesselSaveResult::kSaved ? 1 : 0);
        return;
    }
    const bool chosen = chooseModuleFile(true, path);
    // The question is about the name that will be written.
    if (chosen)
        path = moduleSavePath(path);
    if (!chosen || (somethingAt(path) && !askYesNo("File already exists. Overwrite?", "Save Module..."))) {
        report("Saving... cancelled.");
        editor_.drawNow(editor_.currentPage());
        return;
    }
    platform::setFileMessage("Saving...");
    editor_.drawToolbarNow();
    const TesselSaveResult saved = saveSongTo(path);
    editor_.usageLog().logCommand(kCmdSaveModule, saved == TesselSaveResult::kSaved ? 1 : 0);
    reportSave(saved, "Saving... complete.");
    keepModuleFolder(path);
    editor_.drawNow(editor_.currentPage());
}

TesselSaveResult TesselFileCommands::saveSongTo(std::string& path)
{
    // Anything but a save leaves the old file as it was. A damaged zip there
    // is overwritten only once the user has heard what it loses.
    const std::string asked = path;
    const TesselSaveResult result = saveSong(*editor_.editing(), path, TesselDamagedTarget::kKeep);
    if (result != TesselSaveResult::kDamagedTarget || !askYesNo(kDamagedFileQuestion, "Save Module..."))
        return result;
    path = asked;
    return saveSong(*editor_.editing(), path, TesselDamagedTarget::kOverwrite);
}

bool TesselFileCommands::offerToSaveChanges(const char* caption)
{
    const TesselModule& song = editor_.editing()->song();
    if (!song.edited())
        return true;
    const int32_t answer = askYesNoCancel(kSaveChangesQuestion, caption);
    if (answer == platform::kAnswerNo)
        return true;
    if (answer != platform::kAnswerYes)
        return false;
    // As Ctrl+S: the song's own file, else a name asked for.
    saveModule(0);
    return !song.edited();
}

VstIntPtr TesselFileCommands::answerQuitQuestion()
{
    if (!editor_.editing()->song().edited())
        return kQuitNothingLost;
    return offerToSaveChanges("Quorbel") ? kQuitGo : kQuitStay;
}
