// The audio thread never waits for the editor's work on a whole pattern:
// region edits, pastes, checkpoints, undo, instrument swaps across the
// patterns, MIDI takes, rows moved through the song and an instrument
// written back build what they change apart and hold the song lock only to
// exchange it. Watched from inside the hold: nothing is allocated or freed
// under the lock, and the cells the song held leave it untouched (they are
// the checkpoint, or freed after). Results, labels and refusals stay those
// of edits made in place.
#include "editing/midi_recording.h"
#include "editing/pattern_edits.h"
#include "editing/pattern_options_edit.h"
#include "editing/slot_edits.h"
#include "editing_fixture.h"
#include "engine/allocation_watch.h"
#include "model/model_globals.h"
#include "model/selection/clipboard.h"
#include "platform/status_text.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tracks = std::array<const TesselTrack*, kChannels>;

// Every cell of the pattern's 64 channels by 256 rows holds a note, an
// instrument (1..4), a volume and an effect.
void fill(TesselPattern& pattern, int seed)
{
    pattern.setLength(kMaxRows);
    for (int c = 0; c < kChannels; ++c)
        for (int r = 0; r < kMaxRows; ++r) {
            TesselRow& row = pattern.tracks.getTrack(c).getRow(r);
            row.pitch = static_cast<int16_t>(24 + (c + r + seed) % 72);
            row.instrument = static_cast<int16_t>(1 + (c + r + seed) % 4);
            row.volume = static_cast<int16_t>((c + 3 * r) % 65);
            row.effect.command = 'H';
            row.effect.parameter = static_cast<int16_t>(r % 256);
        }
}

Tracks tracksOf(const TesselPattern& pattern)
{
    Tracks tracks{};
    for (int c = 0; c < kChannels; ++c)
        tracks[static_cast<size_t>(c)] = pattern.tracks.trackAt(c);
    return tracks;
}

// Row `row` of every channel of `a` holds what row `from` of `b` holds (both
// empty, or the same data); b null: row `row` of `a` is empty.
::testing::AssertionResult rowHolds(const TesselPattern& a, int row, const TesselPattern* b, int from)
{
    for (int c = 0; c < kChannels; ++c) {
        const TesselRow* mine = a.findRow(c, row);
        const TesselRow* theirs = b ? b->findRow(c, from) : nullptr;
        if ((mine == nullptr) != (theirs == nullptr) || (mine && !mine->sameData(*theirs)))
            return ::testing::AssertionFailure() << "pattern " << a.index << " row " << row << " channel " << c;
    }
    return ::testing::AssertionSuccess();
}

class ShortHoldTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        fill(pattern(), 0);
        fill(song().patterns[3], 1);
        engine->rebuildPatternPlaylists(false);
        engine->rebuildSongPlaylist(nullptr, false);
    }

    TesselPattern& pattern() { return song().patterns[2]; }
    const TesselRow& cell(int channel, int row) { return *pattern().tracks.trackAt(channel)->rowAt(row); }
    TesselSelection wholePattern()
    {
        TesselSelection region;
        region.select(static_cast<const TesselPattern*>(&pattern()), {0, 0, 0, 0}, {63, 8, 255, 0});
        return region;
    }

    // Runs `edit` with the lock watched: it must succeed, allocating and
    // freeing nothing under the lock, and the song's tracks must then be
    // others, the ones it held kept whole as the checkpoint labelled `label`.
    void expectExchanged(const char* label, const std::function<bool()>& edit)
    {
        SCOPED_TRACE(label);
        const Tracks before = tracksOf(pattern());
        const TesselRow held = pattern().tracks.trackAt(5)->rowOrBlank(7);
        {
            LockedAllocationWatch watch(song().songLock());
            ASSERT_TRUE(edit());
            EXPECT_EQ(watch.allocations(), 0) << "nothing allocated under the lock";
            EXPECT_EQ(watch.frees(), 0) << "nothing freed under the lock";
        }
        EXPECT_STREQ(history->label(0), label);
        const Tracks after = tracksOf(pattern());
        int stayed = 0;
        for (size_t c = 0; c < before.size(); ++c)
            stayed += after[c] == before[c];
        EXPECT_EQ(stayed, 0) << "every channel's track was exchanged";
        EXPECT_TRUE(tracksOf(history->snapshot(0)) == before) << "the tracks the song held went whole into the history";
        const TesselRow& checkpointed = history->snapshot(0).tracks.trackAt(5)->rowOrBlank(7);
        EXPECT_TRUE(checkpointed.sameData(held)) << "the song's old cells were not written";
    }

    TesselMidiCellWrite note(int channel, int row, int pitch)
    {
        TesselMidiCellWrite write;
        write.song = song().generation();
        write.pattern = 2;
        write.channel = static_cast<int16_t>(channel);
        write.row = static_cast<int16_t>(row);
        write.pitch = static_cast<int16_t>(pitch);
        return write;
    }
};

TEST_F(ShortHoldTest, WholePatternEditsOnlyExchangeCellsMadeApartUnderTheLock)
{
    TesselSelection region = wholePattern();
    expectExchanged("002: Transpose selection up.", [&] { return transposeRegion(*editing, pattern(), region, 1); });
    EXPECT_EQ(cell(5, 7).pitch, 24 + (5 + 7) % 72 + 1);
    EXPECT_TRUE(region.active && region.pattern() == &pattern() && !region.cells())
        << "the region stays on the song's pattern, read-only as it was given";

    expectExchanged("002: Amplify volume.", [&] { return amplifyRegion(*editing, pattern(), region, 50); });
    EXPECT_EQ(cell(5, 7).volume, ((5 + 3 * 7) % 65) / 2);

    expectExchanged("002: Interpolate effect.", [&] {
        return editRegion(*editing, pattern(), region, "Interpolate effect.", true,
                          [](TesselSelection& onCopy) { onCopy.interpolate(kFieldEffect); });
    });

    TesselClipboard clipboard;
    TesselSelection other;
    other.select(static_cast<const TesselPattern*>(&song().patterns[3]), {0, 0, 0, 0}, {63, 8, 255, 0});
    clipboard.copyFrom(other);
    EXPECT_EQ(song().patterns[3].tracks.trackAt(0)->rowAt(0)->pitch, 25) << "copying read the source only";
    expectExchanged("002: Overwrite from clipboard.", [&] {
        return pasteClipboard(*editing, pattern(), clipboard, {0, 0, 0, 0}, {"Overwrite from clipboard.", false, 0, 0});
    });
    EXPECT_TRUE(cell(5, 7).sameData(*song().patterns[3].tracks.trackAt(5)->rowAt(7)));

    expectExchanged("002: Double selection length.", [&] {
        TesselSelection half = region;
        half.setEnd({63, 8, 127, 0});
        const bool done = editRegion(*editing, pattern(), half, "Double selection length.", true,
                                     [](TesselSelection& onCopy) { onCopy.doubleLength(); });
        EXPECT_EQ(half.end.row, 255) << "the region grew with its cells";
        return done;
    });

    expectExchanged("002: Pattern Options", [&] {
        return applyPatternOptions(*editing, pattern(), {"Bas", 2, 8, 200}, "Pattern Options");
    });
    EXPECT_EQ(pattern().length(), 200);
    EXPECT_EQ(engine->patternTiming[2]->count, 200) << "the timing lists follow, after the lock";

    // Undo exchanges the chosen checkpoint's copy in the same way, and
    // keeps what the song held as its own checkpoint.
    expectExchanged("002: Undo 'Pattern Options'", [&] { return restoreCheckpoint(*editing, 0) == 2; });
    EXPECT_EQ(pattern().length(), 256);
    EXPECT_STREQ(pattern().label, "");
}

TEST_F(ShortHoldTest, CheckpointsTypingAndInstrumentSwapsCopyBeforeTheLock)
{
    const uint32_t pushes = history->pushCount();
    {
        LockedAllocationWatch watch(song().songLock());
        ASSERT_TRUE(recordCheckpoint(*editing, pattern(), "User Checkpoint"));
        // A keystroke that starts a step: the pattern's copy is made first.
        TesselTypingRun run;
        const auto type = [](TesselSubrow& typed) { typed.instrument = 12; };
        ASSERT_EQ(typeIntoCell(*editing, pattern(), run, {5, 0, 7, 0}, 1, type), TesselTyped::kChanged);
        EXPECT_EQ(watch.allocations(), 0);
        EXPECT_EQ(watch.frees(), 0);
    }
    EXPECT_EQ(history->pushCount(), pushes + 2);
    EXPECT_STREQ(history->label(1), "002: User Checkpoint (09:30)");
    EXPECT_STREQ(history->label(0), "002: Misc. Editing (09:30)");
    EXPECT_EQ(history->snapshot(0).tracks.trackAt(5)->rowAt(7)->instrument, 1 + (5 + 7) % 4)
        << "the step holds the cell as it was before the keystroke";

    // Instruments 1 and 2 change places in both full patterns: the
    // renumbered tracks are made apart, the ones they replace freed after.
    song().instruments[0].setName("Piano");
    song().instruments[1].setName("Bass");
    const Tracks before = tracksOf(song().patterns[3]);
    song().patterns[4].tracks.getTrack(0).getRow(0).instrument = 3;
    const TesselTrack* untouched = song().patterns[4].tracks.trackAt(0);
    {
        LockedAllocationWatch watch(song().songLock());
        ASSERT_TRUE(swapInstrumentSlots(*editing, 1, 2, true));
        EXPECT_EQ(watch.allocations(), 0);
        EXPECT_EQ(watch.frees(), 0);
    }
    EXPECT_EQ(song().instruments[0].nameText().substr(0, 4), "Bass");
    EXPECT_EQ(song().instruments[1].nameText().substr(0, 5), "Piano");
    EXPECT_EQ(song().patterns[3].tracks.trackAt(0)->rowAt(0)->instrument, 1) << "2 became 1";
    EXPECT_EQ(song().patterns[3].tracks.trackAt(0)->rowAt(1)->instrument, 3) << "3 stays";
    EXPECT_EQ(song().patterns[3].tracks.trackAt(0)->rowAt(3)->instrument, 2) << "1 became 2";
    EXPECT_FALSE(tracksOf(song().patterns[3]) == before);
    EXPECT_EQ(song().patterns[4].tracks.trackAt(0), untouched) << "a pattern naming neither is left alone";
    EXPECT_EQ(history->pushCount(), pushes + 2) << "a slot edit takes no checkpoint";
}

TEST_F(ShortHoldTest, AnEditRefusedByABusySongChangesNothingNotEvenTheClipboardOrTheStatus)
{
    TesselSelection region = wholePattern();
    TesselClipboard clipboard;
    const TesselSelection corner = [&] {
        TesselSelection r;
        r.select(static_cast<const TesselPattern*>(&pattern()), {0, 0, 0, 0}, {1, 8, 1, 0});
        return r;
    }();
    clipboard.copyFrom(corner);
    const uint32_t pushes = history->pushCount();
    const Tracks before = tracksOf(pattern());
    platform::setStatusText("Before.");
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        EXPECT_FALSE(cutRegion(*editing, pattern(), region, clipboard));
        // A paste past the last channel writes a warning while it works on
        // the copy; refused, it takes that back too.
        EXPECT_FALSE(pasteClipboard(*editing, pattern(), clipboard, {63, 0, 0, 0}, {"Paste.", false, 0, 0}));
    }
    EXPECT_EQ(platform::statusText(), "Before.");
    EXPECT_EQ(clipboard.selection.end.channel, 1) << "the clipboard kept what it held";
    EXPECT_EQ(clipboard.pattern.tracks.trackAt(5), nullptr);
    EXPECT_EQ(tracksOf(pattern()), before);
    EXPECT_EQ(cell(5, 7).pitch, 24 + 12);
    EXPECT_EQ(history->pushCount(), pushes);
    EXPECT_FALSE(song().edited());

    // Made, the cut fills the clipboard and empties the region.
    ASSERT_TRUE(cutRegion(*editing, pattern(), region, clipboard));
    EXPECT_EQ(clipboard.selection.end.channel, 63);
    EXPECT_EQ(clipboard.pattern.tracks.trackAt(5)->rowAt(7)->pitch, 24 + 12);
    EXPECT_EQ(clipboard.selection.pattern(), &clipboard.pattern);
    EXPECT_EQ(pattern().findRow(5, 7), nullptr);
    EXPECT_STREQ(history->label(0), "002: Cut to clipboard.");
}

TEST_F(ShortHoldTest, AMidiTakeIsOneMarkedUndoStepPerPatternAndWaitsOutABusySong)
{
    TesselMidiRecording recording;
    const uint32_t pushes = history->pushCount();
    // Notes into cells that exist: the take allocates nothing under the lock.
    {
        LockedAllocationWatch watch(song().songLock());
        engine->midiInputRequests.cells.push(note(4, 0, 60));
        engine->midiInputRequests.cells.push(note(4, 1, 62));
        ASSERT_TRUE(enterMidiCells(*editing, recording));
        EXPECT_EQ(watch.allocations(), 0);
        EXPECT_EQ(watch.frees(), 0);
    }
    EXPECT_EQ(cell(4, 1).pitch, 62);
    EXPECT_TRUE(song().edited());
    EXPECT_EQ(history->pushCount(), pushes + 1);
    EXPECT_STREQ(history->label(0), "002: Misc. Editing (09:30)");

    // The take goes on in the same step; another checkpoint ends it.
    engine->midiInputRequests.cells.push(note(4, 2, 64));
    ASSERT_TRUE(enterMidiCells(*editing, recording));
    EXPECT_EQ(history->pushCount(), pushes + 1);
    ASSERT_TRUE(recordCheckpoint(*editing, pattern(), "User Checkpoint"));
    engine->midiInputRequests.cells.push(note(4, 3, 65));
    ASSERT_TRUE(enterMidiCells(*editing, recording));
    EXPECT_EQ(history->pushCount(), pushes + 3);

    // A busy song leaves the note waiting, and takes no step.
    song().markUnedited();
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        engine->midiInputRequests.cells.push(note(9, 9, 70));
        EXPECT_FALSE(enterMidiCells(*editing, recording));
    }
    EXPECT_NE(cell(9, 9).pitch, 70);
    EXPECT_FALSE(song().edited());
    EXPECT_EQ(history->pushCount(), pushes + 3);
    ASSERT_TRUE(enterMidiCells(*editing, recording));
    EXPECT_EQ(cell(9, 9).pitch, 70);

    // A note for a row the pattern no longer has writes nothing and marks nothing.
    ASSERT_TRUE(extendPattern(*editing, pattern(), 16, "Short."));
    song().markUnedited();
    const uint32_t steps = history->pushCount();
    engine->midiInputRequests.cells.push(note(4, 20, 72));
    EXPECT_FALSE(enterMidiCells(*editing, recording));
    EXPECT_FALSE(song().edited());
    EXPECT_EQ(history->pushCount(), steps);

    // The take's first step gives the pattern back as it was before it.
    ASSERT_EQ(restoreCheckpoint(*editing, 3), 2);
    EXPECT_EQ(cell(4, 1).pitch, 24 + 5);
    EXPECT_EQ(cell(9, 9).pitch, 24 + 18);
}

TEST_F(ShortHoldTest, SongRowsMoveOnCopiesOfThePatternsTheyPassAndOnlyExchangeThemUnderTheLock)
{
    // Eight full patterns in play order, and a copy of each as it was.
    constexpr int kFirst = 2;
    constexpr int kLast = 9;
    std::vector<std::unique_ptr<TesselPattern>> was;
    for (int p = kFirst; p <= kLast; ++p) {
        TesselPattern& pattern = song().patterns[static_cast<size_t>(p)];
        if (p > 3)
            fill(pattern, p);
        song().orderList.entries[static_cast<size_t>(p - kFirst)].pattern = p;
        was.push_back(std::make_unique<TesselPattern>());
        was.back()->assign(pattern);
    }
    song().orderList.updateLength();
    engine->rebuildSongPlaylist(nullptr, false);
    ASSERT_EQ(engine->songTiming.count, 8 * kMaxRows);
    const auto old = [&](int p) { return was[static_cast<size_t>(p - kFirst)].get(); };
    TesselSelection rows;
    const auto selectTopRows = [&] {
        rows.select(static_cast<const TesselPattern*>(&pattern()), {0, 0, 0, 0}, {63, 8, 3, 0});
    };

    // Busy, the move changes nothing: no row, no order entry, no list.
    selectTopRows();
    const Tracks untouched = tracksOf(pattern());
    platform::setStatusText("Before.");
    {
        ShortEditLockWait shortWait;
        LockHeldElsewhere held(song().songLock());
        EXPECT_FALSE(moveSongRows(*editing, rows, true));
    }
    EXPECT_EQ(tracksOf(pattern()), untouched);
    EXPECT_TRUE(rowHolds(pattern(), 0, old(kFirst), 0));
    EXPECT_EQ(song().orderList.length, 8);
    EXPECT_EQ(engine->songTiming.count, 8 * kMaxRows);
    EXPECT_FALSE(song().edited());
    EXPECT_EQ(platform::statusText(), "Before.");

    // Four rows into the song: every row after them moves on through the
    // patterns, the last four onto a new order entry of the first free
    // pattern (0), all made apart and exchanged in.
    std::vector<Tracks> before;
    for (int p = kFirst; p <= kLast; ++p)
        before.push_back(tracksOf(song().patterns[static_cast<size_t>(p)]));
    {
        LockedAllocationWatch watch(song().songLock());
        ASSERT_TRUE(moveSongRows(*editing, rows, true));
        EXPECT_EQ(watch.allocations(), 0) << "nothing allocated under the lock";
        EXPECT_EQ(watch.frees(), 0) << "nothing freed under the lock";
    }
    for (int p = kFirst; p <= kLast; ++p) {
        const TesselPattern& now = song().patterns[static_cast<size_t>(p)];
        const Tracks tracks = tracksOf(now);
        for (int c = 0; c < kChannels; ++c)
            EXPECT_NE(tracks[static_cast<size_t>(c)], before[static_cast<size_t>(p - kFirst)][static_cast<size_t>(c)]);
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(rowHolds(now, r, p == kFirst ? nullptr : old(p - 1), kMaxRows - 4 + r));
        EXPECT_TRUE(rowHolds(now, 4, old(p), 0));
        EXPECT_TRUE(rowHolds(now, kMaxRows - 1, old(p), kMaxRows - 5));
    }
    EXPECT_EQ(song().orderList.entries[8].pattern, 0);
    EXPECT_EQ(song().orderList.length, 9);
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(rowHolds(song().patterns[0], r, old(kLast), kMaxRows - 4 + r));
    EXPECT_TRUE(song().edited());
    EXPECT_EQ(engine->songTiming.count, 8 * kMaxRows + 64) << "the timing lists follow, after the lock";

    // Taken out again, every row is back where it was.
    selectTopRows();
    {
        LockedAllocationWatch watch(song().songLock());
        ASSERT_TRUE(moveSongRows(*editing, rows, false));
        EXPECT_EQ(watch.allocations(), 0);
        EXPECT_EQ(watch.frees(), 0);
    }
    EXPECT_FALSE(rows.active);
    for (int p = kFirst; p <= kLast; ++p)
        for (int r = 0; r < kMaxRows; ++r)
            ASSERT_TRUE(rowHolds(song().patterns[static_cast<size_t>(p)], r, old(p), r));
    EXPECT_TRUE(song().patterns[0].tracks.isEmpty());
}

TEST_F(ShortHoldTest, AnInstrumentWrittenBackTakesItsKeyMapInOneExchangeUnderTheLock)
{
    // The page's copy: rows of its own, some keys without a row.
    TesselInstrument copy(song().instruments[4]);
    copy.setName("Strings");
    copy.setLabel("Str");
    copy.volumeEnvelope().nodes[1].value = 33;
    for (int key = 0; key < kKeys; ++key) {
        if (key >= 100) {
            copy.keymap.freeRow(key);
            continue;
        }
        TesselRow& row = copy.keymap.getRow(key);
        row.instrument = 7;
        row.volume = static_cast<int16_t>(key % 64);
    }
    copy.keymap.regionsOf(60).insert({1, 64, 9});
    {
        LockedAllocationWatch watch(song().songLock());
        ASSERT_TRUE(writeInstrumentSlot(*editing, copy));
        EXPECT_EQ(watch.allocations(), 0) << "nothing allocated under the lock";
        EXPECT_EQ(watch.frees(), 0) << "the slot's old key map is freed after the lock";
    }
    const TesselInstrument& slot = song().instruments[4];
    EXPECT_EQ(slot.index, 4);
    EXPECT_EQ(slot.nameText().substr(0, 7), "Strings");
    EXPECT_STREQ(slot.label, "Str");
    EXPECT_EQ(slot.envelopes[kVolumeEnvelope].nodes[1].value, 33);
    for (int key = 0; key < kKeys; ++key) {
        if (key >= 100) {
            EXPECT_EQ(slot.keymap.rowAt(key), nullptr);
            continue;
        }
        ASSERT_NE(slot.keymap.rowAt(key), copy.keymap.rowAt(key)) << "the page keeps its copy";
        EXPECT_TRUE(slot.keymap.rowAt(key)->sameData(*copy.keymap.rowAt(key)));
    }
    EXPECT_TRUE(slot.keymap.regionsOf(60) == copy.keymap.regionsOf(60));
    EXPECT_TRUE(song().edited());
}

} // namespace
