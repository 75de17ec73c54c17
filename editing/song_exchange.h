#pragma once
// The one exchange by which an edit made apart from the song goes into it: a
// pattern's copy, an instrument's record, a sample, tracks renumbered,
// whole rows moved, a checkpoint restored, a preview's new song. The parts
// are made before the song lock is taken; under it they change places with
// what the song held, in constant time, allocating and freeing nothing; what
// came out leaves with the parts. The exchange owns the parts from the
// moment it is handed them and gives them back only once the lock is let
// go, so nothing it swapped out is ever freed under the lock, whatever the
// caller declares where.
//
// Under the lock, before it swaps, it checks that the song is still the one
// the parts were copied from (TesselSongStamp, taken before the copy): a
// song put in place since, by a host's chunk on a thread of its own or by a
// load the editor's own wait let in, drops the edit with a word on the
// status line, so that nothing of one song lands in another.

#include "model/song/module.h"
#include "platform/status_text.h"
#include "platform/system/mutex.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

// The song as it was when a copy was taken from it: taken before the copy.
class TesselSongStamp {
public:
    // Of no song: never current.
    TesselSongStamp() = default;
    explicit TesselSongStamp(const TesselModule& song) : song_(&song), generation_(song.generation()) {}

    // Whether `song` is the one stamped and no other song took its place
    // since; under the song lock.
    bool current(const TesselModule& song) const { return song_ == &song && song.generation() == generation_; }

private:
    const TesselModule* song_ = nullptr;
    uint64_t generation_ = 0;
};

enum class TesselExchangeResult : uint8_t {
    kExchanged,     // the parts went in; they hold what the song held
    kUnchanged,     // the swap said it changed nothing
    kBusy,          // the song lock stayed busy: nothing happened
    kSongReplaced,  // another song took the place of the one copied from: dropped
    kRefused,       // the user kept the song the host's session holds: dropped
};

template <class Parts>
struct TesselExchanged {
    TesselExchangeResult result = TesselExchangeResult::kBusy;
    // After kExchanged, what the song held; otherwise what was handed in
    // (after kUnchanged, as the swap left it).
    std::unique_ptr<Parts> parts;

    bool exchanged() const { return result == TesselExchangeResult::kExchanged; }
};

// What the status line says of an edit dropped for a song put in place
// since its copy was taken.
constexpr const char* kEditDroppedText = "Edit dropped: it was made on a song that has since been replaced.";

// Runs `swap(Parts&)` under `song`'s lock (waiting `waitMs`) when the song
// is still the one `stamp` saw: it puts the parts in place and leaves in
// them what the song held. A swap that returns bool says whether it changed
// anything; `changed()` then runs, still under the lock (the song's mark).
// The parts come back after the lock is let go.
template <class Parts, class Swap, class Changed>
TesselExchanged<Parts> exchangeIntoSong(TesselModule& song, const TesselSongStamp& stamp,
                                        std::unique_ptr<Parts> parts, uint32_t waitMs, Swap&& swap,
                                        Changed&& changed)
{
    TesselExchanged<Parts> out;
    out.parts = std::move(parts);
    {
        platform::MutexLock lock(song.songLock(), waitMs);
        if (!lock)
            return out;
        if (!stamp.current(song)) {
            out.result = TesselExchangeResult::kSongReplaced;
        } else {
            bool done = true;
            if constexpr (std::is_same_v<std::invoke_result_t<Swap, Parts&>, bool>)
                done = swap(*out.parts);
            else
                swap(*out.parts);
            out.result = done ? TesselExchangeResult::kExchanged : TesselExchangeResult::kUnchanged;
            if (done)
                changed();
        }
    }
    if (out.result == TesselExchangeResult::kSongReplaced)
        platform::setStatusText(kEditDroppedText);
    return out;
}

template <class Parts, class Swap>
TesselExchanged<Parts> exchangeIntoSong(TesselModule& song, const TesselSongStamp& stamp,
                                        std::unique_ptr<Parts> parts, uint32_t waitMs, Swap&& swap)
{
    return exchangeIntoSong(song, stamp, std::move(parts), waitMs, std::forward<Swap>(swap), [] {});
}
