// The copy is taken in turns: the settings and channels, each sample, each
// instrument and each track of each pattern under a take of the song lock
// of its own, so that an editor never waits for more than one of them. The
// takes are shared ones: the audio block, which only reads the song too,
// plays beside them and never waits for a save. The song lock counts every
// take that may change the song: when that count moved between two turns,
// the copy could mix two versions of the song and starts again (the parts
// copied already are copied over). Edits that keep coming between turns (a
// save from a thread other than the editor's) are met after a few tries by
// one take for the whole copy, which keeps the editors out for its time but
// not the audio block.
// A take allocates nothing for a pattern's rows: the turn before it reads
// which rows the next track holds, and the copy's rows are made for them
// between the two takes, so that a take of the song lock costs a few
// microseconds whatever the pattern holds.
#include "engine/song_files/song_snapshot.h"

#include "model/song/module.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace {

constexpr int kCopiesInTurns = 6;

// Which rows one track of the song holds, read under the song lock and laid
// out in the copy after it was let go.
class TrackShape {
public:
    void read(const TesselPattern& theirs, int track)
    {
        const TesselTrack* t = theirs.tracks.trackAt(track);
        exists_ = t != nullptr;
        if (!exists_)
            return;
        for (int r = 0; r < kMaxRows; ++r)
            rows_[static_cast<size_t>(r)] = t->rowAt(r) != nullptr;
    }
    void layOut(TesselPattern& mine, int track) const
    {
        if (!exists_)
            return;
        TesselTrack& t = mine.tracks.getTrack(track);
        for (int r = 0; r < kMaxRows; ++r)
            if (rows_[static_cast<size_t>(r)])
                t.getRow(r);
    }

private:
    bool exists_ = false;
    std::array<bool, kMaxRows> rows_{};
};

enum class Pass { kDone, kChanged, kNoLock };

class Turns {
public:
    Turns(platform::RecursiveTimedMutex& mutex, uint32_t lockWaitMs) : mutex_(mutex), lockWaitMs_(lockWaitMs) {}

    // Runs `part` under a take of its own, unless the song may have changed
    // since the first turn or an earlier turn failed.
    template <class Part>
    void take(Part part)
    {
        if (pass_ != Pass::kDone)
            return;
        platform::MutexLock lock(mutex_, lockWaitMs_, platform::LockUse::kShared);
        if (!lock) {
            pass_ = Pass::kNoLock;
            return;
        }
        if (!started_) {
            seen_ = mutex_.changingTakes();
            started_ = true;
        } else if (mutex_.changingTakes() != seen_) {
            pass_ = Pass::kChanged;
            return;
        }
        part();
    }
    Pass pass() const { return pass_; }
    bool going() const { return pass_ == Pass::kDone; }

private:
    platform::RecursiveTimedMutex& mutex_;
    const uint32_t lockWaitMs_;
    Pass pass_ = Pass::kDone;
    bool started_ = false;
    uint64_t seen_ = 0;
};

// The pattern's own fields; unlike TesselPattern::assignOutline it keeps
// the copy's tracks and their rows, laid out for the takes to come (each
// track's turn makes it the song's).
void copyPatternOutline(const TesselPattern& theirs, TesselPattern& mine)
{
    mine.index = theirs.index;
    std::copy(std::begin(theirs.label), std::end(theirs.label), mine.label);
    mine.label[kPatternLabelSize - 1] = '\0';
    mine.majorStep = theirs.majorStep;
    mine.minorStep = theirs.minorStep;
    mine.tracks.setLength(theirs.length());
}

Pass copyInTurns(TesselModule& song, TesselModule& copy, uint32_t lockWaitMs, bool& whole)
{
    Turns turns(song.songLock(), lockWaitMs);
    whole = true;
    turns.take([&] { copy.copyOutlineFrom(song); });
    for (size_t i = 0; i < song.samples.size(); ++i)
        turns.take([&] { whole = copy.copySampleFrom(song, i) && whole; });
    for (size_t i = 0; i < song.instruments.size(); ++i)
        turns.take([&] { copy.copyInstrumentFrom(song, i); });
    TrackShape next;
    turns.take([&] { next.read(song.patterns[0], 0); });
    // A pass that stopped lays out no more rows from a shape it no longer reads.
    for (size_t p = 0; p < song.patterns.size() && turns.going(); ++p) {
        const TesselPattern& theirs = song.patterns[p];
        TesselPattern& mine = copy.patterns[p];
        for (int track = 0; track < kChannels && turns.going(); ++track) {
            next.layOut(mine, track);
            const bool last = track + 1 == kChannels;
            const size_t nextPattern = last ? p + 1 : p;
            turns.take([&] {
                if (track == 0)
                    copyPatternOutline(theirs, mine);
                mine.tracks.assignTrack(track, theirs.tracks);
                if (nextPattern < song.patterns.size())
                    next.read(song.patterns[nextPattern], last ? 0 : track + 1);
            });
        }
    }
    return turns.pass();
}

} // namespace

TesselSnapshotResult snapshotSong(TesselModule& song, TesselModule& copy, uint32_t lockWaitMs)
{
    bool whole = true;
    for (int attempt = 0; attempt < kCopiesInTurns; ++attempt) {
        switch (copyInTurns(song, copy, lockWaitMs, whole)) {
        case Pass::kDone: return whole ? TesselSnapshotResult::kWhole : TesselSnapshotResult::kSamplesShort;
        case Pass::kNoLock: return TesselSnapshotResult::kNoLock;
        case Pass::kChanged: break;
        }
        // The edit that moved the count may be one of several: let it end.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    platform::MutexLock lock(song.songLock(), lockWaitMs, platform::LockUse::kShared);
    if (!lock)
        return TesselSnapshotResult::kNoLock;
    return copy.copySongFrom(song) ? TesselSnapshotResult::kWhole : TesselSnapshotResult::kSamplesShort;
}
