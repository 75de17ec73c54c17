#include "editing/order_list_edits.h"

#include "editing/song_editing.h"
#include "editing/undo/undo_history.h"
#include "model/song/module.h"

#include <algorithm>
#include <memory>

namespace {

bool isPattern(int32_t value)
{
    return value >= 0 && value < kPatterns;
}

// An edit of the order alone: the song's list follows it.
template <class Change>
bool editOrder(TesselSongEditing& editing, Change&& change)
{
    TesselEditSteps steps;
    steps.timing = TesselTimingChange::kSong;
    TesselOrderList& orders = editing.songToChange().orderList;
    return editing.edit(steps, [&] {
        change(orders);
        orders.updateLength();
    });
}

// The entry of the active table, for a list that may be changed or not.
template <class OrderList>
auto entryIn(OrderList& orders, int32_t position) -> decltype((orders.entries[0]))
{
    if (orders.inPitchMode())
        return orders.pitches[static_cast<size_t>(std::clamp(position, 0, kOrderPitches - 1))];
    return orders.entries[static_cast<size_t>(std::clamp(position, 0, kOrderEntries - 1))];
}

} // namespace

TesselOrderEntry& activeOrderEntry(TesselOrderList& orders, int32_t position)
{
    return entryIn(orders, position);
}

const TesselOrderEntry& activeOrderEntry(const TesselOrderList& orders, int32_t position)
{
    return entryIn(orders, position);
}

bool setOrderValue(TesselSongEditing& editing, int32_t position, int32_t value)
{
    return editOrder(editing, [&](TesselOrderList& orders) { activeOrderEntry(orders, position).pattern = value; });
}

bool insertOrderEntryAt(TesselSongEditing& editing, int32_t position, std::optional<int32_t> value)
{
    return editOrder(editing, [&](TesselOrderList& orders) { insertOrderEntry(orders, position, value); });
}

bool removeOrderEntry(TesselSongEditing& editing, int32_t position)
{
    return editOrder(editing, [&](TesselOrderList& orders) { orders.removeAt(position); });
}

TesselPatternCopy copyToEmptyPattern(TesselSongEditing& editing, int32_t position)
{
    if (position <= 0)
        return {};
    // The GUI thread is the song's only writer: the numbers found and the
    // copy made before the lock still hold under it, where the copy only
    // changes places with the empty pattern, unless another song was put in
    // place meanwhile (the exchange drops the copy then).
    const TesselSongStamp copiedFrom = editing.stamp();
    TesselModule& song = editing.songToChange();
    const int32_t source = activeOrderEntry(song.orderList, position - 1).pattern;
    if (!isPattern(source))
        return {};
    // An empty source is itself an empty pattern; the copy goes elsewhere.
    int32_t target = song.findEmptyPattern(0);
    if (target == source)
        target = song.findEmptyPattern(source + 1);
    if (target < 0)
        return {};
    auto copy = std::make_unique<TesselPattern>();
    copy->assign(song.patterns[static_cast<size_t>(source)]);
    copy->index = target;
    // Its list, and the song's that now plays it, are rebuilt after.
    TesselEditSteps steps;
    steps.timing = TesselTimingChange::kPattern;
    steps.pattern = target;
    const bool made = editing
                          .exchange(copiedFrom, std::move(copy), steps,
                                    [&](TesselPattern& parts) {
                                        song.patterns[static_cast<size_t>(target)].swap(parts);
                                        insertOrderEntry(song.orderList, position, target);
                                        song.orderList.updateLength();
                                    })
                          .exchanged();
    if (!made)
        return {};
    return {source, target};
}

bool renumberPatterns(TesselSongEditing& editing)
{
    TesselEditSteps steps;
    // The timing lists name patterns by number.
    steps.timing = TesselTimingChange::kEverything;
    TesselModule& song = editing.songToChange();
    if (!editing.edit(steps, [&] {
            song.renumberPatterns();
            song.orderList.updateLength();
        }))
        return false;
    // Its snapshots would name the wrong patterns; they are freed after the lock.
    if (TesselUndoHistory* history = editing.undo())
        history->clear();
    return true;
}
