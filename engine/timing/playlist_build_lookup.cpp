// Searches, copies and row times of a timing list.
#include "engine/timing/playlist.h"

#include <algorithm>
#include <iterator>

// A row lasts 60 / (rowsPerQuarter * tempo) seconds, with rowsPerQuarter below 1 counted as 1 and
// a tempo of 0 or less counted as 120. In speed mode a positive speed scales this by speed/6.
// Example: tempo 120 at 4 rows gives 60/480 = 0.125 s, and speed 3 makes that 0.0625 s.
double rowSeconds(double tempo, double speed, int rowsPerQuarter, bool speedMode)
{
    const double quarterRows = static_cast<double>(std::max(rowsPerQuarter, 1)) * (tempo > 0.0 ? tempo : 120.0);
    const double seconds = 60.0 / quarterRows;
    return speedMode && speed > 0.0 ? seconds * speed / 6.0 : seconds;
}

// Tries the entry after the last hit first, so a caller stepping through rows in order finds each
// one in a single test; otherwise it scans from the start. A miss sets the cache to -1, so the
// next call scans.
int32_t TesselPlaylist::find(int order, int row) const
{
    const auto matches = [&](int32_t i) { return entries_[i].order == order && entries_[i].row == row; };
    const int32_t next = findCache_ + 1;
    if (findCache_ >= 0 && next < count && matches(next)) {
        findCache_ = next;
        return next;
    }
    for (int32_t i = 0; i < count; ++i)
        if (matches(i)) {
            findCache_ = i;
            return i;
        }
    findCache_ = -1;
    return -1;
}

// Skips to the first entry at or after start that has the given order, then past that run. Returns
// the index after the run, or count when no such entry exists.
int32_t TesselPlaylist::endOfRun(int order, int32_t start) const
{
    int32_t i = std::max(start, 0);
    while (i < count && entries_[i].order != order)
        ++i;
    if (i >= count)
        return count;
    while (i < count && entries_[i].order == order)
        ++i;
    return i;
}

// Returns the key of the last tempo change at or before index, or the first key when index lies
// before every key. Example: with keys 0 and 100, index 50 gives 0 and index 100 gives 100.
int32_t TesselPlaylist::tempoIndexAt(int32_t index) const
{
    if (tempoMap.empty())
        return 0;
    auto it = tempoMap.upper_bound(index);
    return it == tempoMap.begin() ? it->first : std::prev(it)->first;
}

TesselTempoEntry TesselPlaylist::tempoAt(int32_t index) const
{
    if (tempoMap.empty())
        return TesselTempoEntry{};
    return tempoMap.at(tempoIndexAt(index));
}

// Adds up each row's duration from the governing tempo change to index, all at that change's
// tempo. Rows past count use the last entry's speed, or 6 when the list is empty.
double TesselPlaylist::timeAt(int32_t index, int rowsPerQuarter, bool speedMode) const
{
    const TesselTempoEntry tempo = tempoAt(index);
    double seconds = tempo.startTime;
    const int32_t from = std::max(tempoIndexAt(index), 0);
    for (int32_t i = from; i < index; ++i) {
        const double speed = i < count ? entries_[i].speed : (count > 0 ? entries_[count - 1].speed : 6.0);
        seconds += rowSeconds(tempo.tempo, speed, rowsPerQuarter, speedMode);
    }
    return seconds;
}

// Copies no more entries than this list's capacity, then keeps startRow and repeatsFrom inside the
// copied range. The find cache is cleared because it indexed the other list.
void TesselPlaylist::assign(const TesselPlaylist& other)
{
    if (&other == this)
        return;
    count = std::min(other.count, capacity);
    // An empty copy has no row to continue at.
    startRow = std::max(0, std::min(count - 1, other.startRow));
    std::copy(other.entries_.get(), other.entries_.get() + count, entries_.get());
    repeatsFrom = other.repeatsFrom < count ? other.repeatsFrom : -1;
    tempoMap = other.tempoMap;
    findCache_ = -1;
}

void TesselPlaylist::cutBack(int32_t n)
{
    n = std::clamp(n, 0, count);
    // Entries from n onward are reset to order -1, carrying the speed of the last kept entry, or 6
    // when none is kept.
    const double speed = n > 0 ? entries_[n - 1].speed : 6.0;
    for (int32_t i = n; i < count; ++i)
        entries_[i] = TesselPlaylistEntry{-1, 0, speed};
    count = n;
    if (repeatsFrom >= n)
        repeatsFrom = -1;
    findCache_ = -1;
    // The changes at or after the cut are rebuilt with the rows; the first
    // entry stays so that the list keeps a tempo.
    for (auto it = tempoMap.begin(); it != tempoMap.end();) {
        // The first tempo entry survives even a cut to 0.
        if (it->first >= n && it != tempoMap.begin())
            it = tempoMap.erase(it);
        else
            ++it;
    }
    // A nextChange that points at a dropped row is reset to 0.
    for (auto& [index, entry] : tempoMap)
        if (entry.nextChange >= n)
            entry.nextChange = 0;
}

TesselSequenceRow TesselPlaylist::sequenceRow(int32_t i) const
{
    // An index out of range gives a default-constructed row.
    if (i < 0 || i >= count)
        return TesselSequenceRow{};
    return TesselSequenceRow{entries_[i].order, entries_[i].row};
}

bool TesselPlaylist::appendSequenceRow(int32_t order, int32_t row)
{
    // Returns false when the list is full; otherwise the new row takes the last entry's speed, or
    // 6 for the first row.
    if (count >= capacity)
        return false;
    const double speed = count > 0 ? entries_[count - 1].speed : 6.0;
    append(order, row, speed);
    return true;
}
