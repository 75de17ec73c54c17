/*
 * Keeps fixed pools of voice events, voices and voice-list nodes so that taking and returning a
 * record never allocates. Each pool is one aligned block of N records, all built up front and
 * handed out from a stack of free ones. TesselPoolBlock tracks how many of the stack's entries,
 * counted from the bottom, are taken, and keeps an out_ flag per record so that a record returned
 * twice is refused. Each pool's acquire and release run under its busy_ flag guard; when the guard
 * is not held, acquire returns null and release does nothing. TesselPools::create builds the
 * position table first because the voices keep it, and destroy tears everything down in the
 * reverse order.
 */
#include "engine/pool.h"

#include "engine/timing/position_table.h"
#include "platform/system/aligned_memory.h"

#include <cstdint>
#include <new>

template <typename T, int N>
template <typename Make>
void TesselPoolBlock<T, N>::create(Make make)
{
    // A record type may ask for more than the allocation's alignment (a
    // voice starts on a cache line): the block has room to move up to it.
    constexpr size_t kSlack = alignof(T) > platform::kAudioAlignment ? alignof(T) : 0;
    // The kSlack extra bytes let the start move up by as much as alignof(T) minus one without
    // running past the block.
    void* block = platform::alignedAlloc(sizeof(T) * N + kSlack);
    // On a failed allocation records_ stays null, so pop returns null, owns refuses every pointer
    // and the destructor does nothing.
    if (!block)
        return;
    block_ = block;
    const auto start = reinterpret_cast<uintptr_t>(block);
    // This rounds up to the next multiple of kSlack. With kSlack 64 and a block at 0x1010, (0x1010
    // + 63) / 64 * 64 gives 0x1040, which moves 48 bytes into the slack.
    records_ = reinterpret_cast<T*>(kSlack ? (start + kSlack - 1) / kSlack * kSlack : start);
    for (int i = 0; i < N; ++i) {
        make(&records_[i]);
        freeStack_[i] = &records_[i];
    }
}

template <typename T, int N>
TesselPoolBlock<T, N>::~TesselPoolBlock()
{
    if (!records_)
        return;
    for (int i = 0; i < N; ++i)
        records_[i].~T();
    platform::alignedFree(block_);
    block_ = nullptr;
    records_ = nullptr;
}

template <typename T, int N>
bool TesselPoolBlock<T, N>::owns(const T* p) const
{
    if (!records_ || p < records_ || p >= records_ + N)
        return false;
    const auto offset = reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(records_);
    // A pointer inside the block that is not on a record boundary is refused. With a 64-byte T, an
    // offset of 96 gives 96 % 64 = 32, so it is not owned.
    return offset % static_cast<long>(sizeof(T)) == 0;
}

template <typename T, int N>
T* TesselPoolBlock<T, N>::pop()
{
    if (!records_ || count_ >= N)
        return nullptr;
    // Entries below count_ have been handed out. Because push writes back at --count_, the last
    // record returned is the first one taken again.
    T* record = freeStack_[count_++];
    out_[record - records_] = 1;
    return record;
}

template <typename T, int N>
bool TesselPoolBlock<T, N>::push(T* record)
{
    uint8_t& out = out_[record - records_];
    // A record that is not out, for example one already returned, is refused, so a duplicate
    // release cannot push it onto the stack twice.
    if (!out || count_ <= 0)
        return false;
    out = 0;
    freeStack_[--count_] = record;
    return true;
}

template <typename T, int N>
template <typename Tidy>
void TesselPoolBlock<T, N>::releaseAllInUse(Tidy tidy)
{
    if (!records_)
        return;
    for (int i = 0; i < N; ++i)
        if (out_[i]) {
            tidy(&records_[i]);
            push(&records_[i]);
        }
}

// The members are defined only in this file, so these three instantiations are the only pool sizes
// that link.
template class TesselPoolBlock<TesselVoiceEvent, 16384>;
template class TesselPoolBlock<TesselVoice, 4096>;
template class TesselPoolBlock<TesselVoiceListNode, 1024>;

// Events ---------------------------------------------------------------------

TesselEventNodePool::TesselEventNodePool()
{
    create([](TesselVoiceEvent* p) { new (p) TesselVoiceEvent(); });
}

TesselEventNodePool::~TesselEventNodePool()
{
    releaseAllInUse([](TesselVoiceEvent* e) { e->unlink(); });
}

TesselVoiceEvent* TesselEventNodePool::acquire(const TesselVoiceEventValues* source)
{
    TesselFlagGuard guard(busy_);
    if (!guard.held())
        return nullptr;
    TesselVoiceEvent* record = pop();
    if (!record)
        return nullptr;
    *record = template_;
    if (source)
        record->copyValues(*source);
    return record;
}

void TesselEventNodePool::release(TesselVoiceEvent* record)
{
    TesselFlagGuard guard(busy_);
    if (!guard.held() || !owns(record))
        return;
    record->unlink();
    push(record);
}

// Voices ---------------------------------------------------------------------

TesselVoicePool::TesselVoicePool(TesselPositionTable* table) : template_(table)
{
    create([table](TesselVoice* p) { new (p) TesselVoice(table); });
}

TesselVoicePool::~TesselVoicePool()
{
    // Each voice's destructor returns its events to the event-node pool.
    releaseAllInUse([](TesselVoice* v) { v->reset(); });
}

TesselVoice* TesselVoicePool::acquire(const TesselVoice* source)
{
    TesselVoice* voice = nullptr;
    {
        TesselFlagGuard guard(busy_);
        if (!guard.held())
            return nullptr;
        // pop runs inside the guard's scope, so the flag is released before copyFrom takes event
        // records from the event pool under that pool's own flag.
        voice = pop();
    }
    // Copies take event records from the event pool, not from this one. A
    // copy of the source overwrites all the template would have set.
    if (voice)
        voice->copyFrom(source ? *source : template_);
    return voice;
}

void TesselVoicePool::release(TesselVoice* voice)
{
    TesselFlagGuard guard(busy_);
    // The out_ check comes before reset, so a voice that is already free is not reset again.
    if (!guard.held() || !owns(voice) || !out_[voice - records_])
        return;
    voice->reset();
    push(voice);
}

// Voice-list nodes -------------------------------------------------------------

TesselVoiceListPool::TesselVoiceListPool()
{
    create([](TesselVoiceListNode* p) { new (p) TesselVoiceListNode(); });
}

TesselVoiceListPool::~TesselVoiceListPool()
{
    releaseAllInUse([](TesselVoiceListNode* n) { n->release(); });
}

TesselVoiceListNode* TesselVoiceListPool::acquire(const TesselVoiceListNode* source)
{
    TesselVoiceListNode* node = nullptr;
    {
        TesselFlagGuard guard(busy_);
        if (!guard.held())
            return nullptr;
        node = pop();
        if (node)
            *node = template_;
    }
    if (node && source)
        node->assign(*source);
    return node;
}

bool TesselVoiceListPool::release(TesselVoiceListNode* node)
{
    TesselFlagGuard guard(busy_);
    if (!guard.held() || !owns(node) || !out_[node - records_])
        return false;
    node->release();
    return push(node);
}

// Process-wide -------------------------------------------------------------------

bool TesselPools::create()
{
    // Only missing pools are made, so a later call after a partial failure retries just the ones
    // that failed.
    if (!positions)
        positions = new (std::nothrow) TesselPositionTable();
    if (!events) {
        events = new (std::nothrow) TesselEventNodePool();
        if (events && !events->valid()) {
            delete events;
            events = nullptr;
        }
    }
    if (!voices) {
        voices = new (std::nothrow) TesselVoicePool(positions);
        if (voices && !voices->valid()) {
            delete voices;
            voices = nullptr;
        }
    }
    if (!nodes) {
        nodes = new (std::nothrow) TesselVoiceListPool();
        if (nodes && !nodes->valid()) {
            delete nodes;
            nodes = nullptr;
        }
    }
    return positions && events && voices && nodes;
}

void TesselPools::destroy()
{
    delete nodes;
    nodes = nullptr;
    // Voices go before events because each voice returns its events to the event pool, and
    // positions go last because the voices were built with that table.
    delete voices;
    voices = nullptr;
    delete events;
    events = nullptr;
    delete positions;
    positions = nullptr;
}
