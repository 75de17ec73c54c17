#pragma once
// What the order list page changes in the song: its entries (typed values,
// markers, entries inserted and removed), a pattern copied into an empty one
// and put in the order, and the patterns renumbered in the order they play.
// Each is one edit (song_editing.h): nothing at all when the song lock stays
// busy; otherwise the order's length follows the entries, the song is marked
// and the timing lists the change touches are rebuilt, the song's at least,
// since it is built from the order. GUI thread only.

#include <cstdint>
#include <optional>

class TesselOrderEntry;
class TesselOrderList;
class TesselSongEditing;

// Entry `position` of the table the order list works on: the 120 pitch
// entries in pitch mode, else the 256 order entries; clamped into it.
TesselOrderEntry& activeOrderEntry(TesselOrderList& orders, int32_t position);
const TesselOrderEntry& activeOrderEntry(const TesselOrderList& orders, int32_t position);

// The entry's value in the active table becomes `value` (a pattern or a
// marker). False when the lock stayed busy.
bool setOrderValue(TesselSongEditing& editing, int32_t position, int32_t value);
// An entry comes in at `position`, empty or holding `value`; the later ones
// move down.
bool insertOrderEntryAt(TesselSongEditing& editing, int32_t position, std::optional<int32_t> value = std::nullopt);
// The entry goes; the later ones move up.
bool removeOrderEntry(TesselSongEditing& editing, int32_t position);

struct TesselPatternCopy {
    int32_t source = -1;
    int32_t target = -1;
    bool made() const { return target >= 0; }
};
// The pattern of the entry before `position` is copied into the song's first
// empty pattern (another than itself), and an entry holding the copy comes in
// at `position`. Nothing made when position is 0, that entry holds no
// pattern, no pattern is empty, the lock stayed busy or another song was
// put in place while the copy was made.
TesselPatternCopy copyToEmptyPattern(TesselSongEditing& editing, int32_t position);

// The song's patterns renumbered in the order of their first use. The undo
// history goes empty with them (after the hold): its snapshots name patterns
// by number. This cannot be undone. False when the lock stayed busy.
bool renumberPatterns(TesselSongEditing& editing);
