/*
 * Picks the desktop's dialog program at each request and falls back on the windows of own_dialogs
 * when neither program is found; fonts always use those windows. runProgram runs the program
 * through runHelperWatched, pumping the window system modally until it ends. It then folds the
 * result into an Outcome, which each run method reads with the parsers of dialog_helpers. A
 * program that did not run gives false, or Cancel for a message box.
 */
#include "platform/dialogs/desktop_dialogs.h"

#include "platform/dialogs/own_dialogs.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/helper_process.h"
#include "platform/window.h"
#include "platform/x11/x11_window_system.h"

namespace platform {

std::optional<DialogProgram> DesktopDialogs::findProgram()
{
    // zenity is tried first, so when both are installed kdialog is never used.
    if (programOnPath("zenity"))
        return DialogProgram::Zenity;
    if (programOnPath("kdialog"))
        return DialogProgram::Kdialog;
    return std::nullopt;
}

DesktopDialogs::Outcome DesktopDialogs::runProgram(const std::vector<std::string>& arguments, bool above)
{
    // Our windows keep painting and their timers run; input waits for the
    // dialog, as the system's own modal dialogs have it.
    auto* keeper = above ? dynamic_cast<X11WindowSystem*>(&system_) : nullptr;
    // The callback receives the child's pid. On each call it keeps the child's windows above ours
    // when asked, then lets our windows paint and run timers. On a window system other than X11,
    // dynamic_cast gives null and `above` has no effect.
    const HelperResult result = runHelperWatched(arguments, kOutputCap, [this, keeper](int pid) {
        if (keeper)
            keeper->keepWindowsOfProcessAbove(pid);
        system_.pumpModal(nullptr);
    });
    Outcome outcome;
    // Output past kOutputCap counts as a program that did not run, so a cut-off list of paths is
    // never read.
    outcome.ran = result.started && !result.overflowed;
    outcome.exitStatus = result.exitStatus;
    outcome.output = result.output;
    return outcome;
}

bool DesktopDialogs::runFiles(Window* owner, const FileDialogRequest& request, std::vector<std::string>& paths)
{
    const std::optional<DialogProgram> program = findProgram();
    if (!program)
        return ownFileDialog(system_, owner, request, paths);
    const Outcome outcome = runProgram(fileArguments(*program, request));
    // A host that reaps every child hides the status: the output tells.
    if (!outcome.ran || (outcome.exitStatus != 0 && outcome.exitStatus != -1))
        return false;
    // An empty output counts as a cancel, even with status 0.
    paths = parsePaths(outcome.output);
    return !paths.empty();
}

bool DesktopDialogs::runFont(Window* owner, FontChoice& font)
{
    return ownFontDialog(system_, owner, font);
}

bool DesktopDialogs::runColour(Window* owner, Colour& colour)
{
    const std::optional<DialogProgram> program = findProgram();
    if (!program)
        return ownColourDialog(system_, owner, colour);
    const Outcome outcome = runProgram(colourArguments(*program, colour));
    if (!outcome.ran || (outcome.exitStatus != 0 && outcome.exitStatus != -1))
        return false;
    // colour keeps its start value when the output cannot be read, since parseColour writes only
    // on success.
    return parseColour(outcome.output, colour);
}

int32_t DesktopDialogs::runMessageBox(Window* owner, const std::string& text, const std::string& caption,
                                      uint32_t style)
{
    const std::optional<DialogProgram> program = findProgram();
    if (!program)
        return ownMessageBox(system_, owner, text, caption, style);
    const Outcome outcome = runProgram(messageArguments(*program, text, caption, style), (style & kBoxSystemModal) != 0);
    if (!outcome.ran)
        return kAnswerCancel;
    // The status is not checked here; messageAnswer maps it, and unknown values become Cancel.
    return messageAnswer(*program, style, outcome.exitStatus, outcome.output);
}

} // namespace platform
