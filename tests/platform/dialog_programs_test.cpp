// The desktop's dialog programs: command lines built for zenity and
// kdialog, their answers read back, and stand-in programs first on PATH run
// as the user's would be.

#include "dialog_test_support.h"
#include "platform/dialogs/desktop_dialogs.h"
#include "platform/dialogs/dialog_helpers.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/helper_process.h"

#include <gtest/gtest.h>

#include <signal.h>

using namespace platform;

namespace {

using Args = std::vector<std::string>;

FileDialogRequest modulesAndSamples(FileDialogKind kind)
{
    FileDialogRequest request;
    request.kind = kind;
    request.title = "Load";
    request.filters = {{"Module (.zip)", {"zip"}}, {"Sample (.wav)", {"wav", "WAV"}},
                       {"All Supported Types (*.zip;*.wav)", {"zip", "wav"}}, {"All Files (*.*)", {}}};
    // Counted from 1, so 3 picks "All Supported Types", which zenity then lists first.
    request.filterIndex = 3;
    return request;
}

TEST(DialogPrograms, PatternsAreCaseBlind)
{
    // Each letter becomes a bracket of both cases, and other characters stay as they are: "MP3"
    // keeps its 3, and "*" is bracketed so it matches literally. An empty extension matches every
    // name.
    const std::pair<const char*, const char*> cases[] = {
        {"wav", "*.[wW][aA][vV]"}, {"MP3", "*.[mM][pP]3"}, {"", "*"}, {"a*", "*.[aA][*]"},
    };
    for (const auto& [extension, pattern] : cases)
        EXPECT_EQ(caseBlindPattern(extension), pattern) << extension;
}

TEST(DialogPrograms, ZenityListsTheSelectedFilterFirst)
{
    // The chosen filter comes first and the rest keep their order. "wav" and "WAV" give the same
    // pattern twice, and "All Files" has no extensions, so it becomes "*".
    const Args args = fileArguments(DialogProgram::Zenity, modulesAndSamples(FileDialogKind::OpenSeveral));
    const Args expected{"zenity",
                        "--file-selection",
                        "--title=Load",
                        "--multiple",
                        "--separator=\n",
                        "--file-filter=All Supported Types (*.zip;*.wav) | *.[zZ][iI][pP] *.[wW][aA][vV]",
                        "--file-filter=Module (.zip) | *.[zZ][iI][pP]",
                        "--file-filter=Sample (.wav) | *.[wW][aA][vV] *.[wW][aA][vV]",
                        "--file-filter=All Files (*.*) | *"};
    EXPECT_EQ(args, expected);
}

TEST(DialogPrograms, EveryKindHasItsCommandLine)
{
    ScratchFolder folder;
    FileDialogRequest save;
    save.kind = FileDialogKind::Save;
    save.startPath = folder.path();
    save.filters = {{"Module (.zip)", {"zip"}}};
    FileDialogRequest pick;
    pick.kind = FileDialogKind::Folder;
    pick.title = "Select a directory...";
    pick.startPath = folder.path();
    pick.filters = save.filters;

    // With no title there is no --title, and the start folder gets a trailing slash.
    EXPECT_EQ(fileArguments(DialogProgram::Zenity, save),
              (Args{"zenity", "--file-selection", "--save", "--filename=" + folder.path() + "/",
                    "--file-filter=Module (.zip) | *.[zZ][iI][pP]"}));
    // A folder choice adds --directory and drops the filters.
    EXPECT_EQ(fileArguments(DialogProgram::Zenity, pick),
              (Args{"zenity", "--file-selection", "--title=Select a directory...", "--directory",
                    "--filename=" + folder.path() + "/"}));
    // kdialog takes the start path as a positional argument and filters as "pattern|label"; its
    // title comes as two arguments.
    EXPECT_EQ(fileArguments(DialogProgram::Kdialog, save),
              (Args{"kdialog", "--getsavefilename", folder.path() + "/", "*.[zZ][iI][pP]|Module (.zip)"}));
    EXPECT_EQ(fileArguments(DialogProgram::Kdialog, pick),
              (Args{"kdialog", "--title", "Select a directory...", "--getexistingdirectory", folder.path() + "/"}));
}

TEST(DialogPrograms, AnswersAreRead)
{
    // Answers split on newlines. Trailing \r and blank lines are dropped, so a lone newline gives
    // no paths.
    EXPECT_EQ(parsePaths("/a b/c.zip\n/d/e.wav\r\n\n"), (Args{"/a b/c.zip", "/d/e.wav"}));
    EXPECT_TRUE(parsePaths("\n").empty());

    // rgb, rgba with its alpha ignored, and hex forms are read. A component over 255, a missing
    // component and colour names are refused.
    const std::pair<const char*, bool> colours[] = {
        {"rgb(10,20,30)\n", true}, {"rgba(10,20,30,0.5)", true}, {"#0a141e\n", true},
        {"rgb(10,20,300)", false}, {"rgb(10,20)", false},        {"blue", false},
    };
    for (const auto& [text, valid] : colours) {
        // Preset to black so a successful parse shows the value it wrote.
        Colour colour = rgb(0, 0, 0);
        EXPECT_EQ(parseColour(text, colour), valid) << text;
        if (valid) {
            EXPECT_EQ(colour, rgb(10, 20, 30)) << text;
        }
    }

    struct Box {
        DialogProgram program;
        uint32_t style;
        // The dialog program's exit status.
        int status;
        const char* output;
        int32_t answer;
    };
    // As zenity 3.44 and kdialog 22.12 answer: with --switch each button
    // prints its label and exits 1; Escape and the close button exit 1
    // (kdialog 2) printing nothing, and that is Cancel, never No.
    const Box boxes[] = {
        {DialogProgram::Zenity, kBoxYesNo, 1, "Yes\n", kAnswerYes},
        {DialogProgram::Zenity, kBoxYesNo, 1, "No\n", kAnswerNo},
        {DialogProgram::Zenity, kBoxYesNo, 1, "", kAnswerCancel},
        {DialogProgram::Zenity, kBoxYesNoCancel, 1, "Yes\n", kAnswerYes},
        {DialogProgram::Zenity, kBoxYesNoCancel, 1, "No\n", kAnswerNo},
        {DialogProgram::Zenity, kBoxYesNoCancel, 1, "Cancel\n", kAnswerCancel},
        {DialogProgram::Zenity, kBoxYesNoCancel, 1, "", kAnswerCancel},
        {DialogProgram::Zenity, kBoxYesNoCancel, 0, "", kAnswerCancel},
        {DialogProgram::Zenity, kBoxYesNoCancel, -1, "Yes\nNo\n", kAnswerCancel},
        {DialogProgram::Zenity, kBoxOkCancel, 1, "OK\n", kAnswerOk},
        {DialogProgram::Zenity, kBoxOkCancel, 1, "", kAnswerCancel},
        {DialogProgram::Zenity, kBoxOk, 1, "", kAnswerOk},
        {DialogProgram::Kdialog, kBoxYesNoCancel, 0, "", kAnswerYes},
        {DialogProgram::Kdialog, kBoxYesNoCancel, 1, "", kAnswerNo},
        {DialogProgram::Kdialog, kBoxYesNoCancel, 2, "", kAnswerCancel},
        {DialogProgram::Kdialog, kBoxYesNo, 1, "", kAnswerNo},
        {DialogProgram::Kdialog, kBoxYesNo, 2, "", kAnswerCancel},
        {DialogProgram::Kdialog, kBoxOkCancel, 1, "", kAnswerCancel},
        {DialogProgram::Kdialog, kBoxOkCancel, 0, "", kAnswerOk},
    };
    // For zenity the printed label decides, and status 0 or -1 gives Cancel even with "Yes"
    // printed. kdialog is read from its status alone: 0 is Yes or OK, 1 is No (Cancel for
    // OK/Cancel), and 2 is Cancel.
    for (const Box& box : boxes)
        EXPECT_EQ(messageAnswer(box.program, box.style, box.status, box.output), box.answer)
            << box.style << " " << box.status;
}

class StandInPrograms : public ::testing::Test {
protected:
    // A headless top-level window whose handler records every message, so tests can count what
    // arrived while a dialog ran.
    StandInPrograms()
    {
        WindowOptions options;
        options.kind = WindowOptions::Kind::TopLevel;
        options.rect = {0, 0, 200, 100};
        options.handler = &journal;
        window = system.createWindow(options);
    }

    struct Journal : WindowHandler {
        // Returning true claims each message after noting its kind.
        bool handleMessage(Window&, WindowMessage& message) override
        {
            kinds.push_back(message.kind);
            return true;
        }
        size_t count(MessageKind kind) const { return size_t(std::count(kinds.begin(), kinds.end(), kind)); }
        std::vector<MessageKind> kinds;
    };

    ScratchFolder folder;
    HeadlessWindowSystem system;
    Journal journal;
    std::unique_ptr<Window> window;
    DesktopDialogs desktop{system};
};

TEST_F(StandInPrograms, ATitleArrivesAsOneLiteralArgumentAndTheAnswerIsParsed)
{
    writeStandIn(folder, "zenity");
    writeFile(folder / "answer.txt", "/music/one song.zip\n");
    PathOverride path(folder.path());
    FileDialogRequest request = modulesAndSamples(FileDialogKind::Open);
    // Quotes, $(...), backticks, ";" and "*" must reach the program as one literal argument. No
    // shell may run them, so the file "pwned" never appears.
    request.title = "Load \"my\" 'song' $(touch " + folder.path() + "/pwned) `id` ; *";
    std::vector<std::string> paths;
    ASSERT_TRUE(desktop.chooseFiles(window.get(), request, paths));
    EXPECT_EQ(paths, Args{"/music/one song.zip"});
    const Args args = recordedArguments(folder);
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[0], "--file-selection");
    // The title is the second recorded argument, intact after "--file-selection".
    EXPECT_EQ(args[1], "--title=" + request.title);
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST_F(StandInPrograms, SeveralFilesComeAsFullPathsAndCancelIsNoAnswer)
{
    writeStandIn(folder, "zenity");
    PathOverride path(folder.path());
    writeFile(folder / "answer.txt", "/m/a.wav\n/m/b.wav\n/m/c.wav\n");
    std::vector<std::string> paths;
    // Three answer lines come back as three paths, in order.
    ASSERT_TRUE(desktop.chooseFiles(window.get(), modulesAndSamples(FileDialogKind::OpenSeveral), paths));
    EXPECT_EQ(paths, (Args{"/m/a.wav", "/m/b.wav", "/m/c.wav"}));

    // Exit status 1 with no output: the file choice fails and the yes/no box answers Cancel.
    writeFile(folder / "status.txt", "1");
    writeFile(folder / "answer.txt", "");
    EXPECT_FALSE(desktop.chooseFiles(window.get(), modulesAndSamples(FileDialogKind::Open), paths));
    EXPECT_EQ(desktop.messageBox(window.get(), "Sure?", "Quorbel", kBoxYesNo), kAnswerCancel);
    EXPECT_EQ(recordedArguments(folder), (Args{"--question", "--switch", "--extra-button=Yes", "--extra-button=No",
                                               "--no-markup", "--title=Quorbel", "--text=Sure?"}));
    writeFile(folder / "answer.txt", "No\n");
    EXPECT_EQ(desktop.messageBox(window.get(), "Save?", "Quorbel", kBoxYesNoCancel), kAnswerNo);
    EXPECT_EQ(recordedArguments(folder),
              (Args{"--question", "--switch", "--extra-button=Yes", "--extra-button=No", "--extra-button=Cancel",
                    "--no-markup", "--title=Quorbel", "--text=Save?"}));
}

TEST_F(StandInPrograms, OutputBeyondTheCapIsAFailureNotAPartialAnswer)
{
    const std::string script = folder / "zenity";
    // The script prints 2,000,000 bytes; the call must fail rather than return a truncated path.
    writeFile(script, "#!/bin/sh\n/usr/bin/head -c 2000000 /dev/zero | /usr/bin/tr '\\0' 'a'\n");
    // Owner permissions make the script executable so it can run from PATH.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    PathOverride path(folder.path());
    std::vector<std::string> paths;
    EXPECT_FALSE(desktop.chooseFiles(window.get(), modulesAndSamples(FileDialogKind::Open), paths));
}

TEST_F(StandInPrograms, KdialogServesWhenThereIsNoZenity)
{
    // Only kdialog is present, so it serves the colour dialog.
    writeStandIn(folder, "kdialog");
    writeFile(folder / "answer.txt", "#102030\n");
    PathOverride path(folder.path());
    Colour colour = rgb(1, 2, 3);
    ASSERT_TRUE(desktop.chooseColour(window.get(), colour));
    EXPECT_EQ(colour, rgb(16, 32, 48));
    // The current colour 1,2,3 is passed as the default #010203. The answer #102030 reads back as
    // 16,32,48.
    EXPECT_EQ(recordedArguments(folder), (Args{"--getcolor", "--default", "#010203"}));
}

TEST_F(StandInPrograms, WhileTheProgramShowsWindowsPaintAndTimeButTakeNoInput)
{
    const std::string script = folder / "zenity";
    // The sleep keeps the dialog open while the queued window messages wait.
    writeFile(script, "#!/bin/sh\n/bin/sleep 0.1\necho /m/a.zip\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    PathOverride path(folder.path());
    // Earlier messages are pumped and the journal cleared, so only the events queued below are
    // counted.
    system.pump();
    journal.kinds.clear();
    window->takeFocus();
    window->setTimer(7, 10);
    system.advance(20);
    window->invalidate({0, 0, 10, 10});
    system.pressKey('A');
    system.click(*window, {5, 5});
    std::vector<std::string> paths;
    ASSERT_TRUE(desktop.chooseFiles(window.get(), modulesAndSamples(FileDialogKind::Open), paths));
    // While the program ran, the window got exactly one paint and one timer message, but the
    // queued key and click never reached it.
    EXPECT_EQ(journal.count(MessageKind::Paint), 1u);
    EXPECT_EQ(journal.count(MessageKind::Timer), 1u);
    EXPECT_EQ(journal.count(MessageKind::KeyDown), 0u);
    EXPECT_EQ(journal.count(MessageKind::ButtonDown), 0u);
}

TEST(HelperProcess, ReportsWhatCouldNotRun)
{
    // A missing program and an empty argument list both report started as false.
    EXPECT_FALSE(runHelper({"/nonexistent/program"}, 100, nullptr).started);
    EXPECT_FALSE(runHelper({}, 100, nullptr).started);
    // A cap of 4 keeps "1234" and sets overflowed, while exit status 3 is still reported.
    const HelperResult ran = runHelper({"/bin/sh", "-c", "printf 12345678; exit 3"}, 4, nullptr);
    EXPECT_TRUE(ran.started);
    EXPECT_EQ(ran.exitStatus, 3);
    EXPECT_EQ(ran.output, "1234");
    EXPECT_TRUE(ran.overflowed);
    EXPECT_FALSE(programOnPath("surely-no-such-program-here"));
    EXPECT_TRUE(programOnPath("sh"));

    // The Host blocks its stop signals; a dialog it starts must still end on them.
    sigset_t stops, before;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    // SIGTERM and SIGINT are blocked in this thread before the helper starts. The old mask comes
    // back right after, so later tests are unaffected.
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    const HelperResult mask = runHelper({"grep", "SigBlk", "/proc/self/status"}, 100, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // All zeros means the started program blocks no signals, even though its parent blocked two.
    EXPECT_EQ(mask.output, "SigBlk:\t0000000000000000\n");
}

} // namespace

namespace {

// DISPLAY as the test sets it while it lives; empty: unset.
class DisplayOverride {
public:
    explicit DisplayOverride(const char* display)
    {
        // An unset DISPLAY and an empty one are both kept as empty, so the destructor unsets
        // DISPLAY for either.
        if (const char* old = std::getenv("DISPLAY"))
            old_ = old;
        display ? setenv("DISPLAY", display, 1) : unsetenv("DISPLAY");
    }
    ~DisplayOverride() { old_.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", old_.c_str(), 1); }

private:
    std::string old_;
};

} // namespace

// The platform's refusals reach the user through the desktop's dialog and
// standard error both; with no display nobody could answer a box, so the
// line alone is written and nothing waits.
TEST(PlatformMessageBox, ShowsThroughTheDialogProgramAndStillPrints)
{
    ScratchFolder folder;
    PathOverride path(folder.path());
    const char text[] = "ERROR: You can only run one instance of Quorbel at a time.";
    const struct {
        const char* program;
        unsigned style;
        Args expected;
    } cases[] = {
        {"zenity", kBoxSystemModal | kBoxIconError, {"--error", "--no-markup", "--title=Quorbel", std::string("--text=") + text}},
        {"kdialog", kBoxSystemModal | kBoxIconError, {"--title", "Quorbel", "--error", text}},
        {"kdialog", kBoxIconInformation, {"--title", "Quorbel", "--msgbox", text}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(folder / "zenity");
        std::filesystem::remove(folder / "args.log");
        writeStandIn(folder, c.program);
        // Scoped to the iteration, so DISPLAY is restored after each case.
        DisplayOverride display(":97");
        testing::internal::CaptureStderr();
        showMessageBox(text, "Quorbel", c.style);
        // The line reaches standard error whether or not a dialog program showed it.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Quorbel: ") + text + "\n");
        EXPECT_EQ(recordedArguments(folder), c.expected) << c.program;
    }

    std::filesystem::remove(folder / "args.log");
    writeStandIn(folder, "zenity");
    // With DISPLAY unset no dialog program runs, so no args.log appears, yet the line is still
    // printed.
    DisplayOverride none(nullptr);
    testing::internal::CaptureStderr();
    showMessageBox(text, "Quorbel", kBoxSystemModal | kBoxIconError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Quorbel: ") + text + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "args.log"));
}
