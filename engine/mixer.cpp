// The mixing pass of a block: every voice event of every channel list into
// the output block, then past notes whose voices went idle back to the pool.
#include "engine/engine.h"
#include "engine/line_plan.h"
#include "engine/pool.h"
#include "engine/tables.h"
#include "engine/vector/interpolate.h"
#include "engine/vector/vector.h"
#include "engine/voice/voice_direct.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// One pair for the whole pass. The song lock serialises mixing passes, as it
// does for the process-wide position table.
struct TesselMixScratch {
    alignas(16) float channel[2][TesselVoice::kScratchFrames];
};
TesselMixScratch mixScratch;

void dropEvent(TesselVoice& voice, TesselVoiceEvent* event)
{
    voice.events = event->following();
    event->unlink();
    if (TesselPools::events)
        TesselPools::events->release(event);
}

// The plain path: the voice renders its event into the scratch channels,
// which are added into the output.
int renderPlain(TesselVoice& voice, TesselBusBuffer& out, float* const scratch[2])
{
    const int c = voiceMixChannels(*voice.sample, voice.current.bus, out);
    const int end = voice.render(scratch, c);
    const int start = voice.current.start;
    const int lanes = std::min<int>(c, out.channels);
    for (int j = 0; j < lanes && end > start; ++j)
        vecAdd(scratch[j] + start, out.channel[j] + start, out.channel[j] + start, end - start);
    return end;
}

// Renders the voice's events in order; the last one stays, spanning the next
// block. A voice that ends loses all its events.
void renderVoice(TesselVoice& voice, TesselBusBuffer& out, int frames, float* const scratch[2], bool direct)
{
    constexpr uint8_t kSounding = voice_state::kActive | voice_state::kSample;
    while (TesselVoiceEvent* event = voice.events) {
        voice.current.copyValues(*event);
        voice.current.end = static_cast<uint16_t>(std::min<int>(voice.current.end, frames));
        voice.current.start = std::min(voice.current.start, voice.current.end);
        if (voice.sample && (voice.current.state & kSounding) == kSounding) {
            const int end =
                direct ? renderVoiceDirect(voice, out, scratch) : renderPlain(voice, out, scratch);
            if (end != 0) {
                if (end < voice.current.end) {
                    voice.freeEvents();
                    return;
                }
            } else if (voice.current.end != 0) {
                voice.freeEvents();
                return;
            }
        }
        if (!event->following()) {
            event->start = 0;
            event->end = static_cast<uint16_t>(frames);
            return;
        }
        dropEvent(voice, event);
    }
}

void retireIdlePastNotes(TesselChannelVoiceList& list)
{
    TesselVoiceListPool* pool = TesselPools::nodes;
    if (!pool || !list.head)
        return;
    for (TesselVoiceListNode* node = list.head->next; node;) {
        TesselVoiceListNode* next = node->next;
        if (!node->voice || node->voice->state() == voice_state::kIdle)
            pool->release(node);   // a busy pool keeps it until the next block
        node = next;
    }
}

// A gain that moves toward its target reads the ramp tables at its age, from
// the frame before the block to the block's last: lines that lie anywhere in
// the tables, as the voice's age says, and that no earlier read brought in.
// A gain held at its target reads none.
template <typename Ask>
void askRampLines(const TesselVoice& voice, int frames, Ask&& ask)
{
    constexpr int32_t kFloatsAtMost = 64;   // four or five lines of each table
    constexpr int32_t kLast = TesselTables::kRampSteps - 1;
    const TesselTables& tables = tesselTables();
    const float target[2] = {voice.events->gain0, voice.events->gain1};
    int32_t askedAge = -1;
    for (int j = 0; j < 2; ++j) {
        const bool held = voice.ramp[2 * j] == target[j] && voice.rampFrom[j] == target[j];
        if (held || voice.rampAge[j] == askedAge)
            continue;
        askedAge = voice.rampAge[j];
        const int32_t first = std::clamp(askedAge - 1, 0, kLast);
        const int32_t last = std::min({askedAge + frames - 1, first + kFloatsAtMost, kLast});
        for (const float* table : {tables.rampKeep, tables.rampTake}) {
            const auto end = reinterpret_cast<uintptr_t>(table + std::max(first, last));
            for (auto line = reinterpret_cast<uintptr_t>(table + first) & ~uintptr_t{63}; line <= end; line += 64)
                ask(reinterpret_cast<const void*>(line));
        }
    }
}

// The voice chains of the lists a pass renders next, asked for a level a
// turn ahead: list i + 4's node, i + 3's voice, i + 2's event and sample,
// i + 1's sample frames and the lines of the ramp tables its moving gains
// read, every line of them its block reads. Each level
// reads only pointers whose lines the turn before asked for, so that while
// one voice renders the next ones' lines arrive, instead of each voice
// waiting on its node, voice, event, sample and frames in turn (a block
// paced at real time finds them cold); spread over the pass, never a burst
// as it starts. Only a hint: nothing it reads is written. `asked`, when
// given, notes each line (tests).
void fetchAhead(const std::array<TesselChannelVoiceList, kVoiceLists>& lists, const int* order, int count, int i,
                int frames, TesselLinePlan* asked)
{
    constexpr int kLineFloats = 16;   // of a 64-byte line
    constexpr int kLinesAhead = 6;
    constexpr int kShortBlockFrames = 256;
    auto ask = [asked](const void* line) {
        __builtin_prefetch(line);
        if (asked)
            asked->note(line);
    };
    auto voiceAt = [&](int at) -> const TesselVoice* {
        if (at >= count)
            return nullptr;
        const TesselVoiceListNode* node = lists[static_cast<size_t>(order[at])].head;
        return node ? node->voice : nullptr;
    };
    if (i + 4 < count)
        ask(lists[static_cast<size_t>(order[i + 4])].head);
    // Of a voice, the two lines from the filter to the event chain: all a block reads of it.
    if (const TesselVoice* voice = voiceAt(i + 3)) {
        ask(voice->filter);
        ask(&voice->events);
    }
    // Of a sample, its first line (the loop, bit depth, length and the
    // audio's buffers and frames); its sustain loop only while the voice
    // plays within it.
    if (const TesselVoice* voice = voiceAt(i + 2)) {
        if (voice->events)
            ask(voice->events);
        if (voice->sample) {
            ask(voice->sample);
            if (voice->sustainState == 1)
                ask(&voice->sample->sustain);
        }
    }
    if (const TesselVoice* voice = voiceAt(i + 1)) {
        const TesselSample* sample = voice->sample;
        if (sample && voice->events && sample->audio.buffers[0] && voice->position >= 0 &&
            static_cast<uint32_t>(voice->position) < sample->audio.frames) {
            // Every line of frames a short block reads, not only the first:
            // the pitch of its first event (frames a frame) says how far the
            // voice walks. A line past the sample's end is only a wasted hint.
            // A long block's frames the processor streams in by itself once
            // a voice has read a few lines in a row.
            int lines = 0;
            if (frames <= kShortBlockFrames) {
                const float walk = std::fabs(voice->events->pitch) * static_cast<float>(frames) + 1.0f;
                lines = walk < kLinesAhead * kLineFloats ? static_cast<int>(walk) / kLineFloats : kLinesAhead;
            }
            // Addresses, not pointers: those lines may lie outside the buffer.
            const intptr_t direction = (voice->backwards ? -1 : 1) * kLineFloats * intptr_t{sizeof(float)};
            for (int j = 0; j < sampleRenderChannels(*sample); ++j) {
                const auto frame = reinterpret_cast<intptr_t>(sample->audio.buffers[j] + voice->position);
                for (int k = 0; k <= lines; ++k)
                    ask(reinterpret_cast<const void*>(frame + k * direction));
            }
            askRampLines(*voice, frames, ask);
        }
    }
}

} // namespace

int TesselEngine::renderVoices(std::array<TesselChannelVoiceList, kVoiceLists>& lists, TesselBusBuffer& out,
                               int frames, TesselBusyLists* busy, TesselLinePlan* asked)
{
    frames = std::clamp(frames, 0, TesselBusBuffer::kFrames);
    float* const scratch[2] = {mixScratch.channel[0], mixScratch.channel[1]};
    const bool direct = mixPath() == TesselMixPath::Direct;
    int active = 0;
    // Only voices with events render; past notes are retired after the pass,
    // from the few lists that hold any. A list left with nothing to do drops
    // out of the busy ones, so that later blocks do not touch its nodes.
    int withPastNotes[kVoiceLists];
    int pastLists = 0;
    int quietLists[kVoiceLists];
    int quiet = 0;
    auto renderList = [&](int l) {
        const TesselChannelVoiceList& list = lists[static_cast<size_t>(l)];
        const bool pastNotes = list.head && list.head->next;
        if (pastNotes)
            withPastNotes[pastLists++] = l;
        bool work = false;
        for (TesselVoiceListNode* node = list.head; node; node = node->next) {
            work = work || node->delay >= 0;
            TesselVoice* voice = node->voice;
            if (!voice)
                continue;
            if (voice->events) {
                ++active;
                renderVoice(*voice, out, frames, scratch, direct);
            } else if (voice->state() != voice_state::kIdle) {
                ++active;
            }
            work = work || voice->events || voice->state() != voice_state::kIdle;
        }
        if (!work)
            quietLists[quiet++] = l;
    };
    if (busy) {
#ifdef QB_AUDIO_CHECKS
        assertQuietUnmarked(lists, *busy);
#endif
        int order[kVoiceLists];
        int count = 0;
        busy->forEach([&](int l) { order[count++] = l; });
        for (int i = 0; i < count; ++i) {
            fetchAhead(lists, order, count, i, frames, asked);
            renderList(order[i]);
        }
    } else {
        for (int l = 0; l < kVoiceLists; ++l)
            renderList(l);
    }
    for (int i = 0; i < pastLists; ++i)
        retireIdlePastNotes(lists[static_cast<size_t>(withPastNotes[i])]);
    if (busy)
        for (int i = 0; i < quiet; ++i) {
            const TesselChannelVoiceList& list = lists[static_cast<size_t>(quietLists[i])];
            if (!list.head || !list.head->next)
                busy->unmark(quietLists[i]);
        }
    return active;
}

bool TesselEngine::quietList(const TesselChannelVoiceList& list)
{
    if (list.head && list.head->next)
        return false;
    for (const TesselVoiceListNode* node = list.head; node; node = node->next)
        if (node->delay >= 0 || (node->voice && (node->voice->events || node->voice->state() != voice_state::kIdle)))
            return false;
    return true;
}

void TesselEngine::assertQuietUnmarked(const std::array<TesselChannelVoiceList, kVoiceLists>& lists,
                                       const TesselBusyLists& busy)
{
    for (int l = 0; l < kVoiceLists; ++l)
        if (!busy.marked(l) && !quietList(lists[static_cast<size_t>(l)])) {
            std::fprintf(stderr, "busy lists: voice list %d changed without being marked busy\n", l);
            std::abort();
        }
}
