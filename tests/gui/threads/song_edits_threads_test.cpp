// Edits that read the song without the song lock and exchange what they made
// under it, for the thread sanitizer: the demo song plays through the
// engine's audio block on a thread of its own while the editor's thread moves
// rows into and out of the song (the demo's order list repeats a pattern, so
// the patterns are renumbered too), writes an instrument back from a copy
// and writes the report's module markup from a copy taken under a shared
// hold, for two seconds at least.
#include "editing/pattern_edits.h"
#include "editing/slot_edits.h"
#include "model/scratch_folder.h"
#include "services/report_files.h"
#include "threads/playing_demo_song.h"

#include <chrono>

namespace {

class SongEditThreads : public PlayingDemoSongTest {};

} // namespace

TEST_F(SongEditThreads, SongRowsAnInstrumentAndTheReportWhileTheSongPlays)
{
    AudioBlocks audio(*engine);
    TesselSongEditing editing(*engine);
    ScratchFolder scratch;
    const std::string markup = scratch.path() + "/Quorbel.xml";
    TesselInstrument instrument(engine->song.instruments[0]);
    int moved = 0;
    int written = 0;
    int reports = 0;
    const auto start = std::chrono::steady_clock::now();
    // A write may find the lock busy and drop; the loop runs until each kind
    // of edit went through often enough.
    const auto enough = [&] { return moved > 10 && written > 10 && reports > 2 && audio.count() > 10; };
    for (int round = 0; !ranLongEnough(start, enough()); ++round) {
        TesselSelection rows;
        const int shown = engine->song.orderList.entries[0].pattern;
        rows.select(&editing.song().patterns[static_cast<size_t>(shown)], {0, 0, 0, 0}, {63, 8, 1, 0});
        moved += moveSongRows(editing, rows, round % 2 == 0);
        instrument.globalVolume = 32 + round % 32;
        instrument.keymap.getRow(round % kKeys).volume = static_cast<int16_t>(round % 64);
        written += writeInstrumentSlot(editing, instrument);
        if (round % 4 == 0)
            reports += services::writeModuleMarkup(editing.song(), markup);
    }
    audio.stop();
    EXPECT_GT(audio.count(), 10);
    EXPECT_GT(moved, 10);
    EXPECT_GT(written, 10);
    EXPECT_GT(reports, 2);
}
