// The undo panel's keys and line texts; the engine's subrow counts.
#include "editing/playback.h"
#include "engine/engine_fixture.h"
#include "model/module_test_support.h"
#include "patterneditor/grid/subrow_counts.h"
#include "patterneditor/undo/undo_ui.h"
#include "platform/key_event.h"

#include <vector>

namespace {

struct KeyCase {
    const char* name;
    // Key codes given to onKeyEvent in order; plain numbers stand for keys the panel ignores.
    std::vector<int> keys;   // pressed after opening the panel
    // The selected line expected after the last key.
    int line;
    bool shown;
    // What the last onKeyEvent returned.
    int lastResult;
};

class UndoPanelKeys : public ModuleTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(UndoPanelKeys, MoveTheSelectionWithinTenLines)
{
    auto song = makeSong();
    TesselUndoUI panel(*song);
    panel.open(40, 40);
    int result = -1;
    for (int key : GetParam().keys)
        result = panel.onKeyEvent(namedKey(static_cast<uint8_t>(key)));
    EXPECT_EQ(panel.selectedLine(), GetParam().line);
    EXPECT_EQ(panel.isShown(), GetParam().shown);
    EXPECT_EQ(result, GetParam().lastResult);
}

// Down steps one line, and Up stops at 0. End followed by Down stays at 9, so lines run 0..9. Home
// returns to 0 after PageDown. Ignored keys change nothing and return 0. Escape hides the panel,
// and only Enter returns 1.
INSTANTIATE_TEST_SUITE_P(Table, UndoPanelKeys, ::testing::Values(
    KeyCase{"DownTwice", {kVkDown, kVkDown}, 2, true, 0},
    KeyCase{"UpStopsAt0", {kVkDown, kVkUp, kVkUp}, 0, true, 0},
    KeyCase{"DownStopsAt9", {kVkEnd, kVkDown}, 9, true, 0},
    KeyCase{"PageDownThenHome", {kVkPageDown, kVkHome}, 0, true, 0},
    KeyCase{"PageUp", {kVkDown, kVkPageUp}, 0, true, 0},
    KeyCase{"OtherKeys", {kVkDown, 7, 22, 40, 0}, 1, true, 0},
    KeyCase{"EscapeHides", {kVkDown, kVkEscape}, 1, false, 0},
    KeyCase{"EnterHidesAndAsks", {kVkDown, kVkEnter}, 1, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

using UndoPanel = ModuleTest;

TEST_F(UndoPanel, EnterRestoresTheSelectedLine)
{
    auto song = makeSong();
    // The clock always answers 08:00, so the time in line texts is fixed.
    TesselUndoUI panel(*song, [] { return TesselClockTime{8, 0}; });
    TesselRow& cell = song->patterns[0].tracks.getTrack(0).getRow(0);
    for (int16_t pitch : {1, 2}) {
        cell.pitch = pitch;
        panel.pushCheckpoint(song->patterns[0], "Note entry.");
    }
    cell.pitch = 3;

    panel.open(40, 40);
    panel.onKeyEvent(namedKey(kVkDown));
    ASSERT_EQ(panel.onKeyEvent(namedKey(kVkEnter)), 1);
    EXPECT_EQ(panel.restoreCheckpoint(panel.selectedLine()), 0);
    EXPECT_EQ(song->patterns[0].tracks.trackAt(0)->rowAt(0)->pitch, 1);

    panel.open(40, 40);
    EXPECT_EQ(panel.selectedLine(), 0) << "opening selects line 0";
    // Every line is padded with spaces to 52 characters: this 23-character text gets 29.
    EXPECT_EQ(panel.lineText(0), "000: Undo 'Note entry.'" + std::string(52 - 23, ' '));
    EXPECT_EQ(panel.lineText(3), "000: Misc. Editing (08:00)" + std::string(52 - 26, ' '));
    EXPECT_EQ(panel.lineText(10), "") << "the eleventh slot is never shown";
}

using EditorSubrowCounts = EngineTest;

TEST_F(EditorSubrowCounts, FollowTheTimingListsWithin1To256)
{
    // A fresh engine replaces the fixture's, and the song is edited through it.
    engine = std::make_unique<TesselEngine>();
    ASSERT_TRUE(engine->usable());
    TesselPattern& pattern = engine->song.patterns[7];
    TesselRow& row = pattern.tracks.getTrack(0).getRow(4);
    row.effect.command = 'A';
    row.effect.parameter = 9;
    // The playlists are rebuilt so the 'A' effect with parameter 9 reaches the timing lists that
    // the counts read.
    engine->rebuildPatternPlaylists(false);
    const TesselPlayback playback(engine.get());
    const TesselPatternSpeed counts = editorSubrowCounts(playback);
    EXPECT_EQ(counts(pattern, 4), 9);
    // Row 200 lies past the pattern's rows, so its count comes from the song's resolution,
    // clamped: 0 gives 1 and 1e12 gives kMaxSubrows.
    engine->song.resolution = 0.0;
    EXPECT_EQ(counts(pattern, 200), 1) << "a row the list lacks has the song's speed";
    engine->song.resolution = 1e12;
    EXPECT_EQ(counts(pattern, 200), kMaxSubrows);
}

} // namespace
