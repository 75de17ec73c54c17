/*
 * Keeps the song's play order as two fixed tables, the 256 order entries and the 120 pitch
 * entries, with pitchMode choosing which table contains, removeAt and insertOrderEntry work on.
 * The length is derived: updateLength recomputes it from the entries, and renumberPatterns and
 * hasRepeatedPattern read only entries below it. Edits move pattern values between slots, so each
 * slot's index keeps its position.
 */
#include "model/song/order_list.h"

#include <algorithm>

void TesselOrderEntry::clearSlot(int n)
{
    // A negative slot moves the slots before it first; with one slot there are none.
    if (n <= 0)
        pattern = kOrderEmpty;
}

void TesselOrderList::reset()
{
    // Each slot's index is set to its position here and nothing else in the file rewrites it;
    // shifts move only the pattern values.
    for (int i = 0; i < kOrderEntries; ++i) {
        entries[static_cast<size_t>(i)].index = i;
        entries[static_cast<size_t>(i)].pattern = kOrderEmpty;
    }
    for (int k = 0; k < kOrderPitches; ++k) {
        pitches[static_cast<size_t>(k)].index = k;
        pitches[static_cast<size_t>(k)].pattern = kOrderEmpty;
    }
    pitchMode = 0;
    length = 0;
}

void TesselOrderList::assign(const TesselOrderList& other)
{
    entries = other.entries;
    pitches = other.pitches;
    pitchMode = other.pitchMode;
    length = other.length;
}

void TesselOrderList::renumberPatterns(std::span<const int32_t> newNumbers)
{
    // The clamp keeps a length that was read or set out of range from indexing past the table.
    const int used = std::clamp(length, 0, kOrderEntries);
    for (int i = 0; i < used; ++i) {
        int32_t& p = entries[static_cast<size_t>(i)].pattern;
        // Markers (empty, skip, end) and numbers the map does not cover stay as they are; with
        // newNumbers[5] == 2, an entry holding 5 becomes 2.
        if (p >= 0 && static_cast<size_t>(p) < newNumbers.size())
            p = newNumbers[static_cast<size_t>(p)];
    }
}

void TesselOrderList::updateLength()
{
    length = 0;
    // Scans from the end, so empty gaps before the last used entry still count: with only entries
    // 0 and 3 set, the length is 4; with none set it stays 0.
    for (int i = kOrderEntries - 1; i >= 0; --i)
        if (!entries[static_cast<size_t>(i)].isEmpty()) {
            length = i + 1;
            return;
        }
}

bool TesselOrderList::contains(int32_t p) const
{
    auto holds = [p](const TesselOrderEntry& e) { return e.contains(p) != 0; };
    if (inPitchMode())
        return std::any_of(pitches.begin(), pitches.end(), holds);
    return std::any_of(entries.begin(), entries.end(), holds);
}

bool TesselOrderList::isEmpty() const
{
    // In pitch mode the list never counts as empty.
    if (inPitchMode())
        return false;
    auto empty = [](const TesselOrderEntry& e) { return e.isEmpty(); };
    return std::all_of(entries.begin(), entries.end(), empty) && std::all_of(pitches.begin(), pitches.end(), empty);
}

bool TesselOrderList::hasRepeatedPattern() const
{
    const int n = std::clamp(length, 0, kOrderEntries);
    for (int i = 0; i < n; ++i) {
        const int32_t p = entries[static_cast<size_t>(i)].pattern;
        // Markers are skipped, so two skip markers are not a repeat.
        if (p < 0)
            continue;
        // Only earlier entries are compared: for 3, 7, 3 the match is found at i == 2.
        for (int j = 0; j < i; ++j)
            if (entries[static_cast<size_t>(j)].pattern == p)
                return true;
    }
    return false;
}

void TesselOrderList::removeAt(int i)
{
    auto shift = [i](auto& table) {
        const int last = static_cast<int>(table.size()) - 1;
        if (i < 0 || i > last)
            return;
        // With [4, 5, 6] and i == 0 the table becomes [5, 6, empty].
        for (int k = i; k < last; ++k)
            table[static_cast<size_t>(k)].pattern = table[static_cast<size_t>(k + 1)].pattern;
        table[static_cast<size_t>(last)].pattern = kOrderEmpty;
    };
    if (inPitchMode())
        shift(pitches);
    else
        shift(entries);
}

void insertOrderEntry(TesselOrderList& orders, int position, std::optional<int32_t> value)
{
    auto insert = [&](auto& table) {
        const int last = static_cast<int>(table.size()) - 1;
        if (position < 0 || position > last)
            return;
        // Walks from the end so each value is read before it is overwritten; the last slot's value
        // is dropped.
        for (int k = last; k > position; --k)
            table[static_cast<size_t>(k)].pattern = table[static_cast<size_t>(k - 1)].pattern;
        table[static_cast<size_t>(position)].pattern = value.value_or(kOrderEmpty);
    };
    if (orders.inPitchMode())
        insert(orders.pitches);
    else
        insert(orders.entries);
}
