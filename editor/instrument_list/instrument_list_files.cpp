// The instrument page's file and song operations: New, Load, Save, Swap and
// the colour chooser. New, Load and Swap are edits of their own, so the
// page's copy of the instrument is not assigned after them.
#include "editor/instrument_list/instrument_list_edit.h"

#include "editing/slot_edits.h"
#include "pagekit/file_box.h"
#include "gui_vst2/file_selector.h"
#include "model/audio_files/wav_reader.h"
#include "model/file_kind.h"
#include "model/instrument/instrument_import.h"
#include "model/song/module.h"
#include "model/zip/zip_helpers.h"
#include "platform/busy_windows.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/folders.h"
#include "platform/system/process_files.h"
#include "platform/status_text.h"
#include "platform/system/save_failure.h"
#include "platform/window.h"
#include "plugin/plugin_object.h"
#include "shell/usage_log.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Size of the buffer the file selector writes the chosen path into.
constexpr size_t kPathSize = 1024;

// Trailing spaces are cut: "Bass   " gives "Bass", and an all-space name gives an empty string.
std::string trimmedName(const TesselInstrument& instrument)
{
    std::string name = instrument.nameText();
    const auto last = name.find_last_not_of(' ');
    name.resize(last == std::string::npos ? 0 : last + 1);
    return name;
}

// The temporary names the file kinds know are lower case.
std::string lowered(std::string text)
{
    // tolower gets an unsigned char value, since passing a negative char is undefined.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The status line after an instrument came into its slot: `loaded` names
// it, and the samples that found no free slot are counted; one that came
// without any of them is not called loaded, as it plays nothing.
void reportLoaded(unsigned result, const std::string& loaded, const TesselImportedSamples& samples)
{
    // The none case is taken when missed reaches used: 4 used and 4 missed reads "has none", while
    // 4 used and 1 missed reads "1 of 4 samples found no slot".
    if (result == kFileNoFreeSlot && samples.missed >= samples.used)
        platform::formatStatusText("%s has none of its samples: no free slot.", loaded.c_str());
    else if (result == kFileNoFreeSlot)
        platform::formatStatusText("%s loaded; %d of %d samples found no slot.", loaded.c_str(), samples.missed,
                                   samples.used);
    else
        platform::formatStatusText("%s loaded successfully.", loaded.c_str());
}

// Keeps the trailing slash: "/a/b/c.zip" gives "/a/b/"; a path with no slash gives an empty
// string.
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A private folder under the temporary one; removed with what it holds.
struct ScratchFolder {
    // mkdtemp creates the folder and rewrites the pattern in place; on failure path stays empty,
    // which the destructor and loadInstrument check.
    ScratchFolder()
    {
        std::string pattern = platform::joinPath(platform::temporaryFolder(), platform::processFilePattern("qrbl"));
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder()
    {
        // Removal errors go into the error code instead of throwing from the destructor.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

// Nothing happens without an editor window. The question is shown between beginPopup and endPopup,
// and only Yes goes on. The action is logged before the slot is cleared; if clearInstrumentSlot
// fails, no message is set and the pattern editor's list is not refilled.
void TesselInstrumentListUI::newInstrument()
{
    TesselEditorPageServices* full = owner();
    platform::Window* window = full ? full->editorWindow() : nullptr;
    if (!window)
        return;
    editor->beginPopup();
    const int32_t answer = window->system().dialogs().messageBox(
        window, "This will erase the current instrument. Are you sure?", "New Instrument...",
        platform::kBoxYesNo | platform::kBoxIconQuestion);
    editor->endPopup();
    if (answer != platform::kAnswerYes)
        return;
    logUsageAction(kCmdNewInstrument, current_ + 1);
    if (!clearInstrumentSlot(*editing, current_))
        return;
    songWritten_ = true;
    platform::setFileMessage("Instrument erased.");
    platform::setStatusText("Instrument erased.");
    refillPatternEditorList();
}

// A refused swap returns false and leaves songWritten_ and the list as they were.
bool TesselInstrumentListUI::swapInstruments(int32_t a, int32_t b, bool inPatterns)
{
    if (!swapInstrumentSlots(*editing, a, b, inPatterns))
        return false;
    songWritten_ = true;
    refillPatternEditorList();
    return true;
}

// path is a file or "file::member". A member of a module file is taken from the file box's
// preview, and only when the preview lists that same file; any other member is extracted from a
// zip archive into the scratch folder and read like a plain file. A refused preview or extraction
// leaves result at kFileUnreadable and reports a corrupt file.
void TesselInstrumentListUI::loadInstrument(const std::string& path, int32_t target)
{
    if (target < 0 || target >= kInstruments)
        return;
    platform::setFileMessage("Loading instrument(s)...");
    // The file is read and decoded on this thread, which pumps nothing
    // meanwhile: the toolbar's line and the busy pointer reach the screen now.
    redrawNow(editor ? editor->toolbarPage() : nullptr);
    redrawNow(this);
    TesselEditorPageServices* full = owner();
    const platform::BusyWindows busy(full ? full->pointerWindows() : std::vector<platform::Window*>());
    // songWritten_ is set before the outcome is known, so a failed load also sets it.
    songWritten_ = true;
    // A reference into the song, read after the import, so the status line names the instrument
    // just loaded.
    const TesselInstrument& slot = song->instruments[static_cast<size_t>(target)];
    unsigned result = kFileUnreadable;
    const auto separator = path.find("::");
    std::string file = path;
    std::string member;
    // Declared here so the folder, and any file extracted into it, last until the load is done.
    ScratchFolder scratch;
    TesselImportedSamples brought;
    if (separator != std::string::npos) {
        file = path.substr(0, separator);
        member = path.substr(separator + 2);
    }
    if (separator != std::string::npos && moduleFileKind(file) != kModuleNone) {
        // The entries of a module are "%.2d" of the instrument's number.
        const int32_t index = std::atoi(member.c_str()) - 1;
        TesselModule* preview = fileBox_->previewModule();
        // The preview is used only when it is of this very file: member "05" gives index 4.
        if (preview && fileBox_->listedPath() == file && index >= 0 && index < kInstruments) {
            result = importInstrumentSlot(*editing, target, preview->instruments[static_cast<size_t>(index)],
                                          preview->samples, &brought);
            // In this branch only an attempted import is logged.
            logUsageAction(kCmdLoadInstrument, static_cast<int32_t>(result));
        }
        if (result == kFileLoaded || result == kFileNoFreeSlot)
            reportLoaded(result, "Instrument " + member, brought);
        else
            platform::setStatusText("Loading Error: Corrupt or unsupported instrument file.");
    } else {
        if (separator != std::string::npos) {
            // With no scratch folder the name stays empty and the member is not extracted.
            const std::string extracted =
                scratch.path.empty() ? std::string() : scratch.path + "/~qrbl" + lowered(platform::fileExtension(member)) + ".tmp";
            if (!isZipFile(file) || extracted.empty()
                || !zipExtractFile(file.c_str(), extracted.c_str(), member.c_str()))
                file.clear();
            else
                file = extracted;
        }
        if (!file.empty()) {
            // Read into a scratch instrument and sample table first: a damaged
            // file leaves the song untouched.
            auto loaded = std::make_unique<TesselInstrument>();
            // A whole kSamples table is allocated on the heap for the file's samples.
            auto samples = std::make_unique<std::array<TesselSample, kSamples>>();
            result = loaded->loadFile(file, *samples);
            if (result == kFileLoaded)
                result = importInstrumentSlot(*editing, target, *loaded, *samples, &brought);
        }
        // Logged with the result code whatever the outcome.
        logUsageAction(kCmdLoadInstrument, static_cast<int32_t>(result));
        if (result == kFileLoaded || result == kFileNoFreeSlot)
            reportLoaded(result, "Instrument '" + trimmedName(slot) + "'", brought);
        else if (result == kFileNothingFound)
            platform::setStatusText("Loading Error: No instruments found in file.");
        else if (result == kFileTooLong)
            platform::setStatusText(sampleTooLongText());
        else
            platform::setStatusText("Loading Error: Corrupt or unsupported instrument file.");
    }
    // The toolbar's line must not call a refused file a completed load; an
    // instrument that came without some samples did load.
    platform::setFileMessage(result == kFileLoaded || result == kFileNoFreeSlot ? "Loading instrument... completed."
                                                                                : "Loading instrument... failed.");
    refillPatternEditorList();
    setDirty();
}

// Needs an owner and a plugin. The file selector gets a writable copy of the start folder and a
// zeroed buffer of kPathSize for the answer; a count of 0 or less counts as cancelled.
void TesselInstrumentListUI::saveInstrument()
{
    TesselEditorPageServices* full = owner();
    if (!full || !plugin)
        return;
    VstFileType type("Compressed Quorbel Instrument", ".zip", "zip", "zip", "audio/qbz", "audio/x-qbz");
    VstFileSelect selection{};
    selection.command = kVstFileSave;
    selection.type = kVstFileType;
    selection.nbFileTypes = 1;
    selection.fileTypes = &type;
    std::snprintf(selection.title, sizeof selection.title, "%s", "Save Instrument...");
    std::string start = full->instrumentFolder();
    // The slash keeps an appended pattern inside the folder; an empty folder stays empty, giving
    // just "*.zip".
    if (!start.empty() && start.back() != '/')
        start += '/';
    if (hostWantsFilePattern(editing))
        start += "*.zip";
    std::vector<char> initial(start.begin(), start.end());
    initial.push_back('\0');
    selection.initialPath = initial.data();
    std::vector<char> chosen(kPathSize, '\0');
    selection.returnPath = chosen.data();
    selection.sizeReturnPath = static_cast<VstInt32>(chosen.size());
    int32_t count = 0;
    {
        editor->beginPopup();
        CFileSelector selector(plugin);
        count = selector.run(&selection, full->editorWindow());
        editor->endPopup();
    }
    if (count <= 0) {
        platform::setStatusText("Saving cancelled.");
        platform::setFileMessage("Saving instrument... cancelled.");
        return;
    }
    platform::setFileMessage("Saving instrument...");
    redrawNow(this);
    const std::string path = chosen.data();
    std::string name;
    const platform::FileSave saved = saveInstrumentSlot(*editing, current_, path, name);
    logUsageAction(kCmdSaveInstrument, saved ? 1 : 0);
    if (saved)
        platform::formatStatusText("Instrument '%s' saved successfully.", name.c_str());
    else
        platform::tellSaveFailed(saved.reason);
    // The folder of the chosen path is remembered whether or not the save succeeded.
    full->instrumentFolder() = folderOf(path);
    platform::setFileMessage(saved ? "Saving instrument... completed." : "Saving instrument... failed.");
}

// Returns the colour as 0xRRGGBB: the stored one, with its top byte masked off, when there is no
// window or the dialog is cancelled, and otherwise the chosen one. 0x336699 goes into the dialog
// as red 0x33, green 0x66, blue 0x99. The instrument itself is not changed here.
uint32_t TesselInstrumentListUI::chooseColour()
{
    const uint32_t old = song->instruments[static_cast<size_t>(current_)].colour & 0xFFFFFF;
    TesselEditorPageServices* full = owner();
    platform::Window* window = full ? full->editorWindow() : nullptr;
    if (!window)
        return old;
    platform::Colour colour = platform::rgb(static_cast<uint8_t>(old >> 16), static_cast<uint8_t>(old >> 8),
                                            static_cast<uint8_t>(old));
    editor->beginPopup();
    const bool chose = window->system().dialogs().chooseColour(window, colour);
    editor->endPopup();
    if (!chose)
        return old;
    return uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 | colour.blue;
}
