// Copying an instrument of another song, with the samples it uses, into a slot of this song.

#include "model/instrument/instrument_file_keymap.h"
#include "model/instrument/instrument_import.h"
#include "model/song/module.h"

#include <cstdio>

// Copies the source instrument, then rewrites its key map so that each sample number points at a
// free slot of `destination`. Each distinct number gets one slot, searched in rising order and
// never chosen twice, plus a queued copy of the source sample. The rewritten keys hold the new
// 1-based numbers. Every call starts over by clearing the earlier copies and counts.
void TesselInstrumentImport::prepare(const TesselInstrument& source,
                                     const std::array<TesselSample, kSamples>& sourceSamples,
                                     const std::array<TesselSample, kSamples>& destination, int32_t target)
{
    instrument_ = std::make_unique<TesselInstrument>(source);
    samples_.clear();
    counts_ = {};
    // slotOf is indexed by the 1-based source number; kNotMet marks a number no key has named yet,
    // so each sample is counted and copied once.
    constexpr int kNotMet = -2;
    std::array<int, kSamples + 1> slotOf;
    slotOf.fill(kNotMet);
    std::array<bool, kSamples> chosen{};
    renumberKeymapSamples(instrument_->keymap, [&](int number) {
        // Numbers beyond the table name no sample of the source.
        if (number < 1 || number > kSamples)
            return 0;
        int& slot = slotOf[static_cast<size_t>(number)];
        if (slot == kNotMet) {
            ++counts_.used;
            slot = findFreeSample(destination, 0);
            // Nothing in `destination` changes while preparing, so findFreeSample would keep
            // returning the same slot. `chosen` skips the slots already promised. For example,
            // with slots 3 and 7 free, the first number gets 3; the second search finds 3 chosen,
            // searches again from 4 and gets 7.
            while (slot >= 0 && chosen[static_cast<size_t>(slot)])
                slot = findFreeSample(destination, slot + 1);
            if (slot < 0) {
                ++counts_.missed;
                return 0;
            }
            chosen[static_cast<size_t>(slot)] = true;
            auto copy = std::make_unique<TesselSample>();
            copy->assign(sourceSamples[static_cast<size_t>(number - 1)], true);
            if (copy->isEmpty()) {
                // An empty copy would still count as free and be taken again.
                char name[48];
                std::snprintf(name, sizeof name, "(used by Instrument %d)", target + 1);
                copy->setName(name);
            }
            samples_.emplace_back(slot, std::move(copy));
        }
        // Keys store 1-based sample numbers, so slot 7 is written as 8.
        return slot + 1;
    });
}

// Every chosen slot is checked before anything is changed, so a false answer leaves the slot and
// the song's samples as they were. The takeFrom calls then exchange records, and what the targets
// held before stays in this object.
bool TesselInstrumentImport::moveInto(TesselInstrument& slot, std::array<TesselSample, kSamples>& samples)
{
    if (!instrument_)
        return false;
    for (const auto& [index, copy] : samples_)
        if (!samples[static_cast<size_t>(index)].isEmpty())
            return false;
    slot.takeFrom(*instrument_);
    for (auto& [index, copy] : samples_)
        samples[static_cast<size_t>(index)].takeFrom(*copy);
    return true;
}

unsigned TesselInstrument::importWithSamples(const TesselInstrument& source,
                                             const std::array<TesselSample, kSamples>& sourceSamples,
                                             TesselModule& destination)
{
    TesselInstrumentImport import;
    // The change runs only when the song lock is had within editLockWaitMs. The answer tells run
    // whether to give up with kFileUnreadable.
    return import.run(source, sourceSamples, destination.samples, index, *this, [&](auto change) {
        platform::MutexLock lock(destination.songLock(), editLockWaitMs);
        if (lock)
            change();
        return lock.held();
    });
}
