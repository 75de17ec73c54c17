/*
 * Walks and edits a voice's per-block event chain: comparing values, finding the tail and length,
 * setting state along the chain, appending pool records and unlinking. A `next` that points at the
 * event itself ends the chain as null does, and following() hides that from each walk here.
 */
#include "engine/voice/voice_event.h"

#include "engine/pool.h"

bool TesselVoiceEventValues::differs(const TesselVoiceEventValues& other) const
{
    // Start and end are not compared; only the gains, pitch, state and bus count.
    return gain0 != other.gain0 || gain1 != other.gain1 || pitch != other.pitch || state != other.state ||
           bus != other.bus;
}

TesselVoiceEvent* TesselVoiceEvent::last()
{
    TesselVoiceEvent* e = this;
    while (TesselVoiceEvent* n = e->following())
        e = n;
    return e;
}

int TesselVoiceEvent::chainLength() const
{
    int n = 1;
    for (const TesselVoiceEvent* e = following(); e; e = e->following())
        ++n;
    return n;
}

void TesselVoiceEvent::setFlags(uint8_t s)
{
    for (TesselVoiceEvent* e = this; e; e = e->following())
        e->state = s;
}

bool TesselVoiceEvent::append(const TesselVoiceEventValues& source)
{
    TesselEventNodePool* pool = TesselPools::events;
    // A missing pool fails like an exhausted one, and the chain is left unchanged.
    TesselVoiceEvent* record = pool ? pool->acquire(&source) : nullptr;
    if (!record)
        return false;
    TesselVoiceEvent* tail = last();
    tail->next = record;
    record->previous = tail;
    return true;
}

void TesselVoiceEvent::unlink()
{
    TesselVoiceEvent* n = following();
    // Each neighbour is rewritten only while it still links back to this event.
    if (previous && previous->next == this)
        previous->next = n;
    if (n && n->previous == this)
        n->previous = previous;
    // With both links cleared, a second unlink does nothing.
    previous = nullptr;
    next = nullptr;
}
