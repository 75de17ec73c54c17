// Inserting and deleting blocks of rows across all 64 channels of the song
// in play order: the rows after the block move through the following
// patterns instead of staying inside the selected one.
#include "model/song/play_sequence.h"

#include "model/song/song_rows_move.h"

namespace {

bool isPattern(int p)
{
    return p >= 0 && p < kPatterns;
}

// The sequence's lock first, for the whole move (a timing list's lock comes
// before the song lock); the song lock only for the exchange.
bool moveRows(TesselPlaySequence& sequence, TesselModule& song, const TesselSelection& selection, bool insert)
{
    platform::MutexLock listLock(sequence.sequenceLock(), platform::kWaitForever);
    // Declared before the song lock's hold: what the song's patterns held
    // goes with it, after the lock.
    TesselSongRowsMove move;
    if (!move.prepare(sequence, song, selection, insert))
        return false;
    {
        platform::MutexLock lock(song.songLock(), editLockWaitMs);
        if (!lock)
            return false;
        move.apply(sequence, song);
    }
    move.report();
    return true;
}

} // namespace

int TesselPlaySequence::patternOf(const TesselOrderList& orders, int32_t i) const
{
    const int32_t order = sequenceRow(i).order;
    if (order < 0 || order >= kOrderEntries)
        return -1;
    const int32_t p = orders.entries[static_cast<size_t>(order)].pattern;
    return isPattern(p) ? p : -1;
}

int32_t TesselPlaySequence::findPatternRow(const TesselOrderList& orders, int pattern, int row) const
{
    const int32_t n = sequenceLength();
    for (int32_t i = 0; i < n; ++i)
        if (sequenceRow(i).row == row && patternOf(orders, i) == pattern && pattern >= 0)
            return i;
    return -1;
}

bool insertSongRows(TesselPlaySequence& sequence, TesselModule& song, const TesselSelection& selection)
{
    return moveRows(sequence, song, selection, true);
}

bool deleteSongRows(TesselPlaySequence& sequence, TesselModule& song, TesselSelection& selection)
{
    if (!moveRows(sequence, song, selection, false))
        return false;
    selection.active = 0;
    return true;
}
