/*
 * Tests for the pattern region: select() and begin()/extendTo() order the two corners, clamp them
 * to channels 0..63 and the pattern's rows, and widen them to whole channels and whole rows. Each
 * row's subrow count comes from RegionTest's `subrows` map. Other tests check subrow-count limits,
 * row and subrow insertion, and deep row copies.
 */
#include "region_test_support.h"

#include <limits>

namespace {

struct NormaliseCase {
    const char* name;
    TesselGridPosition start, end;
    bool active;
    // Components are channel, a second value that widens to 0..8, row and subrow, as the cases
    // show.
    TesselGridPosition wantStart, wantEnd;   // when still active
};

class Normalise : public RegionTest, public ::testing::WithParamInterface<NormaliseCase> {};

TEST_P(Normalise, FitsTheRegionToItsPattern)
{
    subrows[2] = 3;   // 16 rows; row 2 shows three subrows, the others one
    const NormaliseCase& c = GetParam();
    region.select(pattern, c.start, c.end);
    ASSERT_EQ(region.active != 0, c.active);
    if (c.active) {
        EXPECT_EQ(region.start, c.wantStart);
        EXPECT_EQ(region.end, c.wantEnd);
    }
}

// In WholeRowsAndChannels the end lands on row 2, so its subrow becomes 2, the last of three. In
// Clamped, row 99 clamps to 15, whose single subrow gives 0.
INSTANTIATE_TEST_SUITE_P(Table, Normalise, ::testing::Values(
    NormaliseCase{"WholeRowsAndChannels", {1, 4, 2, 1}, {3, 2, 2, 0}, true, {1, 0, 2, 0}, {3, 8, 2, 2}},
    NormaliseCase{"DrawnUpwards", {0, 0, 5, 0}, {0, 0, 2, 2}, true, {0, 0, 2, 0}, {0, 8, 5, 0}},
    NormaliseCase{"ChannelsSwapped", {9, 0, 0, 0}, {4, 0, 1, 0}, true, {4, 0, 0, 0}, {9, 8, 1, 0}},
    NormaliseCase{"Clamped", {-3, 0, -1, 0}, {70, 0, 99, 0}, true, {0, 0, 0, 0}, {63, 8, 15, 0}},
    NormaliseCase{"EndAboveRow0", {0, 0, 3, 0}, {0, 0, -1, 0}, false, {}, {}},
    NormaliseCase{"StartBelowTheLastRow", {0, 0, 16, 0}, {0, 0, 20, 0}, false, {}, {}},
    NormaliseCase{"StartPastChannel63", {64, 0, 0, 0}, {64, 0, 1, 0}, false, {}, {}},
    NormaliseCase{"EndLeftOfChannel0", {0, 0, 0, 0}, {-1, 0, 1, 0}, false, {}, {}}),
    CaseName());

// The anchor {5,3,6,1} becomes the end corner, widened to {5,8,6,1}; row 6 has two subrows, so
// subrow 1 is already its last.
TEST_F(RegionTest, MarkingExtendsFromTheAnchorAndContainsIsInclusive)
{
    subrows[6] = 2;
    region.begin(pattern, {5, 3, 6, 1});
    region.extendTo({2, 0, 3, 0});
    EXPECT_EQ(region.start, (TesselGridPosition{2, 0, 3, 0}));
    EXPECT_EQ(region.end, (TesselGridPosition{5, 8, 6, 1}));
    EXPECT_TRUE(region.contains({5, 8, 6, 1}) && region.contains({2, 0, 3, 0}));
    // Row 7 lies below the end, and channel 1 lies left of the start.
    EXPECT_FALSE(region.contains({5, 8, 7, 0}) || region.contains({1, 8, 4, 0}));
}

// Counts of 0 and -5 read as 1. Speeds become whole counts kept within 1..256, and negatives and
// NaN give 1.
TEST_F(RegionTest, SubrowCountsStayWithin1To256)
{
    subrows = {{0, 0}, {1, 100000}, {2, -5}};
    region.setPattern(pattern);
    EXPECT_EQ(region.subrowCount(0) + region.subrowCount(2), 2);
    EXPECT_EQ(region.subrowCount(1), kMaxSubrows);
    for (auto [speed, count] : {std::pair{0.1, 1}, {6.1, 6}, {1e12, 256}, {-3.0, 1},
                                {std::numeric_limits<double>::quiet_NaN(), 1}})
        EXPECT_EQ(subrowCountFromSpeed(speed), count) << speed;
}

TEST(RowsAndTracks, InsertRowsPushesRowsOrSubrowsDown)
{
    TesselTrack track(0, 8);
    for (int r = 0; r < 8; ++r)
        track.getRow(r).pitch = static_cast<int16_t>(r);
    // Rows 3 and 4 become empty, and old row 3 moves to row 5 with its index updated: pitch 3 and
    // index 5 give 35.
    track.insertRows({3, 0}, 2);
    EXPECT_EQ(track.rowAt(3), nullptr);
    EXPECT_EQ(track.rowAt(4), nullptr);
    EXPECT_EQ(track.rowAt(5)->pitch * 10 + track.rowAt(5)->index, 35);
    EXPECT_EQ(track.rowAt(7)->pitch, 5) << "rows 6 and 7 were pushed off";

    TesselRow& row = track.getRow(1);
    for (int n : {1, 2, 3})
        row.subrowAt(n).volume = static_cast<int16_t>(n);
    // Subrows 2 and 3 of row 1 shift to 3 and 4, so subrow 2 is absent.
    track.insertRows({1, 2}, 1);
    EXPECT_EQ(row.findSubrow(2), nullptr);
    EXPECT_EQ(row.findSubrow(4)->volume, 3);

    // Rows 8 and -1 lie outside the eight rows, so the track is unchanged: pitch 0 plus pitch 5
    // gives 5.
    track.insertRows({8, 0}, 1);   // outside the rows
    track.insertRows({-1, 0}, 1);
    EXPECT_EQ(track.rowAt(0)->pitch + track.rowAt(7)->pitch, 5);

    TesselPattern pattern;
    pattern.tracks.getTrack(2).getRow(0).pitch = 9;
    pattern.insertRow({0, 0});
    EXPECT_EQ(pattern.tracks.trackAt(2)->rowAt(1)->pitch, 9);
    EXPECT_EQ(pattern.tracks.trackAt(0), nullptr) << "no track is created";
}

TEST(RowsAndTracks, RowCopiesAreDeep)
{
    TesselRow row(4);
    row.subrowAt(3).pitch = 3;
    row.subrowAt(1).pitch = 1;
    TesselRow copy(row);
    row.subrowAt(1).pitch = 50;
    EXPECT_EQ(copy.index, 4);
    // Subrows are listed by index, even though subrow 3 was created first.
    EXPECT_EQ(copy.subrows()->front().pitch, 1) << "subrows in index order";
    EXPECT_EQ(copy.findSubrow(3)->pitch, 3);
}

} // namespace
