#include "plugin/refused_effect.h"

#include "plugin/chunk_block.h"
#include "plugin/held_chunk.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// Hosts that read what a refusal returns, or that would drop the track's
// song from their next save when given nothing (Qtractor, by its vendor
// string "rncbc.org" or product string "Qtractor").
constexpr const char* kHostsThatReadTheRefusal[] = {"MusE", "rncbc.org", "Qtractor"};
constexpr const char* kHostsKeepingDeletedInstances[] = {"MusE"};
// Hosts write up to 64 characters; the room past them stays zero.
constexpr int kVendorRoom = 256;

// The record and what it keeps for the host: the AEffect comes first, so
// that the host's pointer is the whole's.
struct RefusedEffect {
    AEffect effect{};
    TesselHeldChunk held;
    void* block = nullptr;   // the last chunk handed over, ours until the next or effClose
    long blockSize = 0;
};

RefusedEffect* refusedOf(AEffect* effect)
{
    return static_cast<RefusedEffect*>(effect->object);
}

void freeBlock(RefusedEffect& refused)
{
    freeChunkBlock(refused.block, static_cast<size_t>(refused.blockSize));
    refused.block = nullptr;
    refused.blockSize = 0;
}

// The song the host stores for this track is whatever it handed in, byte
// for byte: the session keeps it at its next save.
VstIntPtr handBack(RefusedEffect& refused, void* ptr)
{
    freeBlock(refused);
    if (!ptr)
        return 0;
    auto** data = static_cast<void**>(ptr);
    *data = nullptr;
    long size = 0;
    refused.block = refused.held.read(size);
    if (!refused.block)
        return 0;
    refused.blockSize = size;
    *data = refused.block;
    return static_cast<VstIntPtr>(size);
}

VstIntPtr refusedDispatch(AEffect* effect, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr value, void* ptr,
                          float /*opt*/)
{
    RefusedEffect* refused = refusedOf(effect);
    switch (opcode) {
    case effClose:
        freeBlock(*refused);
        delete refused;
        return 0;
    case effGetChunk:
        return handBack(*refused, ptr);
    case effSetChunk:
        if (ptr && value > 0)
            refused->held.holdRefused({}, ptr, static_cast<size_t>(value), {});
        // Nothing is loaded here.
        return 0;
    default:
        return 0;
    }
}

void refusedProcess(AEffect* /*effect*/, float** /*inputs*/, float** /*outputs*/, VstInt32 /*frames*/) {}

void refusedSetParameter(AEffect* /*effect*/, VstInt32 /*index*/, float /*value*/) {}

float refusedGetParameter(AEffect* /*effect*/, VstInt32 /*index*/)
{
    return 0.0f;
}

// The host's vendor or product string is one of `hosts`.
template <size_t N>
bool hostIsOneOf(audioMasterCallback audioMaster, const char* const (&hosts)[N])
{
    if (!audioMaster)
        return false;
    for (const VstInt32 opcode : {audioMasterGetVendorString, audioMasterGetProductString}) {
        char name[kVendorRoom] = {};
        audioMaster(nullptr, opcode, 0, 0, name, 0.0f);
        name[kVendorRoom - 1] = '\0';
        for (const char* host : hosts)
            if (std::strcmp(name, host) == 0)
                return true;
    }
    return false;
}

} // namespace

bool hostNeedsRefusedEffect(audioMasterCallback audioMaster)
{
    return hostIsOneOf(audioMaster, kHostsThatReadTheRefusal);
}

bool hostKeepsDeletedInstances(audioMasterCallback audioMaster)
{
    return hostIsOneOf(audioMaster, kHostsKeepingDeletedInstances);
}

bool hostNamesItself(audioMasterCallback audioMaster)
{
    if (!audioMaster)
        return false;
    for (const VstInt32 opcode : {audioMasterGetVendorString, audioMasterGetProductString}) {
        char name[kVendorRoom] = {};
        audioMaster(nullptr, opcode, 0, 0, name, 0.0f);
        name[kVendorRoom - 1] = '\0';
        if (name[0])
            return true;
    }
    return false;
}

AEffect* makeRefusedEffect(VstInt32 uniqueId)
{
    auto* refused = new (std::nothrow) RefusedEffect;
    if (!refused)
        return nullptr;
    AEffect* effect = &refused->effect;
    effect->object = refused;
    effect->magic = kEffectMagic;
    effect->dispatcher = refusedDispatch;
    effect->process = refusedProcess;
    effect->processReplacing = refusedProcess;
    effect->setParameter = refusedSetParameter;
    effect->getParameter = refusedGetParameter;
    // Asking for chunks, so that the host stores one for this track.
    effect->flags = effFlagsCanReplacing | effFlagsProgramChunks;
    effect->ioRatio = 1.0f;
    effect->uniqueID = uniqueId;
    return effect;
}
