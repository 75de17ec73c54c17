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
#include "platform/system/save_failure.h"
#include "plugin/plugin_object.h"
#include "shell/usage_log.h"

#include <filesystem>

namespace {

constexpr const char* kSaveChangesQuestion = "Save changes to the current module?";

// The question before a save writes over a damaged zip: which file, and how
// many of its entries the save could not carry over.
std::string damagedFileQuestion(const std::string& path)
{
    const std::string name = "The file \"" + std::filesystem::path(path).filename().string() + "\"";
    const uint32_t lost = entriesLostOverwriting(path);
    if (lost == 0)
        return name + " is damaged, but all its entries can still be read and would be kept. Overwrite it?";
    return name + " is damaged: " + std::to_string(lost) + (lost == 1 ? " entry" : " entries") +
           " of it cannot be read and would be lost. Overwrite it?";
}


void report(const char* text)
{
    platform::setFileMessage(text);
    platform::setStatusText(text);
}

// The line and the toolbar after a save: what it came to, and why it failed.
void reportSave(const TesselSaveOutcome& result, const char* savedText)
{
    if (result.code == TesselSaveResult::kDamagedTarget) {
        platform::setFileMessage("Saving... cancelled.");
        platform::setStatusText("Saving cancelled: the damaged file there is left as it was.");
        return;
    }
    if (result.saved()) {
        report(savedText);
        return;
    }
    platform::setFileMessage("Saving... failed.");
    platform::tellSaveFailed(result.reason);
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
    // What the load finds wrong it says on the line; nothing said is told below.
    platform::clearStatusText();
    {
        // Read and decoded on this thread, which pumps nothing meanwhile:
        // the line above and the busy pointer reach the screen now, and
        // the pointer is back before a box can tell of unread samples.
        const platform::BusyWindows busy(editor_.pointerWindows());
        result = loadSong(editing, path);
    }
    if (result == kSongLoadTooLarge) {
        platform::setFileMessage("Loading... failed.");   // the status line says why
    } else if (result == kSongLoadFailed || result == kSongLoadedNothing) {
        platform::setFileMessage(result == kSongLoadFailed ? "Loading... failed." : "Loading... error.");
        if (platform::statusText().empty())
            platform::setStatusText(result == kSongLoadFailed ? "Loading... failed."
                                                               : "Loading failed: no song could be read from the file.");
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
    const std::string complete = "Loading... complete";
    const std::string status =
        unread.numbers.empty() ? complete : complete + "." + unreadSamplesStatus(unread.numbers, complete + ".");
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
    const TesselSaveOutcome updated =
        !saveAs && !path.empty() ? saveSongTo(path) : TesselSaveOutcome{};
    if (updated.code != TesselSaveResult::kFailed) {
        reportSave(updated, "Saving... complete (updated).");
        editor_.drawNow(editor_.currentPage());
        editor_.usageLog().logCommand(kCmdSaveModule, updated.saved() ? 1 : 0);
        return;
    }
    const bool chosen = chooseModuleFile(true, path);
    // The question is about the name that will be written.
    if (chosen)
        path = moduleSavePath(path);
    if (!chosen || (somethingAt(path) && !askYesNo("File already exists. Overwrite?", "Save Module..."))) {
        report("Saving... cancelled.");
        // The song's own file could not be written, and nothing else was:
        // the line keeps why, or the user would not know the song is unsaved.
        if (!updated.reason.empty())
            platform::tellSaveFailed(updated.reason);
        editor_.drawNow(editor_.currentPage());
        return;
    }
    platform::setFileMessage("Saving...");
    editor_.drawToolbarNow();
    const TesselSaveOutcome saved = saveSongTo(path);
    editor_.usageLog().logCommand(kCmdSaveModule, saved.saved() ? 1 : 0);
    reportSave(saved, "Saving... complete.");
    keepModuleFolder(path);
    editor_.drawNow(editor_.currentPage());
}

TesselSaveOutcome TesselFileCommands::saveSongTo(std::string& path)
{
    // Anything but a save leaves the old file as it was. A damaged zip there
    // is overwritten only once the user has heard what it loses.
    const std::string asked = path;
    const TesselSaveOutcome result = saveSong(*editor_.editing(), path, TesselDamagedTarget::kKeep);
    if (result.code != TesselSaveResult::kDamagedTarget || !askYesNo(damagedFileQuestion(path).c_str(), "Save Module..."))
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
