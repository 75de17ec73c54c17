// Keys typed while a large song loads, in the editor on a real X server: the
// load holds the editor's thread, so the keys wait in the connection until
// it ends. They were typed at the old song; none of them may write into the
// song that arrived, nor mark it edited. A key typed after the load works.

#include "x11_editor_fixture.h"
#include "support/x11_pointer_shape.h"

#include "engine/engine.h"
#include "model/scratch_folder.h"
#include "patterneditor/pattern_editor_ui.h"
#include "platform/status_text.h"
#include "support/long_noise_sample.h"
#include "support/recording_zenity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using TypedDuringLoadOnX = EditorOnXWithZenity;

bool sameCell(const TesselSubrow& a, const TesselSubrow& b)
{
    return a.pitch == b.pitch && a.instrument == b.instrument && a.volume == b.volume;
}

std::string cellText(const TesselSubrow& cell)
{
    return "pitch " + std::to_string(cell.pitch) + " instrument " + std::to_string(cell.instrument) + " volume " +
           std::to_string(cell.volume);
}

} // namespace

TEST_F(TypedDuringLoadOnX, KeysTypedWhileASongLoadsLeaveTheNewSongAsItWasSaved)
{
    ASSERT_NE(openPastSplash(), 0u);
    TesselPatternEditorUI* page = showDemoPattern();
    ASSERT_NE(page, nullptr);
    TesselEngine& engine = plugin->getEngine();
    ASSERT_TRUE(fillWithLongNoise(engine.song.samples[9], 240));
    // G-5 where the keys would write C-5, D-5 and E-5.
    engine.song.patterns[0].tracks.getTrack(0).getRow(0).pitch = 67;
    std::string song = folder.file("large.zip");
    ASSERT_TRUE(engine.saveModule(song));
    TesselTrack& saved = engine.song.patterns[0].tracks.getTrack(0);
    const TesselRow savedRows[3] = {saved.getRow(0), saved.getRow(1), saved.getRow(2)};
    engine.song.markUnedited();
    page->grid().moveCursorTo(0, 8);
    idlePasses(2);

    // The pages' pointer is the busy one while the song loads: a second
    // connection types q, w and e then, and sees the pointer still busy
    // after the server has taken the keys.
    const EnvironmentSetting coreCursors("XCURSOR_CORE", "1");
    const PointerShape watch = fontCursorShape(host, XC_watch);
    ASSERT_GT(watch.width, 1);
    pointTo(host, static_cast<::Window>(editor->frame2()->getWindow()->handle()));
    idlePasses(2);
    zenity->answer(1, 0, song + "\n");
    std::atomic<bool> typedWhileBusy{false}, busySeen{false};
    std::thread typist([&] {
        Display* typing = XOpenDisplay(server->name().c_str());
        if (!typing)
            return;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!pointerShape(typing).sameShape(watch) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        busySeen = pointerShape(typing).sameShape(watch);
        for (KeySym sym : {XK_q, XK_w, XK_e}) {
            XTestFakeKeyEvent(typing, XKeysymToKeycode(typing, sym), True, CurrentTime);
            XTestFakeKeyEvent(typing, XKeysymToKeycode(typing, sym), False, CurrentTime);
        }
        XSync(typing, False);
        typedWhileBusy = busySeen && pointerShape(typing).sameShape(watch);
        XCloseDisplay(typing);
    });
    key(XK_Control_L, true);
    tap(XK_o);
    key(XK_Control_L, false);
    const bool loaded = idleUntil([&] { return platform::fileMessage() == "Loading... complete."; });
    typist.join();
    ASSERT_TRUE(loaded) << platform::fileMessage() << " / " << platform::statusText();
    ASSERT_TRUE(busySeen) << "the busy pointer never showed";
    ASSERT_TRUE(typedWhileBusy) << "the load ended before the keys were typed";

    // A key typed now works: once it has moved the cursor, every key before
    // it has been handled.
    tap(XK_Down);
    EXPECT_TRUE(idleUntil([&] { return page->grid().view.cursorRow > 0; }));
    idlePasses(3);
    TesselTrack& loadedTrack = engine.song.patterns[0].tracks.getTrack(0);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(sameCell(loadedTrack.getRow(row), savedRows[row]))
            << "row " << row << ": " << cellText(loadedTrack.getRow(row)) << ", saved "
            << cellText(savedRows[row]);
    EXPECT_EQ(page->grid().view.cursorRow, 1);
    EXPECT_FALSE(engine.song.edited());
    EXPECT_EQ(platform::statusText(), "Loading... complete");
    dispatch(effEditClose);
}
