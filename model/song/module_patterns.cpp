// Song-wide pattern renumbering and the clean-up after an import.
#include "model/song/module.h"

#include <algorithm>

namespace {

bool isPatternNumber(int32_t p)
{
    return p >= 0 && p < kPatterns;
}

} // namespace

TesselPatternMap TesselModule::renumberingMap() const
{
    TesselPatternMap map;
    map.fill(-1);
    int32_t n = 0;
    // Only the first `length` entries count, and that length is clamped to the list's size, so a
    // broken length cannot read past the entries.
    const int used = std::clamp(orderList.length, 0, kOrderEntries);
    for (int i = 0; i < used; ++i) {
        const int32_t p = orderList.entries[static_cast<size_t>(i)].pattern;
        // Markers are skipped; a broken value must not index the map.
        if (isPatternNumber(p) && map[static_cast<size_t>(p)] == -1)
            map[static_cast<size_t>(p)] = n++;
    }
    // Patterns unused by the order list take the remaining numbers in their old order. For
    // example, order 5, 2, 5 gives map[5]=0 and map[2]=1, then pattern 0 gets 2, pattern 1 gets 3
    // and pattern 3 gets 4.
    for (int32_t& m : map)
        if (m == -1)
            m = n++;
    return map;
}

bool TesselModule::applyPatternMap(const TesselPatternMap& map)
{
    std::array<bool, kPatterns> taken{};
    for (int32_t m : map) {
        // Any out-of-range or repeated target is refused before anything changes, so only a
        // permutation of 0..199 gets through.
        if (!isPatternNumber(m) || taken[static_cast<size_t>(m)])
            return false;
        taken[static_cast<size_t>(m)] = true;
    }
    for (int i = 0; i < kPatterns; ++i)
        patterns[static_cast<size_t>(i)].index = map[static_cast<size_t>(i)];
    // Each swap puts one record at its place for good: at most 199 swaps.
    for (int i = 0; i < kPatterns; ++i) {
        TesselPattern& here = patterns[static_cast<size_t>(i)];
        // Each swap sends the record at i to its target and brings another record in, until the
        // record whose target is i arrives.
        while (here.index != i)
            here.swap(patterns[static_cast<size_t>(here.index)]);
    }
    orderList.renumberPatterns(map);
    patternMap() = map;
    return true;
}

void TesselModule::convertImportedEffects()
{
    for (TesselPattern& pattern : patterns) {
        for (int t = 0; t < kChannels; ++t) {
            TesselTrack* track = pattern.tracks.trackAt(t);
            if (!track || track->isEmpty())
                continue;
            for (int r = 0; r < track->length(); ++r) {
                TesselRow* row = track->rowAt(r);
                if (!row || row->isEmpty())
                    continue;
                TesselEffect& effect = row->effect;
                // For S, the high nibble of the parameter decides whether the effect is cleared;
                // for example, 0x91 has high nibble 9 and is cleared.
                const int high = (effect.parameter >> 4) & 0x0F;
                const bool unsupportedS = high <= 2 || high == 6 || high == 9 || high == 14 || high == 15;
                if (effect.command == 'T') {
                    effect.command = '@';
                } else if (effect.command == 'V' || effect.command == 'W' ||
                           (effect.command == 'S' && unsupportedS)) {
                    effect.command = '.';
                    effect.parameter = 0;
                }
            }
        }
        // Freeing comes after the conversion in each pattern, so a track whose rows the conversion
        // left empty is freed as well.
        pattern.tracks.freeEmptyTracks();
    }
}

int TesselModule::findEmptyPattern(int from) const
{
    // A start outside 0..199 returns -1 rather than scanning.
    if (!isPatternNumber(from))
        return -1;
    for (int p = from; p < kPatterns; ++p)
        if (patterns[static_cast<size_t>(p)].isUnused(patternDefaults))
            return p;
    return -1;
}
