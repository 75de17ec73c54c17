// Inserting and deleting blocks of song rows across patterns in play order.
#include "module_test_support.h"

#include "model/song/play_sequence.h"
#include "platform/status_text.h"

#include <string>
#include <thread>
#include <vector>

namespace {

// The song's rows in play order, as a timing list would hold them.
class FakeSequence : public TesselPlaySequence {
public:
    // Capacity caps appendSequenceRow: once the list holds this many rows, further appends are
    // refused. The default of 1000 leaves room for the 128 to 228 rows these tests build.
    explicit FakeSequence(int32_t capacity = 1000) : capacity_(capacity) {}

    // Lists one entry per row of each played order entry, skipping entries whose pattern is
    // negative. For example, order entries 0 and 1 on two 64-row patterns give 128 entries:
    // (0,0)..(0,63), then (1,0)..(1,63).
    void build(const TesselModule& song)
    {
        // Cleared first so a rebuild after the order list changes does not append to the old rows.
        rows.clear();
        for (int f = 0; f < song.orderList.length; ++f) {
            const int p = song.orderList.entries[static_cast<size_t>(f)].pattern;
            if (p >= 0)
                for (int r = 0; r < song.patterns[static_cast<size_t>(p)].length(); ++r)
                    rows.push_back({f, r});
        }
    }
    int32_t sequenceLength() const override { return static_cast<int32_t>(rows.size()); }
    // Indexes rows directly, so i must lie in [0, sequenceLength()).
    TesselSequenceRow sequenceRow(int32_t i) const override { return rows[static_cast<size_t>(i)]; }
    // A refused append adds nothing and returns false. A successful one grows the list, which is
    // how insertion reaches 132 rows after adding order entry 2.
    bool appendSequenceRow(int32_t order, int32_t row) override
    {
        if (sequenceLength() >= capacity_)
            return false;
        rows.push_back({order, row});
        return true;
    }
    // The tests lock this from another thread to check that insert and delete hand it back.
    platform::RecursiveTimedMutex& sequenceLock() override { return *mutex_; }

    // Public so tests can read the order and row of each entry after an edit.
    std::vector<TesselSequenceRow> rows;

private:
    int32_t capacity_;
    platform::SharedMutex mutex_ = platform::openNamedMutex("QB_TEST_SEQUENCE");
};

// Each cell names where it came from: instrument = pattern + 1, volume = row,
// panning = channel.
void fillPattern(TesselPattern& pattern, int p)
{
    // Every channel and row gets a cell, so holds can tell any moved cell from an empty one.
    for (int c = 0; c < kChannels; ++c)
        for (int r = 0; r < pattern.length(); ++r) {
            TesselRow& row = pattern.tracks.getTrack(c).getRow(r);
            // holds compares against sourcePattern + 1, matching this encoding.
            row.instrument = static_cast<int16_t>(p + 1);
            row.volume = static_cast<int16_t>(r);
            row.panning = static_cast<int16_t>(c);
        }
}

class SongRowsTest : public ModuleTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, before the song is made and the status text is read.
        ModuleTest::SetUp();
        // Kept so TearDown can restore it, since tests clear the status text and insertion may
        // write to it.
        status_ = platform::statusText();
        song = makeSong();
        song->orderList.entries[0].pattern = 0;
        song->orderList.entries[1].pattern = 1;
        // Recomputes the length from the entries just set, giving the 2 the tests expect.
        song->orderList.updateLength();
        fillPattern(song->patterns[0], 0);
        fillPattern(song->patterns[1], 1);
        // Built after the order list is final, giving 128 rows: order 0 then order 1, 64 rows
        // each.
        sequence.build(*song);
        selection.active = 1;
        // Rows 10 to 13 of pattern 0 over every channel: a 4-row block.
        selection.start = {0, 0, 10, 0};
        selection.end = {63, 0, 13, 0};
        // Pattern 0 is order entry 0, so the block starts at play position 10.
        selection.setPattern(&song->patterns[0]);
    }
    void TearDown() override
    {
        platform::setStatusText(status_.c_str());
        ModuleTest::TearDown();
    }

    // Every channel of the row holds the cell of (pattern, row), or is empty for -1.
    ::testing::AssertionResult holds(int p, int r, int sourcePattern, int sourceRow)
    {
        for (int c = 0; c < kChannels; ++c) {
            const TesselRow* row = song->patterns[static_cast<size_t>(p)].findRow(c, r);
            // For -1, a channel passes only when findRow returns no row.
            if (sourcePattern < 0) {
                if (row)
                    return ::testing::AssertionFailure() << "pattern " << p << " row " << r << " not empty";
                continue;
            }
            // Panning must equal c, so a cell that moved sideways to another channel fails too.
            if (!row || row->instrument != sourcePattern + 1 || row->volume != sourceRow || row->panning != c)
                return ::testing::AssertionFailure() << "pattern " << p << " row " << r << " channel " << c
                                                     << " is not the former " << sourcePattern << ":" << sourceRow;
        }
        return ::testing::AssertionSuccess();
    }

    // The mutexes are recursive, so locking on the test's own thread would succeed even if a call
    // had left them held. A fresh thread can take the lock only if it is really free.
    static bool freeOnAnotherThread(platform::RecursiveTimedMutex& m)
    {
        bool free = false;
        std::thread([&] {
            free = m.lock(0);
            // Released again so later checks in the same test also find it free.
            if (free)
                m.unlock();
        }).join();
        return free;
    }

    std::unique_ptr<TesselModule> song;
    FakeSequence sequence;
    TesselSelection selection;

private:
    std::string status_;
};

} // namespace

TEST_F(SongRowsTest, SelectionCountsRowsAndChannels)
{
    // Rows 10..13 inclusive give 4. Ending at channel 62 leaves the last channel out, and an
    // inactive selection counts no rows.
    EXPECT_EQ(selection.rowCount(), 4);
    EXPECT_TRUE(selection.spansAllChannels());
    selection.end.channel = 62;
    EXPECT_FALSE(selection.spansAllChannels());
    selection.active = 0;
    EXPECT_EQ(selection.rowCount(), 0);
}

TEST_F(SongRowsTest, InsertMovesRowsAcrossThePatternBoundaryIntoANewOrderEntry)
{
    // Everything from play position 10 on moves down 4. Pattern 0's rows 60..63 spill into pattern
    // 1, and pattern 1's rows 60..63 spill past the song's end.
    ASSERT_TRUE(insertSongRows(sequence, *song, selection));
    for (int r = 0; r < 10; ++r)
        EXPECT_TRUE(holds(0, r, 0, r));
    for (int r = 10; r < 14; ++r)
        EXPECT_TRUE(holds(0, r, -1, 0));
    for (int r = 14; r < 64; ++r)
        EXPECT_TRUE(holds(0, r, 0, r - 4));
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(holds(1, r, 0, 60 + r));
    for (int r = 4; r < 64; ++r)
        EXPECT_TRUE(holds(1, r, 1, r - 4));

    // The spilled rows land in pattern 2, appended as order entry 2, so play now runs 128 + 4 =
    // 132 rows, the last being order 2 row 3.
    EXPECT_EQ(song->orderList.entries[2].pattern, 2);
    EXPECT_EQ(song->orderList.length, 3);
    ASSERT_EQ(sequence.sequenceLength(), 132);
    EXPECT_EQ(sequence.rows[131].order, 2);
    EXPECT_EQ(sequence.rows[131].row, 3);
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(holds(2, r, 1, 60 + r));
    // The new pattern keeps the default 64 rows although only 4 are filled.
    EXPECT_EQ(song->patterns[2].length(), 64);
    EXPECT_EQ(patternMap()[7], 7) << "no repeat: the map is the identity";
    EXPECT_TRUE(freeOnAnotherThread(song->songLock()));
    EXPECT_TRUE(freeOnAnotherThread(sequence.sequenceLock()));
}

TEST_F(SongRowsTest, InsertLengthensTheFreePatternToTheBlock)
{
    // Inserting rows 10..109 moves pattern 1's row 63, play position 127, to position 227, which
    // is row 99 past the 128 played rows. So the new pattern needs 100 rows.
    selection.end.row = 109;   // 100 rows, more than a pattern holds by default
    ASSERT_TRUE(insertSongRows(sequence, *song, selection));
    EXPECT_EQ(song->patterns[2].length(), 100);
    EXPECT_EQ(sequence.sequenceLength(), 228);
    EXPECT_TRUE(holds(2, 99, 1, 63));
    // The opened block covers positions 10..109, and position 109 is pattern 1 row 45. Row 46 is
    // position 110, which takes the former position 10.
    EXPECT_TRUE(holds(1, 45, -1, 0)) << "the opened block reaches into the second pattern";
    EXPECT_TRUE(holds(1, 46, 0, 10));
}

TEST_F(SongRowsTest, DeleteMovesRowsUpAndEmptiesTheSongsLastRows)
{
    // Positions from 14 on move up 4. Pattern 1's first 4 rows climb into pattern 0's rows 60..63,
    // and the song's last 4 rows are left empty.
    ASSERT_TRUE(deleteSongRows(sequence, *song, selection));
    for (int r = 0; r < 10; ++r)
        EXPECT_TRUE(holds(0, r, 0, r));
    for (int r = 10; r < 60; ++r)
        EXPECT_TRUE(holds(0, r, 0, r + 4));
    for (int r = 60; r < 64; ++r)
        EXPECT_TRUE(holds(0, r, 1, r - 60));
    for (int r = 0; r < 60; ++r)
        EXPECT_TRUE(holds(1, r, 1, r + 4));
    for (int r = 60; r < 64; ++r)
        EXPECT_TRUE(holds(1, r, -1, 0));
    EXPECT_EQ(selection.active, 0);
    EXPECT_EQ(sequence.sequenceLength(), 128);
    EXPECT_EQ(song->orderList.length, 2);
    EXPECT_TRUE(freeOnAnotherThread(song->songLock()));
    EXPECT_TRUE(freeOnAnotherThread(sequence.sequenceLock()));
}

// Four selections are refused: one channel short of all channels, inactive, on a pattern the order
// list never plays, and with start after end.
TEST_F(SongRowsTest, RefusedSelectionsChangeNothingAndLeaveBothLocksFree)
{
    TesselSelection narrow = selection;
    narrow.end.channel = 62;
    TesselSelection inactive = selection;
    inactive.active = 0;
    TesselSelection unplayed = selection;
    unplayed.setPattern(&song->patterns[5]);
    song->patterns[5].index = 5;
    TesselSelection upside = selection;
    upside.start.row = 13;
    upside.end.row = 10;
    for (TesselSelection* s : {&narrow, &inactive, &unplayed, &upside}) {
        // Each refusal must leave both locks free, checked after every pair of calls.
        EXPECT_FALSE(insertSongRows(sequence, *song, *s));
        EXPECT_FALSE(deleteSongRows(sequence, *song, *s));
        EXPECT_TRUE(freeOnAnotherThread(song->songLock()));
        EXPECT_TRUE(freeOnAnotherThread(sequence.sequenceLock()));
    }
    EXPECT_EQ(unplayed.active, 1) << "a refused delete keeps the selection";
    for (int r = 0; r < 64; ++r) {
        EXPECT_TRUE(holds(0, r, 0, r));
        EXPECT_TRUE(holds(1, r, 1, r));
    }
    EXPECT_EQ(sequence.sequenceLength(), 128);
    EXPECT_EQ(song->orderList.length, 2);

    // With no rows in its list, nothing gives the selection a play position.
    FakeSequence empty;
    EXPECT_FALSE(insertSongRows(empty, *song, selection));
}

TEST_F(SongRowsTest, RepeatedPatternIsRenumberedBeforeTheRowsMove)
{
    // Pattern 5 plays at order entries 0 and 2.
    song->orderList.entries[0].pattern = 5;
    song->orderList.entries[1].pattern = 3;
    song->orderList.entries[2].pattern = 5;
    // The sequence is rebuilt below because play now runs 192 rows over three entries.
    song->orderList.updateLength();
    for (int p : {3, 5}) {
        song->patterns[static_cast<size_t>(p)].tracks.clear();
        fillPattern(song->patterns[static_cast<size_t>(p)], p);
    }
    song->patterns[0].tracks.clear();
    song->patterns[1].tracks.clear();
    sequence.build(*song);
    selection.setPattern(&song->patterns[5]);
    ASSERT_TRUE(deleteSongRows(sequence, *song, selection));

    // Renumbered in order of first play: former 5 becomes 0 and former 3 becomes 1, and patternMap
    // records both.
    EXPECT_EQ(song->orderList.entries[0].pattern, 0);
    EXPECT_EQ(song->orderList.entries[1].pattern, 1);
    EXPECT_EQ(song->orderList.entries[2].pattern, 0);
    EXPECT_EQ(patternMap()[5], 0);
    EXPECT_EQ(patternMap()[3], 1);
    // The former pattern 3 follows the former 5's rows 0..9 up by 4.
    EXPECT_TRUE(holds(1, 0, 3, 4));
}

TEST_F(SongRowsTest, RowsPushedOffTheEndWithoutAFreePatternAreReported)
{
    // Labelling every pattern from 2 up leaves no pattern free to take the overflow.
    for (int p = 2; p < kPatterns; ++p)
        song->patterns[static_cast<size_t>(p)].setLabel("X");
    // Cleared so the search for "lost" sees only what this insertion reports.
    platform::clearStatusText();
    // Insertion still succeeds, but the 4 rows pushed past the end are dropped and reported. No
    // order entry is added and play stays 128 rows.
    ASSERT_TRUE(insertSongRows(sequence, *song, selection));
    EXPECT_NE(platform::statusText().find("lost"), std::string::npos) << platform::statusText();
    EXPECT_EQ(sequence.sequenceLength(), 128);
    EXPECT_EQ(song->orderList.length, 2);
    EXPECT_TRUE(holds(1, 63, 1, 59));
}
