// Our own dialogs on the headless backend, driven by keys queued before they
// open (they take the focus): typed paths are checked as the system's
// dialogs would, the font chooser lists the catalog's families, and the
// window shows what it asks.

#include "dialog_test_support.h"
#include "platform/dialogs/desktop_dialogs.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/own_dialogs.h"
#include "platform/graphics/font_catalog.h"
#include "platform/system/folders.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Tests for the own file, message, colour and font dialogs on the headless window system: each
// test queues its keys first, and the dialog call then runs modally and takes them in order. The
// fixture makes a top-level owner window and puts song.zip in a scratch folder, so relative names
// typed into a dialog have a real file to resolve against. Each check reads back what a dialog
// returned, or how its window was painted.
class OwnDialogs : public ::testing::Test {
protected:
    OwnDialogs()
    {
        WindowOptions options;
        options.kind = WindowOptions::Kind::TopLevel;
        options.rect = {100, 100, 700, 500};
        owner = system.createWindow(options);
        writeFile(folder / "song.zip", "x");
    }

    // Presses End, then 300 backspaces, which erases any prefilled entry text up to 300 characters
    // long. The comma operator runs the two calls in order.
    void clearEntry() { system.pressKey(kWinEnd), backspaces(300); }
    void backspaces(int n)
    {
        for (int i = 0; i < n; ++i)
            system.pressKey(kWinBack);
    }

    ScratchFolder folder;
    HeadlessWindowSystem system;
    std::unique_ptr<Window> owner;
};

TEST_F(OwnDialogs, ARelativeNameOpensFromTheStartFolder)
{
    FileDialogRequest request;
    request.startPath = folder.path();
    request.filters = {{"Module (.zip)", {"zip"}}};
    clearEntry();
    typeText(system, "song.zip");
    system.pressKey(kWinReturn);
    std::vector<std::string> paths;
    ASSERT_TRUE(ownFileDialog(system, owner.get(), request, paths));
    EXPECT_EQ(paths, std::vector<std::string>{folder / "song.zip"});
}

TEST_F(OwnDialogs, AMissingFileKeepsTheDialogOpenUntilCancelled)
{
    FileDialogRequest request;
    request.startPath = folder.path();
    // Return on a name that does not exist is refused and the dialog stays open. The queued Escape
    // then cancels it, so the call returns false.
    typeText(system, "nothing.zip");
    system.pressKey(kWinReturn);
    system.pressKey(kWinEscape);
    std::vector<std::string> paths;
    EXPECT_FALSE(ownFileDialog(system, owner.get(), request, paths));
}

TEST_F(OwnDialogs, FoldersAndSaveNamesAreChecked)
{
    std::filesystem::create_directory(folder / "sub");
    FileDialogRequest pick;
    pick.kind = FileDialogKind::Folder;
    pick.startPath = folder.path();
    typeText(system, "sub/");
    system.pressKey(kWinReturn);
    std::vector<std::string> paths;
    ASSERT_TRUE(ownFileDialog(system, owner.get(), pick, paths));
    EXPECT_EQ(paths.front(), folder / "sub");

    FileDialogRequest save;
    save.kind = FileDialogKind::Save;
    save.startPath = folder.path();
    // Six backspaces erase exactly the six characters of "none/x", leaving the entry empty for
    // "new".
    typeText(system, "none/x");   // no such folder: refused
    system.pressKey(kWinReturn);
    backspaces(6);
    typeText(system, "new");
    system.pressKey(kWinReturn);
    ASSERT_TRUE(ownFileDialog(system, owner.get(), save, paths));
    EXPECT_EQ(paths.front(), folder / "new");
}

TEST_F(OwnDialogs, TheDesktopFallsBackToThemWithoutDialogPrograms)
{
    // The search path is set to the scratch folder, which holds no dialog programs, so
    // DesktopDialogs falls back to the own dialogs.
    PathOverride path(folder.path());
    DesktopDialogs desktop(system);
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.startPath = folder.path();
    // "tune" is typed with no extension and comes back as tune.zip.
    request.defaultExtension = "zip";
    typeText(system, "tune");
    system.pressKey(kWinReturn);
    std::vector<std::string> paths;
    ASSERT_TRUE(desktop.chooseFiles(owner.get(), request, paths));
    EXPECT_EQ(paths.front(), folder / "tune.zip");

    system.pressKey(kWinTab);   // to No
    system.pressKey(kWinReturn);
    EXPECT_EQ(desktop.messageBox(owner.get(), "Sure?", "Quorbel", kBoxYesNo), kAnswerNo);
    // Escape is Cancel on every question, never a No that loses something.
    system.pressKey(kWinEscape);
    EXPECT_EQ(desktop.messageBox(owner.get(), "Sure?", "Quorbel", kBoxYesNoCancel), kAnswerCancel);
    system.pressKey(kWinEscape);
    EXPECT_EQ(desktop.messageBox(owner.get(), "Sure?", "Quorbel", kBoxYesNo), kAnswerCancel);

    // The colour entry may be prefilled, so it is cleared first. "#10203f" then reads as the three
    // hex bytes 0x10, 0x20 and 0x3f.
    clearEntry();
    typeText(system, "#10203f");
    system.pressKey(kWinReturn);
    Colour colour = rgb(0, 0, 0);
    ASSERT_TRUE(desktop.chooseColour(owner.get(), colour));
    EXPECT_EQ(colour, rgb(0x10, 0x20, 0x3f));
}

TEST_F(OwnDialogs, TheFontChooserListsTheCatalogsFamilies)
{
    const std::vector<std::string> families = FontCatalog::process().families();
    ASSERT_GE(families.size(), 2u);
    // The lambda takes its strings by value, so lowering their case does not change the list. The
    // order checked is case-insensitive.
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](std::string a, std::string b) {
        for (auto* s : {&a, &b})
            for (char& c : *s)
                c = char(std::tolower(static_cast<unsigned char>(c)));
        return a < b;
    }));

    // The dialog starts on the first family at 10 points, bold and not italic. Down moves the
    // selection to the second family.
    FontChoice font{families[0], pointsToHeight(10), 700, false};
    system.pressKey(kWinDown);   // the next family
    system.pressKey(kWinTab);    // the size
    backspaces(2);
    typeText(system, "12");
    system.pressKey(kWinTab);    // Bold: stays on
    system.pressKey(kWinTab);    // Italic
    system.pressKey(kWinSpace);
    system.pressKey(kWinReturn);
    ASSERT_TRUE(ownFontDialog(system, owner.get(), font));
    EXPECT_EQ(font.face, families[1]);
    // The typed size of 12 comes back as a height of -16.
    EXPECT_EQ(font.height, -16);
    EXPECT_EQ(font.weight, 700);
    EXPECT_TRUE(font.italic);

    // Tab goes to the size, and two backspaces erase "12". Return with no size is refused, and
    // Escape cancels, so font keeps its earlier height.
    system.pressKey(kWinTab);
    backspaces(2);
    system.pressKey(kWinReturn);   // no size: refused
    system.pressKey(kWinEscape);
    EXPECT_FALSE(ownFontDialog(system, owner.get(), font));
    EXPECT_EQ(font.height, -16);
}

TEST_F(OwnDialogs, TheWindowShowsItsWidgets)
{
    DialogWindow dialog(system, owner.get(), "Font", 300, 140);
    dialog.addLabel(rectOfSize(10, 8, 200, 18), "Font:");
    const size_t list = dialog.addList(rectOfSize(10, 28, 150, 70), {"Alpha", "Beta", "Gamma"}, 1);
    dialog.addEntry(rectOfSize(170, 28, 60, 22), "12");
    dialog.addToggle(rectOfSize(170, 56, 100, 18), "Bold", true);
    dialog.addButton(rectOfSize(210, 106, 75, 24), "OK", 1);
    dialog.focus(list);
    // The window is opened and pumped once so it paints before its image is read.
    ASSERT_TRUE(dialog.open());
    system.pumpModal(dialog.window());
    Image& image = dialog.window()->image();
    // For a person to look at.
    ASSERT_TRUE(makeFolders("screenshots"));
    EXPECT_TRUE(image.writePng("screenshots/own_dialog.png"));
    // The selected row is highlighted, other rows white; the toggle's box is filled.
    const int32_t rowY = 28 + 2 + 16 + 8;
    EXPECT_EQ(image.pixelAt(100, rowY), rgb(10, 36, 106));
    EXPECT_EQ(image.pixelAt(100, 28 + 2 + 8), rgb(255, 255, 255));
    EXPECT_EQ(image.pixelAt(176, 65), rgb(0, 0, 0));
    // A click on a row selects it.
    system.click(*dialog.window(), {50, 28 + 2 + 2 * 16 + 4});
    system.pumpModal(dialog.window());
    EXPECT_EQ(dialog.selected(list), 2);
    EXPECT_EQ(dialog.result(), DialogWindow::kRunning);
    // The point (240, 115) lies inside the OK button's rectangle, x 210 to 285 and y 106 to 130.
    // The dialog's result becomes the button's id, 1.
    system.click(*dialog.window(), {240, 115});
    system.pumpModal(dialog.window());
    EXPECT_EQ(dialog.result(), 1);
}

} // namespace
