/*
 * Keeps a column's rows as up to 256 owned slots, with length_ bounding those in use and each row
 * made only when first needed. Deleting and inserting move ownership between slots and reset each
 * moved row's index to its new slot. The collect helpers gather pointers to the subrows of a
 * block, making rows as they go. The step helpers then take the gathered count and give the
 * position where that block ends.
 */
#include "model/song/track.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

int subrowsShown(const TesselSpeedAtRow& speedAtRow, int row)
{
    // A null function gives 1; a speed of 0 gives 1, and 1000 gives 256.
    return speedAtRow ? std::clamp(speedAtRow(row), 1, kMaxSubrows) : 1;
}

int subrowCountFromSpeed(double speed)
{
    // Every comparison with NaN is false, so the negation sends NaN here along with speeds below
    // 1; 6.1 truncates to 6.
    if (!(speed >= 1.0))   // NaN too
        return 1;
    return speed >= kMaxSubrows ? kMaxSubrows : static_cast<int>(speed);
}

const TesselRow& TesselRowTable::rowOrBlank(int i) const
{
    // An index out of range, or an empty slot, gives the shared blank row without creating one.
    const TesselRow* row = (i >= 0 && i < kMaxRows) ? rows_[static_cast<size_t>(i)].get() : nullptr;
    return row ? *row : TesselRow::blank();
}

void TesselRowTable::setLength(int n)
{
    assert(n >= 0 && n <= kMaxRows);
    // The clamp keeps the length in range when the assert is compiled out.
    n = std::clamp(n, 0, kMaxRows);
    // Only shrinking frees rows, those from n up to the old length; growing frees nothing.
    for (int i = n; i < length_; ++i)
        slot(i).reset();
    length_ = static_cast<int16_t>(n);
}

void TesselRowTable::clear()
{
    for (int i = 0; i < length_; ++i)
        slot(i).reset();
}

bool TesselRowTable::isEmpty() const
{
    for (int i = 0; i < length_; ++i)
        if (rows_[static_cast<size_t>(i)] && !rows_[static_cast<size_t>(i)]->isEmpty())
            return false;
    return true;
}

bool TesselRowTable::hasEmptyRows() const
{
    for (int i = 0; i < length_; ++i)
        if (rows_[static_cast<size_t>(i)] && rows_[static_cast<size_t>(i)]->isEmpty())
            return true;
    return false;
}

void TesselRowTable::freeEmptyRows()
{
    for (int i = 0; i < length_; ++i)
        if (slot(i) && slot(i)->isEmpty())
            slot(i).reset();
}

void TesselRowTable::assign(const TesselRowTable& other)
{
    setLength(other.length_);
    // All 256 slots are copied, not only those below the length, so rows beyond it follow the
    // other table too; an existing row object is reused, and a missing one is made with its own
    // slot index.
    for (int i = 0; i < kMaxRows; ++i) {
        auto& mine = slot(i);
        const auto& theirs = other.rows_[static_cast<size_t>(i)];
        if (!theirs) {
            mine.reset();
            continue;
        }
        if (!mine)
            mine = std::make_unique<TesselRow>(static_cast<int16_t>(i));
        mine->assign(*theirs);
    }
}

void TesselRowTable::swapRows(TesselRowTable& other) noexcept
{
    rows_.swap(other.rows_);
    std::swap(length_, other.length_);
}

void TesselRowTable::deleteRow(TesselCellPosition position, bool clearOnly)
{
    const int r = position.row;
    if (r < 0 || r >= length_)
        return;
    if (clearOnly) {
        slot(r).reset();
        return;
    }
    if (position.subrow != 0) {
        if (slot(r))
            slot(r)->removeSubrow(position.subrow);
        return;
    }
    // With length 4 and r = 1, slot 1 takes slot 2's row and slot 2 takes slot 3's; each moved row
    // is renumbered, and the length stays 4.
    slot(r).reset();
    for (int i = r + 1; i < length_; ++i) {
        slot(i - 1) = std::move(slot(i));
        if (slot(i - 1))
            slot(i - 1)->index = static_cast<int16_t>(i - 1);
    }
    // Here length_ is at least 1, since r < length_; the last slot ends empty.
    slot(length_ - 1).reset();
}

TesselRow& TesselTrack::getRow(int i)
{
    auto& row = slot(i);
    if (!row)
        row = std::make_unique<TesselRow>(static_cast<int16_t>(i));
    return *row;
}

void TesselTrack::insertRows(TesselCellPosition position, int count)
{
    const int r = position.row;
    if (r < 0 || r >= length_ || count <= 0)
        return;
    if (position.subrow != 0) {
        if (TesselSubrowList* list = slot(r) ? slot(r)->subrows() : nullptr)
            for (TesselSubrow& s : *list)
                if (s.index >= position.subrow)
                    s.index = static_cast<int16_t>(std::min(s.index + count, INT16_MAX));
        return;
    }
    // Each pass moves every row from r down one slot, and the last row drops off. The count is
    // capped at length − r, since further passes would only move empty slots: with length 8, r = 6
    // and count 5, two passes run.
    for (int n = 0; n < std::min(count, length_ - r); ++n) {
        for (int i = length_ - 1; i > r; --i) {
            slot(i) = std::move(slot(i - 1));
            if (slot(i))
                slot(i)->index = static_cast<int16_t>(i);
        }
    }
    // The moves above leave the slots from the position on empty.
}

void TesselTrack::collectRows(std::vector<TesselSubrow*>& list, int start, int count)
{
    // Here count is a number of whole rows, each created if absent, and the loop stops at the
    // length.
    for (int r = std::max(start, 0); count > 0 && r < length_; ++r, --count)
        list.push_back(&getRow(r));
}

void TesselTrack::collectSubrows(std::vector<TesselSubrow*>& list, int startRow, int startSubrow, int count,
                                 const TesselSpeedAtRow& speedAtRow)
{
    for (int r = std::max(startRow, 0); count > 0 && r < length_; ++r) {
        TesselRow& row = getRow(r);
        const int shown = subrowsShown(speedAtRow, r);
        // Only the first row starts at startSubrow; each row gives as many subrow lines as
        // subrowsShown allows at that row.
        for (int j = (r == startRow ? startSubrow : 0); j < shown && count > 0; ++j, --count)
            list.push_back(&row.subrowAt(j));
    }
}

int TesselTrack::stepRows(std::vector<TesselSubrow*>& list, int start) const
{
    // The list's size is taken as the rows the block held. With start 10, 4 held and length 64,
    // the result is 13; an empty list gives start.
    const int held = static_cast<int>(list.size());
    list.clear();
    if (held == 0)
        return start;
    return std::min(start + held - 1, length_ - 1);
}

TesselCellPosition TesselTrack::stepCells(std::vector<TesselSubrow*>& list, int startRow, int startSubrow,
                                          const TesselSpeedAtRow& speedAtRow)
{
    // This walks the same positions collectSubrows would for the list's count, pruning each row's
    // subrows as it passes, and gives the last position reached; an empty list gives the start.
    int k = static_cast<int>(list.size());
    list.clear();
    TesselCellPosition last{startRow, startSubrow};
    for (int r = std::max(startRow, 0); k > 0 && r < length_; ++r) {
        TesselRow& row = getRow(r);
        row.pruneSubrows();
        const int shown = subrowsShown(speedAtRow, r);
        for (int j = (r == startRow ? startSubrow : 0); j < shown && k > 0; ++j, --k)
            last = {r, j};
    }
    return last;
}
