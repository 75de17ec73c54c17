#pragma once
// Whole rows moved into or out of the song in play order, worked out apart
// from the song: the patterns the move changes are copied and changed, the
// numbers a repeated pattern needs settled, the order entry and the rows a
// longer song takes noted, all outside the song lock. Under it the song only
// takes them: a renumbering and one exchange per pattern, each a few pointer
// swaps, allocating and freeing nothing; what the patterns held stays in the
// move and is freed with it, after the lock. The result is the one the rows
// moved in place would give.

#include "model/model_globals.h"
#include "model/selection/selection.h"
#include "model/song/module.h"
#include "model/song/play_sequence.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TesselSongRowsMove {
public:
    TesselSongRowsMove() = default;
    TesselSongRowsMove(const TesselSongRowsMove&) = delete;
    TesselSongRowsMove& operator=(const TesselSongRowsMove&) = delete;

    // Works the move out from the song and the sequence as they are, with
    // the sequence's lock held and without the song lock (the caller is the
    // song's only writer). False when refused (as insertSongRows says) or
    // memory for the copies is short: there is nothing to apply.
    bool prepare(TesselPlaySequence& sequence, const TesselModule& song, const TesselSelection& selection,
                 bool insert);
    // Under the song lock and the sequence's: the song takes the prepared
    // numbers, order entry and patterns, and the sequence the rows added.
    void apply(TesselPlaySequence& sequence, TesselModule& song);
    // After the lock: rows lost off the song's end are said on the status line.
    void report() const;

private:
    // The pattern that will bear number p, as the move has left it so far.
    const TesselPattern& patternAsItIs(int p) const;
    // The same, copied on first use, to change.
    TesselPattern& patternToChange(int p);
    // Entry `to` takes the rows of entry `from` in every channel; absent or
    // empty source rows empty the target.
    void copyEntryRows(int32_t to, int32_t from);
    // Entry i's rows emptied in every channel.
    void freeEntryRows(int32_t i);
    // The n rows pushed off the song's end go to a fresh pattern on a new
    // order entry; without one they are lost, and report() says so.
    void extendSong(int n);

    const TesselModule* song_ = nullptr;
    bool insert_ = false;
    bool renumbers_ = false;
    TesselPatternMap newNumbers_{};   // by the song's numbers
    TesselPatternMap oldNumbers_{};   // by the numbers settled
    TesselOrderList orders_;          // as the song's will be
    std::unique_ptr<TesselPlaySequence> rows_;   // the sequence's rows, those added too
    int32_t firstAdded_ = 0;
    std::array<std::unique_ptr<TesselPattern>, kPatterns> copies_;   // by the numbers settled
    int32_t newEntry_ = -1;
    int32_t newEntryPattern_ = -1;
    int lostRows_ = 0;
};
