#pragma once
// The order entries a song's timing list has entered so far. A song whose
// walk enters an order it entered before plays the same rows again from
// there on, and forever (each entry is read from row 0): that is where the
// song ends for whoever wants its end, such as a render to a file. Pattern
// loops go back inside one entry and never count.

#include "engine/timing/playlist.h"
#include "model/song/order_list.h"

#include <bitset>

class TesselOrderVisits {
public:
    // Seeded from the rows the list already holds (a rebuild that keeps the
    // rows before an edit). Until the list repeats, each order in it was
    // entered once, so its runs of one order are one entry each.
    explicit TesselOrderVisits(const TesselPlaylist& list)
    {
        for (int32_t i = 0; i < list.count; ++i)
            mark(list.entries()[i].order);
    }

    // Notes that the walk enters `order`; true when it had entered it before.
    bool enter(int order)
    {
        if (order < 0 || order >= kOrderEntries)
            return false;
        const bool again = entered_.test(static_cast<size_t>(order));
        entered_.set(static_cast<size_t>(order));
        return again;
    }

private:
    void mark(int order)
    {
        if (order >= 0 && order < kOrderEntries)
            entered_.set(static_cast<size_t>(order));
    }

    std::bitset<kOrderEntries> entered_;
};
