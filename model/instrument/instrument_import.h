#pragma once
// An instrument of another song on its way into a slot, with the samples it
// uses, made ready apart from the song it goes into: the free sample slots
// are chosen and the samples copied (their audio shared, never copied)
// before the song lock is taken, and under the lock only records change
// hands. What the slots held before stays here, to be freed with it after
// the lock.

#include "model/instrument/instrument.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The samples an imported instrument uses (each counted once, however many
// keys name it), and how many of them found no free slot.
struct TesselImportedSamples {
    int used = 0;
    int missed = 0;
};

class TesselInstrumentImport {
public:
    // Reads `destination` to choose its free slots and changes nothing of
    // it: the GUI thread, its only editor, may read it without the lock.
    // `target` is the slot (0..98) the instrument goes to.
    void prepare(const TesselInstrument& source, const std::array<TesselSample, kSamples>& sourceSamples,
                 const std::array<TesselSample, kSamples>& destination, int32_t target);
    // Caller holds the song lock. False, with nothing changed, when a slot
    // chosen is free no longer (the song changed since the preparing);
    // otherwise the instrument and its samples are put in place without
    // copying or freeing anything.
    bool moveInto(TesselInstrument& slot, std::array<TesselSample, kSamples>& samples);
    // kFileLoaded, or kFileNoFreeSlot when some sample found no free slot
    // (its keys and regions then name none).
    unsigned result() const { return counts_.missed > 0 ? kFileNoFreeSlot : kFileLoaded; }
    const TesselImportedSamples& samples() const { return counts_; }

    // A whole import into `destination`'s slot `target`: prepared apart and
    // moved in by `hold`, which runs its change under the song lock and
    // answers false when it did not get the lock. A song that changed
    // between the preparing and the hold is met by preparing again; when
    // it keeps changing, the last try prepares under the hold.
    // kFileUnreadable when the lock was not had.
    template <class Hold>
    unsigned run(const TesselInstrument& source, const std::array<TesselSample, kSamples>& sourceSamples,
                 std::array<TesselSample, kSamples>& destination, int32_t target, TesselInstrument& slot, Hold hold);

private:
    static constexpr int kTries = 3;

    std::unique_ptr<TesselInstrument> instrument_;
    // Each chosen slot with the copy that goes into it.
    std::vector<std::pair<int, std::unique_ptr<TesselSample>>> samples_;
    TesselImportedSamples counts_;
};

template <class Hold>
unsigned TesselInstrumentImport::run(const TesselInstrument& source,
                                     const std::array<TesselSample, kSamples>& sourceSamples,
                                     std::array<TesselSample, kSamples>& destination, int32_t target,
                                     TesselInstrument& slot, Hold hold)
{
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const bool last = attempt == kTries;
        if (!last)
            prepare(source, sourceSamples, destination, target);
        bool moved = false;
        const bool held = hold([&] {
            if (last)
                prepare(source, sourceSamples, destination, target);
            moved = moveInto(slot, destination);
            return moved;
        });
        if (!held)
            return kFileUnreadable;
        if (moved)
            return result();
    }
    return kFileUnreadable;
}
