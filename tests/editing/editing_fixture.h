#pragma once
// An engine's song edited without a window: its order list plays pattern 2,
// every pattern knows its number, the pattern editor's undo history is
// attached, the timing lists are built and the song starts unedited.

#include "editing/song_editing.h"
#include "editing/undo/undo_history.h"
#include "engine/engine_fixture.h"

#include <memory>

class EditingTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine = std::make_unique<TesselEngine>();
        ASSERT_TRUE(engine->usable());
        song().orderList.reset();
        song().orderList.entries[0].pattern = 2;
        song().orderList.updateLength();
        for (int p = 0; p < kPatterns; ++p)
            song().patterns[static_cast<size_t>(p)].index = p;
        editing = std::make_unique<TesselSongEditing>(song(), engine.get());
        history = std::make_unique<TesselUndoHistory>(song(), [] { return TesselClockTime{9, 30}; });
        editing->attachUndo(history.get());
        engine->rebuildSongPlaylist(nullptr, false);
        engine->rebuildPatternPlaylists(false);
        song().markUnedited();
    }
    void TearDown() override
    {
        editing.reset();
        history.reset();
        EngineTest::TearDown();
    }

    TesselModule& song() { return engine->song; }
    TesselRow& songRow(int pattern, int channel, int row)
    {
        return song().patterns[static_cast<size_t>(pattern)].tracks.getTrack(channel).getRow(row);
    }
    // Pattern 2 stops after `row` (a pattern break on channel 4), one edit
    // with its checkpoint.
    bool breakAt(int row)
    {
        return editing->edit({&song().patterns[2], "Break.", TesselTimingChange::kPattern, 2}, [&] {
            songRow(2, 4, row).effect.command = 'C';
            songRow(2, 4, row).effect.parameter = 0;
        });
    }

    std::unique_ptr<TesselSongEditing> editing;
    std::unique_ptr<TesselUndoHistory> history;
};
