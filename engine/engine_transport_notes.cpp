// Sample auditions and the release of held keys.
#include "engine/engine.h"

#include "engine/engine_actions.h"
#include "engine/engine_globals.h"
#include "engine/pool.h"
#include "engine/transport_release.h"
#include "engine/voice/voice_update_tables.h"

#include <algorithm>
#include <optional>

namespace {

// The playback step of a sample at a note: its own rate against 44100 Hz
// on top of the note's step from the base note.
float auditionStep(const TesselSample& sample, int note)
{
    // With no sample rate (speed 0 or below) the note table is read as it is at 60 + note;
    // otherwise the base pitch shifts the index and the sample's rate scales the step, so a 44100
    // Hz sample with pitch 60 played at note 0 reads index 60, the same entry as the first case.
    const float* steps = tesselRateTables().note;
    if (sample.speed <= 0)
        return steps[60 + note];
    // A base note far above the played one would index before the table.
    const int index = std::clamp(120 + note - static_cast<int>(sample.pitch), 0, 255);
    return steps[index] * static_cast<float>(sample.speed) / 44100.0f;
}

} // namespace

bool TesselEngine::playSample(int note, int sample)
{
    // A key still held for instrument 0 on this note is released first, so the new audition takes
    // its place in heldNotes.
    if (!auditionAllowed() || note < 0 || note >= kHeldNotes || sample < 0 || sample >= kSamples)
        return false;
    if (heldNotes[0][note])
        stopNote(0, note);

    // The voice is filled in before the song lock is taken, so the lock covers only the insertion
    // into the preview list; the pooled voice goes back to the pool at the end whether or not it
    // was played.
    TesselVoicePool* pool = TesselPools::voices;
    TesselVoice* voice = pool ? pool->acquire(nullptr) : nullptr;
    if (!voice)
        return false;
    TesselChannel& audition = liveChannels()[TesselChannelVoiceList::kPreview];
    TesselSample& source = song.samples[static_cast<size_t>(sample)];
    voice->channelSettings = &audition;
    voice->liveChannel = &audition;
    voice->instrument = &auditionInstrument;
    voice->sample = &source;
    voice->note = static_cast<int8_t>(note);
    voice->pitchFactor = voice->startPitchFactor = auditionStep(source, note);
    voice->current.pitch = voice->pitchFactor;
    voice->setVolume(source.defaultVolume);
    // A negative default pan means the sample has none, and 32 is used.
    voice->setPanning(source.defaultPan >= 0 ? source.defaultPan : 32);
    voice->startNote();
    // A sample without frames leaves the voice idle.
    voice->setState(source.audio.frames > 0 ? voice_state::kSample | voice_state::kActive : voice_state::kIdle);

    bool playing = false;
    {
        TesselActionAfterLock logged;
        platform::MutexLock lock(song.songLock(), editLockWaitMs);
        if (lock) {
            TesselChannelVoiceList& list = voiceLists[TesselChannelVoiceList::kPreview];
            busyLists.mark(TesselChannelVoiceList::kPreview);
            TesselVoiceListNode carrier{voice};
            // An empty list first gets a node with no voice, which the carrier is then assigned
            // to; a list with a head has the carrier inserted at its head.
            playing = list.head ? list.insert(list.head, &carrier) : list.insert(nullptr, nullptr);
            if (playing && !list.head->voice)
                list.head->assign(carrier);
            playing = playing && list.head->voice;
            if (playing) {
                TesselVoice& sounding = *list.head->voice;
                sounding.computeTick();
                sounding.recordEvent(eventSpan(blockFrames));
                // heldNotes keeps the list number plus one, which stopNote turns back into the
                // list to search.
                heldNotes[0][note] = TesselChannelVoiceList::kCount;
                // process renders no voices while the transport is cut, so an audition moves it to
                // the released stop; settleAfterStop returns it to cut once nothing sounds.
                if (transport == kStoppedCut)
                    transport = kStoppedReleased;
                // Note 5 of sample 2 is logged as 5 + 65536 * 2 = 131077.
                logged.note(kActPlaySample, note + 65536 * sample);
            }
        }
    }
    pool->release(voice);
    return playing;
}

void TesselEngine::stopNote(int instrument, int note, bool callerHoldsLock)
{
    // The action is logged before the range check, so rejected calls are logged too.
    logEngineAction(kActStopNote, note + 65536 * instrument);
    if (instrument < 0 || instrument >= kHeldInstruments || note < 0 || note >= kHeldNotes)
        return;
    // A caller already holding the song lock passes true, and no second lock is taken.
    std::optional<platform::MutexLock> lock;
    if (!callerHoldsLock) {
        lock.emplace(song.songLock(), editLockWaitMs);
        if (!*lock)
            return;
    }
    const int held = heldNotes[instrument][note];
    // A held value of 3 searches voiceLists[2]; 0 means no voice holds the key.
    if (held > 0 && held <= kVoiceLists) {
        // For instrument 0 with the last list recorded, a voice of any instrument number on this
        // note is released.
        const bool anyVoice = held == kVoiceLists && instrument == 0;
        busyLists.mark(held - 1);   // a key released on an idle voice still records its silence
        for (TesselVoiceListNode* node = voiceLists[static_cast<size_t>(held - 1)].head; node; node = node->next) {
            TesselVoice* voice = node->voice;
            if (!voice || voice->note != note || (!anyVoice && voice->instrumentNumber != instrument))
                continue;
            releaseKey(*voice, blockFrames);
        }
    }
    // The entry is cleared even when its value named no list.
    heldNotes[instrument][note] = 0;
}
