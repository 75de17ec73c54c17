/*
 * Manages a voice's life: construction, reset, and the freeing and copying of its event chain,
 * whose nodes come from the shared event pool. Construction and reset both end with position set
 * to -1.
 */
#include "engine/voice/voice.h"

#include "engine/pool.h"
#include "model/song/channel.h"

namespace {

// -1 marks the pitch, volume, panning and depth columns as empty, and '.' means no effect.
void blankRow(TesselSubrow& row)
{
    row.clear();
    row.pitch = -1;
    row.instrument = 0;
    row.volume = -1;
    row.panning = -1;
    row.depth = -1;
    row.effect.command = '.';
    row.effect.parameter = 0;
}

} // namespace

TesselVoice::TesselVoice(TesselPositionTable* table) : positionTable(table)
{
    initState();
    blankRow(row);
    reset();
}

TesselVoice::~TesselVoice()
{
    freeEvents();
}

void TesselVoice::initState()
{
    position = 0;
    fraction = 0.0f;
    for (TesselEnvelopeState& e : envelopes)
        e = TesselEnvelopeState{};
    // The filter envelope starts with running 2, two values, while every other envelope starts
    // with the default of 1.
    envelopes[kFilterEnvelope].running = 2;
    midi = TesselVoiceMidiState{};
    previousMidi = TesselVoiceMidiState{};
}

void TesselVoice::reset()
{
    current = TesselVoiceEventValues{};
    freeEvents();
    blankRow(row);
    // This assignment resets only the TesselVoiceFields part; initState runs after it because the
    // reset has just cleared the state that initState sets.
    static_cast<TesselVoiceFields&>(*this) = TesselVoiceFields{};
    initState();
    position = -1;
}

bool TesselVoice::channelMuted() const
{
    const TesselChannel* settings = channelSettings ? channelSettings : liveChannel;
    return settings && settings->mute != 0;
}

void TesselVoice::freeEvents()
{
    TesselEventNodePool* pool = TesselPools::events;
    // The next node is read before the node is released. Without a pool the nodes are not
    // returned, but the chain is dropped all the same.
    for (TesselVoiceEvent* e = events; e;) {
        TesselVoiceEvent* next = e->following();
        if (pool)
            pool->release(e);
        e = next;
    }
    events = nullptr;
}

bool TesselVoice::appendEvent(const TesselVoiceEventValues& source)
{
    // The first event is taken from the pool, and later events are added through the chain's head.
    // Returns false when the pool is missing or cannot supply a node.
    if (events)
        return events->append(source);
    TesselEventNodePool* pool = TesselPools::events;
    events = pool ? pool->acquire(&source) : nullptr;
    return events != nullptr;
}

void TesselVoice::copyFrom(const TesselVoice& other)
{
    if (&other == this)
        return;
    assign(other);
    current.copyValues(other.current);
    freeEvents();
    // Events are copied one by one until an append fails, which can leave a partial chain.
    for (const TesselVoiceEvent* e = other.events; e; e = e->following())
        if (!appendEvent(*e))
            break;
    row = other.row;
    subrowIndex = other.subrowIndex;
    positionTable = other.positionTable;
}
