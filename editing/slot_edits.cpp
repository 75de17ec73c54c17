#include "editing/slot_edits.h"

#include "editing/song_editing.h"
#include "engine/engine.h"
#include "model/instrument/instrument_import.h"
#include "model/song/module.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Nothing the slot pages change touches timing or takes a checkpoint.
constexpr TesselEditSteps kSlotEdit{};

// Runs `visit` on every cell of the track that holds data: each row's own
// subrow and its further ones.
template <class Track, class Visit>
void forEachCell(Track& track, Visit visit)
{
    for (int32_t r = 0; r < kMaxRows; ++r) {
        auto* row = track.rowAt(r);
        if (!row || row->isEmpty())
            continue;
        visit(*row);
        if (auto* further = row->subrows())
            for (auto& cell : *further)
                visit(cell);
    }
}

// A track of the song made apart with instruments a and b exchanged in its
// cells, to change places with the song's track under the lock.
struct TesselRenumberedTrack {
    int32_t pattern = 0;
    int32_t channel = 0;
    std::unique_ptr<TesselTrack> track;
};

// Every track of the song that names a or b, renumbered.
std::vector<TesselRenumberedTrack> tracksWithInstrumentsSwapped(const TesselModule& song, int32_t a, int32_t b)
{
    std::vector<TesselRenumberedTrack> made;
    for (const TesselPattern& pattern : song.patterns)
        for (int32_t channel = 0; channel < kChannels; ++channel) {
            const TesselTrack* track = pattern.tracks.trackAt(channel);
            bool names = false;
            if (track)
                forEachCell(*track, [&](const TesselSubrow& cell) {
                    names = names || cell.instrument == a || cell.instrument == b;
                });
            if (!names)
                continue;
            auto copy = std::make_unique<TesselTrack>(channel);
            copy->assign(*track);
            forEachCell(*copy, [a, b](TesselSubrow& cell) {
                if (cell.instrument == a)
                    cell.instrument = static_cast<int16_t>(b);
                else if (cell.instrument == b)
                    cell.instrument = static_cast<int16_t>(a);
            });
            made.push_back({static_cast<int32_t>(&pattern - song.patterns.data()), channel, std::move(copy)});
        }
    return made;
}

// What `slot` (0..98) becomes when it takes `from`'s record: a label of its
// own goes with the record, a default one stays with the slot.
std::unique_ptr<TesselInstrument> recordForSlot(const TesselInstrument& from, int32_t slot)
{
    const bool ownLabel = from.compareDefaultLabel() != 0;
    auto record = std::make_unique<TesselInstrument>(from);
    record->index = slot;
    record->setLabel(ownLabel ? from.label : record->defaultLabel().c_str());
    return record;
}

// Two instruments' records and the tracks renumbered for them, made apart;
// after the exchange, what the song held.
struct TesselInstrumentSwap {
    std::unique_ptr<TesselInstrument> first;
    std::unique_ptr<TesselInstrument> second;
    std::vector<TesselRenumberedTrack> tracks;
};

} // namespace

TesselSampleEdit::TesselSampleEdit(TesselSongEditing* editing, int32_t index)
    : editing_(editing && index >= 0 && index < kSamples ? editing : nullptr), index_(index),
      begun_(editing_ ? editing_->stamp() : TesselSongStamp())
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
    TesselSample& slot = editing_->songToChange().samples[static_cast<size_t>(index_)];
    TesselExchanged<TesselSample> done = editing_->exchange(
        begun_, std::move(copy_), kSlotEdit, [&slot](TesselSample& made) { moveSampleInto(slot, made); });
    if (done.result == TesselExchangeResult::kBusy) {
        // Kept, audio and all, for a commit once the song is free.
        copy_ = std::move(done.parts);
        return false;
    }
    changed_ = false;
    return done.exchanged();   // what the slot held goes with the parts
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

bool writeInstrumentSlot(TesselSongEditing& editing, const TesselInstrument& copy,
                         const TesselSongStamp& copiedFrom)
{
    if (copy.index < 0 || copy.index >= kInstruments)
        return false;
    TesselInstrument& target = editing.songToChange().instruments[static_cast<size_t>(copy.index)];
    // The record is copied before the lock is taken; under it the key map's
    // rows change hands, and the slot's old ones go with the record after it.
    return editing
        .exchange(copiedFrom, std::make_unique<TesselInstrument>(copy), kSlotEdit,
                  [&target](TesselInstrument& record) {
                      target.takeFrom(record);
                      // takeFrom leaves the label to the slot; the page edits it too.
                      std::memcpy(target.label, record.label, sizeof target.label);
                  })
        .exchanged();
}

bool writeInstrumentSlot(TesselSongEditing& editing, const TesselInstrument& copy)
{
    return writeInstrumentSlot(editing, copy, editing.stamp());
}

bool clearInstrumentSlot(TesselSongEditing& editing, int32_t index)
{
    if (index < 0 || index >= kInstruments)
        return false;
    return editing.edit(kSlotEdit, [&] { editing.songToChange().instruments[static_cast<size_t>(index)].reset(); });
}

bool swapInstrumentSlots(TesselSongEditing& editing, int32_t a, int32_t b, bool inPatterns)
{
    if (a == b || a < 1 || a > kInstruments || b < 1 || b > kInstruments)
        return false;
    // Both records and every renumbered track are made before the lock is
    // taken; under it they change places with the song's, and what they
    // replace is freed after it.
    const TesselSongStamp copiedFrom = editing.stamp();
    TesselModule& song = editing.songToChange();
    TesselInstrument& first = song.instruments[static_cast<size_t>(a - 1)];
    TesselInstrument& second = song.instruments[static_cast<size_t>(b - 1)];
    auto made = std::make_unique<TesselInstrumentSwap>();
    made->first = recordForSlot(second, a - 1);
    made->second = recordForSlot(first, b - 1);
    if (inPatterns)
        made->tracks = tracksWithInstrumentsSwapped(song, a, b);
    return editing
        .exchange(copiedFrom, std::move(made), kSlotEdit,
                  [&](TesselInstrumentSwap& parts) {
                      first.takeFrom(*parts.first);
                      second.takeFrom(*parts.second);
                      for (TesselRenumberedTrack& renumbered : parts.tracks)
                          song.patterns[static_cast<size_t>(renumbered.pattern)].tracks.swapTrack(
                              renumbered.channel, renumbered.track);
                  })
        .exchanged();
}

unsigned importInstrumentSlot(TesselSongEditing& editing, int32_t target, const TesselInstrument& source,
                              const std::array<TesselSample, kSamples>& samples, TesselImportedSamples* brought)
{
    if (target < 0 || target >= kInstruments)
        return kFileUnreadable;
    const TesselSongStamp copiedFrom = editing.stamp();
    TesselModule& song = editing.songToChange();
    // The free slots are chosen from the song as it is: the GUI thread, its
    // only writer, changes none before the exchange, which a song put in
    // place meanwhile drops.
    auto import = std::make_unique<TesselInstrumentImport>();
    import->prepare(source, samples, song.samples, target);
    TesselInstrument& slot = song.instruments[static_cast<size_t>(target)];
    const TesselExchanged<TesselInstrumentImport> done =
        editing.exchange(copiedFrom, std::move(import), kSlotEdit,
                         [&](TesselInstrumentImport& made) { return made.moveInto(slot, song.samples); });
    if (!done.exchanged())
        return kFileUnreadable;
    if (brought)
        *brought = done.parts->samples();
    return done.parts->result();
}

platform::FileSave saveInstrumentSlot(TesselSongEditing& editing, int32_t index, const std::string& path,
                                      std::string& name)
{
    if (index < 0 || index >= kInstruments)
        return {false, "there is no such instrument"};
    const TesselModule& song = editing.song();
    // The slot and the samples read at one instant, under a shared take as
    // a song's save takes it: the audio block, which only reads the song
    // too, plays on beside it. The audio is shared, not copied, and the
    // file is written after the lock is let go.
    std::unique_ptr<TesselInstrument> instrument;
    auto samples = std::make_unique<std::array<TesselSample, kSamples>>();
    {
        platform::MutexLock lock(song.songLock(), editLockWaitMs, platform::LockUse::kShared);
        if (!lock)
            return {false, "the song stayed busy; try again"};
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
