// The editor's windows through effEditOpen, effEditIdle and effEditClose.

#include "editor/core/page_kinds.h"
#include "editor_fixture.h"
#include "patterneditor/pattern_editor_page.h"
#include "resources/resource_ids.h"

namespace {

// Checks the first open: effEditGetRect reports a 493 by 36 rect, which is the toolbar frame's
// place in the host's window, while the editor gets a separate top-level window, and the splash
// fades in over idle calls driven by simulated time.
TEST_F(EditorTest, OpenAndOneIdleMakeTheEditorWindowBelowTheHostWithTheSplashFadingIn)
{
    EXPECT_EQ(editor->editorWindow(), nullptr);   // building the editor made no window
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 493);
    EXPECT_EQ(rect->bottom, 36);

    open();
    platform::Window* window = editor->editorWindow();
    EXPECT_TRUE(window->isTopLevel());
    EXPECT_EQ(windows.owner(*window), nullptr);   // not kept above the host: a window like any other
    // 136 + 10 is the same top edge that later tests expect as 146 for a window placed below the
    // host.
    EXPECT_EQ(window->rect(), platform::rectOfSize(200, 136 + 10, 723, 499));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(windows.title(*window), "Quorbel Window");
    EXPECT_EQ(windows.iconSize(*window).x, 32);
    // The toolbar frame is a child of effEditOpen's window.
    ASSERT_NE(editor->toolbarFrame()->getWindow(), nullptr);
    EXPECT_EQ(editor->toolbarFrame()->getWindow()->parent(), host.get());

    EXPECT_EQ(pageNumber(), kPatternEditorPage);
    EXPECT_EQ(editor->currentPage(), editor->pages().patternEditor);
    EXPECT_TRUE(editor->frame2()->isChild(editor->pages().patternEditor));
    EXPECT_EQ(editor->octave(), 4);
    EXPECT_EQ(editor->currentInstrument(), 1);
    // The redraw timer has to run on the new window, since the splash's fade only moves forward
    // while idles and timer time pass.
    EXPECT_TRUE(windows.timerRunning(*window, TesselEditor::kTimerRedraw));
    EXPECT_FALSE(windows.keptAbove(*window));

    TesselSplashUI* splash = editor->splash();
    EXPECT_TRUE(splash->isShown());
    EXPECT_TRUE(splash->isAnimating());
    EXPECT_FALSE(splash->isFadingOut());
    // After 200 ms and one idle, the fade has begun but is not finished, so the level lies
    // strictly between 0 and full.
    windows.advance(200);
    idle();
    EXPECT_GT(splash->fadeInLevel(), 0.0f);
    EXPECT_LT(splash->fadeInLevel(), TesselSplashUI::kFullLevel);
    // Another 30 steps of 50 ms bring the simulated time to 1700 ms, by which point the fade-in
    // has reached full level and stopped animating.
    for (int i = 0; i < 30; ++i) {
        windows.advance(50);
        idle();
    }
    EXPECT_EQ(splash->fadeInLevel(), TesselSplashUI::kFullLevel);
    EXPECT_FALSE(splash->isAnimating());
    EXPECT_EQ(splash->alpha(), 255);
}

// While the splash is up, the first key only starts its fade-out and keeps the page; only once the
// splash is gone does the same key switch pages.
TEST_F(EditorTest, AKeyDuringTheSplashOnlyStartsItsFadeOut)
{
    open();
    windows.advance(100);
    idle();
    press(platform::kWinF1 + 2);   // F3
    EXPECT_EQ(pageNumber(), kPatternEditorPage);
    EXPECT_TRUE(editor->splash()->isFadingOut());

    // The loop is capped at 40 steps of 50 ms, two seconds of simulated time, and ends early as
    // soon as the splash is hidden.
    for (int i = 0; i < 40 && editor->splash()->isShown(); ++i) {
        windows.advance(50);
        idle();
    }
    EXPECT_FALSE(editor->splash()->isShown());
    EXPECT_EQ(editor->splash()->alpha(), 0);
    press(platform::kWinF1 + 2);
    EXPECT_EQ(pageNumber(), kSampleListPage);
}

TEST_F(EditorTest, CloseAndReopenKeepThePagesAndGreetWithoutTheSplash)
{
    open();
    dismissSplash();
    press(platform::kWinF1 + 3);   // F4: instrument list
    ASSERT_EQ(pageNumber(), kInstrumentListPage);
    // The pages are copied before the close so their pointers can be compared after the reopen.
    const TesselPages before = editor->pages();
    platform::Window* toolbarWindow = editor->toolbarFrame()->getWindow();
    (void)toolbarWindow;

    // The close drops the window, frame2 and the toolbar frame, but the page objects themselves
    // survive.
    dispatch(effEditClose);
    EXPECT_EQ(editor->editorWindow(), nullptr);
    EXPECT_EQ(editor->frame2(), nullptr);
    EXPECT_EQ(editor->toolbarFrame(), nullptr);
    // The hot keys went with the window: Ctrl+Alt+T is an ordinary key again.
    const uint8_t alwaysOnTop = pluginPreferences().alwaysOnTop;
    chord({platform::kWinControl, platform::kWinMenu}, 'T');
    EXPECT_EQ(pluginPreferences().alwaysOnTop, alwaysOnTop);

    // The status line is cleared so that the welcome text checked after the reopen can only come
    // from that reopen.
    platform::clearStatusText();
    open();
    const TesselPages after = editor->pages();
    EXPECT_EQ(after.patternEditor, before.patternEditor);
    EXPECT_EQ(after.instrumentList, before.instrumentList);
    EXPECT_EQ(after.toolbar, before.toolbar);
    EXPECT_EQ(pageNumber(), kInstrumentListPage);
    // Both pages, not just the current one, are attached again as children of the new frame2.
    EXPECT_TRUE(editor->frame2()->isChild(after.instrumentList));
    EXPECT_TRUE(editor->frame2()->isChild(after.patternEditor));
    EXPECT_FALSE(editor->splash()->isShown());
    EXPECT_EQ(platform::statusText(), " Welcome to Quorbel! Press Ctrl-F1 for help on getting started.");
    EXPECT_TRUE(editor->isWindowVisible());

    // effClose with the editor still open: the plug-in goes, editor and all.
    dispatch(effClose);
    plugin.release();   // effClose deleted it
    // The editor belonged to the deleted plug-in, so the pointer is cleared along with the
    // released plugin pointer.
    editor = nullptr;
}

TEST_F(EditorTest, TheFirstCreationFollowsItsFlagNotThePageNumber)
{
    // A host that sets a chunk before opening the editor leaves page 1 behind.
    currentPageNumber() = kPatternEditorPage;
    open();
    EXPECT_TRUE(editor->splash()->isShown());
    // This welcome line is what a reopen shows (see the previous test), so its absence marks a
    // first creation.
    EXPECT_NE(platform::statusText(), " Welcome to Quorbel! Press Ctrl-F1 for help on getting started.");
}

TEST_F(EditorTest, APlaceKeptNearTheScreenEdgeIsDropped)
{
    TesselPreferences& preferences = pluginPreferences();
    preferences.positionX1 = 300;
    preferences.positionY1 = 400;
    preferences.positionX2 = 1000;
    preferences.positionY2 = 900;
    open();
    // A stored place that lies fully on the screen is used exactly as given.
    EXPECT_EQ(editor->editorWindow()->rect(), (platform::Rect{300, 400, 1000, 900}));
    dispatch(effEditClose);

    // Moved so that 15 pixels remain on the screen: placed below the host again.
    preferences.positionX1 = 1905;
    preferences.positionX2 = 2605;
    open();
    // The window's own last place counts first, and it is still on the screen.
    EXPECT_EQ(editor->editorWindow()->rect(), (platform::Rect{300, 400, 1000, 900}));
    // The window itself is now moved so that only 15 pixels stay on the screen; the pump delivers
    // that move before the close records the window's place.
    editor->editorWindow()->setRect({1905, 400, 2605, 900});
    windows.pump();
    dispatch(effEditClose);
    open();
    // On the next open the off-edge place is dropped and the window falls back to its default spot
    // below the host.
    EXPECT_EQ(editor->editorWindow()->rect(), platform::rectOfSize(200, 146, 723, 499));
}

TEST_F(EditorTest, LinkedWindowsStayJustBelowTheHostsWindow)
{
    TesselPreferences& preferences = pluginPreferences();
    preferences.linkWindows = 1;
    preferences.alwaysOnTop = 1;
    open();
    // With the windows linked, the window sits just below the host's window and is kept above the
    // host only.
    EXPECT_EQ(editor->editorWindow()->rect(), platform::rectOfSize(198, 140, 723, 499));
    EXPECT_TRUE(keptAboveTheHostOnly());
    host->setRect(platform::rectOfSize(50, 60, 493, 36));
    idle();   // the host hook posts the move, the window follows
    // A host moved to (50, 60) with a height of 36 has its bottom edge at 96, so the window
    // follows to x 48 and y 100: 2 pixels to the left and 4 below.
    EXPECT_EQ(editor->editorWindow()->rect(), platform::rectOfSize(48, 100, 723, 499));
    editor->setWindowsLinked(false, false);
    EXPECT_EQ(platform::statusText(), "Quorbel windows separated.");
    host->setRect(platform::rectOfSize(300, 300, 493, 36));
    idle();
    // Once separated, a later move of the host leaves the window where it was.
    EXPECT_EQ(editor->editorWindow()->rect(), platform::rectOfSize(48, 100, 723, 499));
}

TEST_F(EditorTest, HideAndShowKeepTheToolbarsWindowButton)
{
    open();
    dismissSplash();
    // The toolbar's pattern-editor button mirrors whether the editor window is shown.
    TesselButton* windowButton = toolbar()->button(TesselToolbarUI::kPatternEditorButton);
    EXPECT_TRUE(windowButton->getState());
    chord({platform::kWinControl}, platform::kWinF1 + 3);   // Ctrl+F4 hides
    EXPECT_FALSE(editor->isWindowVisible());
    EXPECT_FALSE(editor->editorWindow()->isVisible());
    EXPECT_FALSE(windowButton->getState());
    // Hiding stores the window's place, here the default top edge of 146.
    EXPECT_EQ(pluginPreferences().positionY1, 146);
    // Switching page with true shows the hidden window again and sets the toolbar's button back
    // on.
    editor->switchPage(kOrderListPage, true);   // a page switch shows it again
    EXPECT_TRUE(editor->isWindowVisible());
    EXPECT_TRUE(windowButton->getState());
    EXPECT_EQ(toolbarPageDown(), kOrderListPage);
}

TEST_F(EditorTest, MergedWithTheHostTheWindowIsAChildOfTheMdiClient)
{
    platform::WindowOptions options;
    options.kind = platform::WindowOptions::Kind::Child;
    options.parent = host.get();
    options.rect = {0, 0, 493, 36};
    options.className = "MDIClient";
    std::unique_ptr<platform::Window> client = windows.createWindow(options);
    options.parent = client.get();
    options.className = "Slot";
    std::unique_ptr<platform::Window> slot = windows.createWindow(options);
    pluginPreferences().mergeWithHost = 1;
    // The slot's handle goes in through effEditOpen's pointer argument; when merged, the editor
    // takes the MDI client, the slot's parent, as its own parent.
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(slot->handle())), 1);
    idle();
    ASSERT_NE(editor->editorWindow(), nullptr);
    EXPECT_FALSE(editor->editorWindow()->isTopLevel());
    EXPECT_EQ(editor->editorWindow()->parent(), client.get());

    // Unmerging turns the window into a top-level one and reports it on the status line.
    editor->setIntegrated(false, false);
    EXPECT_TRUE(editor->editorWindow()->isTopLevel());
    EXPECT_EQ(platform::statusText(), "Quorbel editor window separated from host.");
    dispatch(effEditClose);
}

TEST_F(EditorTest, InTheOwnHostTheWindowFillsTheMdiClientWithoutHooks)
{
    // The product name is set before makePlugin so that the new plug-in sees the host as its own.
    EditorHost::product = "quorbel host";
    makePlugin();
    platform::WindowOptions options;
    options.kind = platform::WindowOptions::Kind::Child;
    options.parent = host.get();
    options.rect = {0, 0, 800, 600};
    options.className = "MDIClient";
    std::unique_ptr<platform::Window> client = windows.createWindow(options);
    options.parent = client.get();
    options.rect = {0, 0, 493, 36};
    options.className = "Toolbar";
    std::unique_ptr<platform::Window> slot = windows.createWindow(options);
    // Keyboard mode 1 is asked for, yet the own host reports mode 0.
    pluginPreferences().keyboardMode = 1;
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(slot->handle())), 1);
    idle();
    ASSERT_NE(editor->editorWindow(), nullptr);
    EXPECT_EQ(editor->editorWindow()->parent(), client.get());
    // In the own host the window takes the client's whole 800 by 600 rect instead of the default
    // size.
    EXPECT_EQ(editor->editorWindow()->rect(), (platform::Rect{0, 0, 800, 600}));
    EXPECT_EQ(editor->getKeyMode(), 0);
    editor->hideEditorWindow();   // never in the own host
    EXPECT_TRUE(editor->isWindowVisible());
    dispatch(effEditClose);
}

} // namespace
