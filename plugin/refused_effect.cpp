#include "plugin/refused_effect.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

constexpr const char* kHostsThatReadTheRefusal[] = {"MusE"};
constexpr const char* kHostsKeepingDeletedInstances[] = {"MusE"};
// Hosts write up to 64 characters; the room past them stays zero.
constexpr int kVendorRoom = 256;

VstIntPtr refusedDispatch(AEffect* effect, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/,
                          void* /*ptr*/, float /*opt*/)
{
    if (opcode == effClose)
        delete effect;
    return 0;
}

void refusedProcess(AEffect* /*effect*/, float** /*inputs*/, float** /*outputs*/, VstInt32 /*frames*/) {}

void refusedSetParameter(AEffect* /*effect*/, VstInt32 /*index*/, float /*value*/) {}

float refusedGetParameter(AEffect* /*effect*/, VstInt32 /*index*/)
{
    return 0.0f;
}

template <size_t N>
bool vendorIsOneOf(audioMasterCallback audioMaster, const char* const (&hosts)[N])
{
    if (!audioMaster)
        return false;
    char vendor[kVendorRoom] = {};
    audioMaster(nullptr, audioMasterGetVendorString, 0, 0, vendor, 0.0f);
    vendor[kVendorRoom - 1] = '\0';
    for (const char* host : hosts)
        if (std::strcmp(vendor, host) == 0)
            return true;
    return false;
}

} // namespace

bool hostNeedsRefusedEffect(audioMasterCallback audioMaster)
{
    return vendorIsOneOf(audioMaster, kHostsThatReadTheRefusal);
}

bool hostKeepsDeletedInstances(audioMasterCallback audioMaster)
{
    return vendorIsOneOf(audioMaster, kHostsKeepingDeletedInstances);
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
    auto* effect = new (std::nothrow) AEffect{};
    if (!effect)
        return nullptr;
    effect->magic = kEffectMagic;
    effect->dispatcher = refusedDispatch;
    effect->process = refusedProcess;
    effect->processReplacing = refusedProcess;
    effect->setParameter = refusedSetParameter;
    effect->getParameter = refusedGetParameter;
    effect->flags = effFlagsCanReplacing;
    effect->ioRatio = 1.0f;
    effect->uniqueID = uniqueId;
    return effect;
}
