// The editor idle: the status line's countdown, what playback hands over
// from the audio thread, loads on other threads, and redraw requests.

#include "editor/core/page_kinds.h"
#include "editor/core/status_countdown.h"
#include "editor_fixture.h"
#include "engine/engine.h"
#include "gui/lists/drop_list.h"
#include "patterneditor/pattern_editor_page.h"

#include <thread>

namespace {

// The status text is timed from its last change and clears on pass 512; the file message clears on
// pass 500.
TEST(StatusCountdown, ATextClearsOnThe512thPassAfterItsLastChangeAndTheMessageOnThe500th)
{
    platform::setStatusText("first");
    platform::setFileMessage("Loading...");
    TesselStatusCountdown countdown;
    // On the first step both texts are new, so both are reported as changed.
    TesselStatusCountdown::Pass pass = countdown.step();
    EXPECT_TRUE(pass.statusChanged);
    EXPECT_TRUE(pass.messageChanged);
    for (int i = 2; i < 300; ++i)
        countdown.step();
    // Setting the same text again does not restart the count, so the clearing passes are still
    // counted from pass 1.
    platform::setStatusText("first");   // the same text again: not timed anew
    for (int i = 300; i < 500; ++i)
        EXPECT_FALSE(countdown.step().messageCleared) << i;
    EXPECT_TRUE(countdown.step().messageCleared);   // pass 500
    EXPECT_EQ(platform::fileMessage(), "");
    for (int i = 501; i < 512; ++i)
        EXPECT_FALSE(countdown.step().statusCleared) << i;
    EXPECT_EQ(platform::statusText(), "first");
    pass = countdown.step();   // pass 512
    EXPECT_TRUE(pass.statusCleared);
    EXPECT_EQ(platform::statusText(), "");
    EXPECT_EQ(countdown.statusPassesLeft(), 0);
    // Once the status is cleared, the empty text is not reported as a change.
    EXPECT_FALSE(countdown.step().statusChanged);

    // A new text restarts the count; the file message compares 80 characters.
    platform::setStatusText("second");
    countdown.step();
    platform::setStatusText("third");
    countdown.step();
    // "third" replaced "second" and one step has passed since, so one pass is used of the fresh
    // kStatusPasses.
    EXPECT_EQ(countdown.statusPassesLeft(), TesselStatusCountdown::kStatusPasses - 1);
    const std::string longMessage(100, 'x');
    platform::setFileMessage(longMessage.c_str());
    countdown.step();
    // Only the first 80 characters are compared: 100 'x's and 80 'x's followed by "yy" count as
    // the same message.
    platform::setFileMessage((longMessage.substr(0, 80) + "yy").c_str());
    EXPECT_FALSE(countdown.step().messageChanged);
    // The status text and file message are process-wide, so they are reset for the tests that
    // follow.
    platform::clearStatusText();
    platform::setFileMessage("");
}

TEST_F(EditorTest, TheStatusTextClearsOnThe512thIdle)
{
    open();
    dismissSplash();
    idle();
    platform::setStatusText("Something happened.");
    // The second, identical text at idle 300 does not restart the count: 300 + 211 = 511 idles
    // leave the text, and the 512th clears it.
    idle(300);
    platform::setStatusText("Something happened.");
    idle(211);
    EXPECT_EQ(platform::statusText(), "Something happened.");
    idle();
    EXPECT_EQ(platform::statusText(), "");

    // A text longer than the line (none that the program makes) is cut, not
    // overrun; the suite's watch, which fails such a text, is off meanwhile.
    const platform::CutStatusTextWatch watch = platform::watchCutStatusTexts(nullptr);
    const std::string line(93, '-');
    // The text is cut to kStatusTextSize - 1 characters. The saved watch is put back at once so
    // that the rest of the suite still fails on cut texts.
    platform::setStatusText(line.c_str());
    platform::watchCutStatusTexts(watch);
    EXPECT_EQ(platform::statusText().size(), platform::kStatusTextSize - 1);
}

TEST_F(EditorTest, PlaybackPositionsFromTheAudioThreadReachTheIdle)
{
    open();
    dismissSplash();
    pluginPreferences().followPattern = 1;
    engine().transport = kPlayingSong;
    // The audio thread only hands the position over. With followPattern on and the song playing,
    // the idle moves the pattern page to pattern 5, row 12, sets the toolbar to "012" and
    // "003(005)", and marks the info page dirty.
    std::thread audio([this] { editor->setPlaybackPosition(3, 5, 12); });
    audio.join();
    idle();
    EXPECT_EQ(patternPage()->getCurrentPattern(), 5);
    EXPECT_EQ(patternPage()->getCurrentRow(), 12);
    EXPECT_EQ(toolbar()->rowText(), "012");
    EXPECT_EQ(toolbar()->orderText(), "003(005)");
    EXPECT_TRUE(editor->pages().info->isDirty());
    engine().transport = kStoppedCut;
}

TEST_F(EditorTest, ALoadOnAnotherThreadOnlyAsksTheNextIdle)
{
    open();
    dismissSplash();
    // The page's instrument list shows a name the loader wrote only after the idle.
    const auto entry = [this](int n) {
        char text[TesselDropList::kTextSize] = {};
        patternPage()->instrumentList()->getEntry(n, text);
        return std::string(text);
    };
    engine().song.instruments[0].setName("Loaded bass");
    // Called from another thread, the refresh only asks for one: the list still shows "01: " until
    // the next idle.
    std::thread loader([this] { editor->refreshAfterLoad(); });
    loader.join();
    EXPECT_EQ(entry(1), "01: ");
    idle();
    EXPECT_EQ(entry(1), "01: Loaded bass");

    engine().song.instruments[1].setName("Loaded lead");
    editor->refreshAfterLoad();   // on the editor's thread: at once
    EXPECT_EQ(entry(2), "02: Loaded lead");
}

TEST_F(EditorTest, TheEngineSeesThePatternEditorsPatternOnlyOnceItExists)
{
    // Before effEditOpen the engine already points at the editor, but there is no pattern page
    // yet, so the current pattern is -1 and note entry fails; opening sets it to 0.
    EXPECT_EQ(engine().editor, editor);
    EXPECT_EQ(editor->currentPattern(), -1);
    TesselNoteEntry entry;
    EXPECT_FALSE(editor->noteEntry(entry));
    open();
    EXPECT_EQ(editor->currentPattern(), 0);
}

TEST_F(EditorTest, FastRefreshRunsTimerOneAndIdlesFromIt)
{
    open();
    dismissSplash();
    editor->setFastRefresh(true);
    EXPECT_TRUE(windows.timerRunning(*editor->editorWindow(), TesselEditor::kTimerIdle));
    platform::setStatusText("timed");
    windows.pump();   // the idle that sees the text
    // 520 fast timer passes are more than the 512 that the status text needs, so the timer alone
    // drives the idles that clear it.
    for (int i = 0; i < 520; ++i) {
        windows.advance(TesselEditor::kFastIdleMs);
        windows.pump();
    }
    EXPECT_EQ(platform::statusText(), "");
    editor->setFastRefresh(false);
    EXPECT_FALSE(windows.timerRunning(*editor->editorWindow(), TesselEditor::kTimerIdle));
}

TEST_F(EditorTest, APopupBlocksKeysAndGivesTheFocusBackWhenItCloses)
{
    open();
    dismissSplash();
    editor->setAlwaysOnTop(true);
    EXPECT_TRUE(keptAboveTheHostOnly());
    editor->frame2()->getWindow()->takeFocus();
    editor->beginPopup();
    // While the popup is open, the host takes the focus and F3 is ignored; after endPopup the
    // editor window is active again and the same key switches to the sample list.
    host->takeFocus();   // where a window manager puts it when another program's dialog closes
    EXPECT_TRUE(keptAboveTheHostOnly());
    EXPECT_TRUE(editor->inputBlocked());
    press(platform::kWinF1 + 2);
    EXPECT_EQ(pageNumber(), kPatternEditorPage);
    editor->endPopup();
    EXPECT_TRUE(editor->windowActive());
    EXPECT_TRUE(keptAboveTheHostOnly());
    press(platform::kWinF1 + 2);
    EXPECT_EQ(pageNumber(), kSampleListPage);
}

TEST_F(EditorTest, ResizingTheWindowLaysThePagesOutAgain)
{
    open();
    dismissSplash();
    const int rowsBefore = patternPage()->grid().view.visibleRows;
    // Resizing to 900 by 600 and pumping makes the pattern page fill the new area with more
    // visible rows; the help page's bottom sits 15 pixels above the window's bottom.
    editor->editorWindow()->setRect(platform::rectOfSize(200, 146, 900, 600));
    windows.pump();
    CRect area;
    editor->pages().patternEditor->getViewSize(area);
    EXPECT_EQ(area, CRect(0, 0, 900, 600));
    EXPECT_GT(patternPage()->grid().view.visibleRows, rowsBefore);
    editor->pages().help->getViewSize(area);
    EXPECT_EQ(area.bottom, 600 - 15);
}

} // namespace
