/*
 * A pattern holds a length, two step values, a three-character label and a table of 64 track
 * slots, whose tracks are created only on first write; a missing track reads as empty. The table
 * keeps every existing track's length in step with its own. Copies reuse tracks that already
 * exist, and swaps exchange owned tracks without allocating. firstUnused finds a free pattern
 * number by checking each pattern against the song's defaults and the order list.
 */
#include "model/song/pattern.h"

#include "model/song/module.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

void TesselTrackTable::setLength(int n)
{
    // Out-of-range lengths are clamped to 0..kMaxRows before the table and its tracks take them.
    n = std::clamp(n, 0, kMaxRows);
    length_ = n;
    for (auto& track : tracks_)
        if (track)
            track->setLength(n);
}

TesselTrack& TesselTrackTable::getTrack(int i)
{
    auto& track = slot(i);
    // A new track takes the table's current length.
    if (!track)
        track = std::make_unique<TesselTrack>(i, length_);
    return *track;
}

void TesselTrackTable::assign(const TesselTrackTable& other)
{
    length_ = other.length_;
    for (int i = 0; i < kChannels; ++i)
        assignTrack(i, other);
}

void TesselTrackTable::assignTrack(int i, const TesselTrackTable& other)
{
    auto& mine = slot(i);
    const auto& theirs = other.tracks_[static_cast<size_t>(i)];
    // When the other has no track i, this table's track i is freed, not just emptied.
    if (!theirs) {
        mine.reset();
        return;
    }
    // Rows the track already holds are reused (the assignment frees those
    // the other has not): a save's copy lays them out before it takes the
    // song lock, so that copying under it allocates nothing.
    if (!mine)
        mine = std::make_unique<TesselTrack>(i);
    mine->assign(*theirs);
}

void TesselTrackTable::swap(TesselTrackTable& other) noexcept
{
    // Only the owning pointers move, so nothing is allocated and the call cannot throw.
    tracks_.swap(other.tracks_);
    std::swap(length_, other.length_);
}

bool TesselTrackTable::isEmpty() const
{
    // Missing tracks count as empty.
    return std::all_of(tracks_.begin(), tracks_.end(), [](const auto& t) { return !t || t->isEmpty(); });
}

bool TesselTrackTable::hasEmptyToFree() const
{
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [](const auto& t) { return t && (t->isEmpty() || t->hasEmptyRows()); });
}

void TesselTrackTable::freeEmptyTracks()
{
    for (auto& track : tracks_) {
        if (!track)
            continue;
        // An empty track is freed whole; any other keeps only its non-empty rows.
        if (track->isEmpty())
            track.reset();
        else
            track->freeEmptyRows();
    }
}

void TesselTrackTable::clear()
{
    for (auto& track : tracks_)
        track.reset();
}

void TesselPattern::reset(const TesselPatternDefaults& defaults)
{
    majorStep = defaults.majorStep;
    minorStep = defaults.minorStep;
    // Tracks are dropped before the length is set, so no existing track is resized.
    tracks.clear();
    tracks.setLength(defaults.length);
    label[0] = '\0';
}

void TesselPattern::assign(const TesselPattern& other)
{
    assignOutline(other);
    tracks.assign(other.tracks);
}

void TesselPattern::assignOutline(const TesselPattern& other)
{
    // reset empties the label, so the label is copied after it; the index is never touched.
    reset({other.length(), other.majorStep, other.minorStep});
    std::copy(std::begin(other.label), std::end(other.label), label);
    // The terminator is forced even if the other's label filled all four bytes.
    label[kPatternLabelSize - 1] = '\0';
}

void TesselPattern::swap(TesselPattern& other) noexcept
{
    std::swap(index, other.index);
    tracks.swap(other.tracks);
    std::swap(majorStep, other.majorStep);
    std::swap(minorStep, other.minorStep);
    std::swap(label, other.label);
}

const TesselRow* TesselPattern::findRow(int track, int row) const
{
    // Bounds are checked here so that bad input returns null instead of reaching the assert in
    // slot.
    if (track < 0 || track >= kChannels || row < 0 || row >= kMaxRows)
        return nullptr;
    const TesselTrack* t = tracks.trackAt(track);
    if (!t)
        return nullptr;
    const TesselRow* r = t->rowAt(row);
    if (!r || r->isEmpty())
        return nullptr;
    // A non-empty row inside the length already makes its track non-empty;
    // only a row left beyond the length needs the whole track looked at
    // (the playing engine asks this for many channels on every tick).
    return (row < t->length() || !t->isEmpty()) ? r : nullptr;
}

void TesselPattern::deleteRow(TesselCellPosition position, bool clearOnly)
{
    for (int i = 0; i < kChannels; ++i)
        if (TesselTrack* t = tracks.trackAt(i))
            t->deleteRow(position, clearOnly);
}

void TesselPattern::insertRow(TesselCellPosition position)
{
    for (int i = 0; i < kChannels; ++i)
        if (TesselTrack* t = tracks.trackAt(i))
            t->insertRows(position, 1);
}

std::string TesselPattern::displayLabel(bool asNumber) const
{
    if (label[0] != '\0' && !asNumber)
        return label;
    char number[16];
    // With no label and index 7 this gives "007".
    std::snprintf(number, sizeof number, "%03d", index);
    return number;
}

void TesselPattern::setLabel(const char* text)
{
    // snprintf cuts the text to three characters; a null text gives an empty label.
    std::snprintf(label, sizeof label, "%s", text ? text : "");
}

bool TesselPattern::isUnused(const TesselPatternDefaults& d) const
{
    return tracks.isEmpty() && length() == d.length && majorStep == d.majorStep && minorStep == d.minorStep &&
           label[0] == '\0';
}

int TesselPattern::firstUnused(const TesselModule& song, int from)
{
    return firstUnused(
        song.orderList, [&song](int p) -> const TesselPattern& { return song.patterns[static_cast<size_t>(p)]; },
        song.patternDefaults, from);
}

int TesselPattern::firstUnused(const TesselOrderList& orders,
                               const std::function<const TesselPattern&(int)>& patternAt,
                               const TesselPatternDefaults& defaults, int from)
{
    // A negative start is treated as 0; the search stops at the first pattern that is both unused
    // and absent from the order list.
    for (int p = std::max(from, 0); p < kPatterns; ++p)
        if (patternAt(p).isUnused(defaults) && !orders.contains(p))
            return p;
    return -1;
}
