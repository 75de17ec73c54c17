#include "editing/slot_edits.h"

#include "editing/song_editing.h"
#include "engine/engine.h"
#include "model/instrument/instrument_import.h"
#include "model/song/module.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Nothing the slot pages change touches timing or takes a checkpoint.
constexpr TesselEditSteps kSlotEdit{};

void swapInstrumentNumbers(TesselModule& song, int32_t a, int32_t b)
{
    const auto swapCell = [a, b](TesselSubrow& cell) {
        if (cell.instrument == a)
            cell.instrument = static_cast<int16_t>(b);
        else if (cell.instrument == b)
            cell.instrument = static_cast<int16_t>(a);
    };
    for (TesselPattern& pattern : song.patterns)
        for (int32_t channel = 0; channel < kChannels; ++channel) {
            TesselTrack* track = pattern.tracks.trackAt(channel);
            for (int32_t r = 0; track && r < kMaxRows; ++r) {
                TesselRow* row = track->rowAt(r);
                if (!row || row->isEmpty())
                    continue;
                swapCell(*row);
                if (TesselSubrowList* further = row->subrows())
                    for (TesselSubrow& cell : *further)
                        swapCell(cell);
            }
        }
}

} // namespace

TesselSampleEdit::TesselSampleEdit(TesselSongEditing* editing, int32_t index)
    : editing_(editing && index >= 0 && index < kSamples ? editing : nullptr), index_(index)
{
}

const TesselSample& TesselSampleEdit::sample() const
{
    static const TesselSample empty;
    if (copy_)
        return *copy_;
    return editing_ ? editing_->song().samples[static_cast<size_t>(index_)] : empty;
}

TesselSample* TesselSampleEdit::copy()
{
    if (copy_ || failed_ || !editing_)
        return copy_.get();
    const TesselSample& slot = editing_->song().samples[static_cast<size_t>(index_)];
    auto made = std::make_unique<TesselSample>(slot);
    if (!isWholeCopy(*made, slot)) {
        failed_ = true;
        return nullptr;
    }
    copy_ = std::move(made);
    return copy_.get();
}

TesselSample* TesselSampleEdit::fresh()
{
    if (!editing_)
        return nullptr;
    copy_ = std::make_unique<TesselSample>();
    copy_->index = index_;
    failed_ = false;
    return copy_.get();
}

bool TesselSampleEdit::commit()
{
    if (!isChanged() || !editing_)
        return false;
    clampSampleLoops(*copy_);
    TesselModule& song = editing_->song();
    if (!editing_->edit(kSlotEdit, [&] { moveSampleInto(song.samples[static_cast<size_t>(index_)], *copy_); }))
        return false;
    copy_.reset();
    changed_ = false;
    return true;
}

void clampSampleLoops(TesselSample& sample)
{
    const int32_t length = std::max(sample.length, 0);
    for (TesselLoop* loop : {&sample.loop, &sample.sustain}) {
        loop->setBegin(std::clamp(loop->begin, 0, length));
        loop->setEnd(std::clamp(loop->end, 0, length));
        if (loop->end < loop->begin)
            loop->type = 0;
    }
}

bool isWholeCopy(const TesselSample& copy, const TesselSample& source)
{
    if (copy.audio.frames != source.audio.frames || copy.length != source.length)
        return false;
    for (int c = 0; c < kMaxSampleChannels; ++c)
        if ((source.audio.buffers[c] != nullptr) != (copy.audio.buffers[c] != nullptr))
            return false;
    return true;
}

void moveSampleInto(TesselSample& slot, TesselSample& from)
{
    slot.takeFrom(from);
}

bool writeInstrumentSlot(TesselSongEditing& editing, const TesselInstrument& copy)
{
    if (copy.index < 0 || copy.index >= kInstruments)
        return false;
    TesselInstrument& target = editing.song().instruments[static_cast<size_t>(copy.index)];
    return editing.edit(kSlotEdit, [&] {
        target.assign(copy);
        // assign leaves the label to the slot; the page edits it too.
        std::memcpy(target.label, copy.label, sizeof target.label);
    });
}

bool clearInstrumentSlot(TesselSongEditing& editing, int32_t index)
{
    if (index < 0 || index >= kInstruments)
        return false;
    return editing.edit(kSlotEdit, [&] { editing.song().instruments[static_cast<size_t>(index)].reset(); });
}

bool swapInstrumentSlots(TesselSongEditing& editing, int32_t a, int32_t b, bool inPatterns)
{
    if (a == b || a < 1 || a > kInstruments || b < 1 || b > kInstruments)
        return false;
    TesselModule& song = editing.song();
    return editing.edit(kSlotEdit, [&] {
        TesselInstrument& first = song.instruments[static_cast<size_t>(a - 1)];
        TesselInstrument& second = song.instruments[static_cast<size_t>(b - 1)];
        const bool firstOwnLabel = first.compareDefaultLabel() != 0;
        const bool secondOwnLabel = second.compareDefaultLabel() != 0;
        const std::string firstLabel = first.label;
        const std::string secondLabel = second.label;
        const TesselInstrument held(first);
        first.assign(second);
        second.assign(held);
        first.setLabel(secondOwnLabel ? secondLabel.c_str() : first.defaultLabel().c_str());
        second.setLabel(firstOwnLabel ? firstLabel.c_str() : second.defaultLabel().c_str());
        if (inPatterns)
            swapInstrumentNumbers(song, a, b);
    });
}

unsigned importInstrumentSlot(TesselSongEditing& editing, int32_t target, const TesselInstrument& source,
                              const std::array<TesselSample, kSamples>& samples)
{
    if (target < 0 || target >= kInstruments)
        return kFileUnreadable;
    TesselModule& song = editing.song();
    // Declared first, so that what the slots held goes after the lock.
    TesselInstrumentImport import;
    return import.run(source, samples, song.samples, target, song.instruments[static_cast<size_t>(target)],
                      [&](auto change) {
                          bool held = false;
                          editing.edit(kSlotEdit, [&] {
                              held = true;
                              return change();
                          });
                          return held;
                      });
}

bool saveInstrumentSlot(TesselSongEditing& editing, int32_t index, const std::string& path, std::string& name)
{
    if (index < 0 || index >= kInstruments)
        return false;
    TesselModule& song = editing.song();
    // The slot and the samples read at one instant, under a shared take as
    // a song's save takes it: the audio block, which only reads the song
    // too, plays on beside it. The audio is shared, not copied, and the
    // file is written after the lock is let go.
    std::unique_ptr<TesselInstrument> instrument;
    auto samples = std::make_unique<std::array<TesselSample, kSamples>>();
    {
        platform::MutexLock lock(song.songLock(), editLockWaitMs, platform::LockUse::kShared);
        if (!lock)
            return false;
        instrument = std::make_unique<TesselInstrument>(song.instruments[static_cast<size_t>(index)]);
        for (size_t i = 0; i < samples->size(); ++i) {
            (*samples)[i].index = song.samples[i].index;
            (*samples)[i].assign(song.samples[i], true);
        }
    }
    name = instrument->nameText();
    name.erase(name.find_last_not_of(' ') + 1);
    return instrument->saveFile(path, *samples, index);
}

const TesselMidiOut* instrumentMidiPorts(const TesselSongEditing* editing)
{
    const TesselEngine* engine = editing ? editing->engine() : nullptr;
    return engine ? engine->midiOut : nullptr;
}

bool hostWantsFilePattern(const TesselSongEditing* editing)
{
    const TesselEngine* engine = editing ? editing->engine() : nullptr;
    return engine && engine->hostVendorIs("steinberg");
}
