// Construction, destruction and the plug-in's answers about itself.
#include "plugin/plugin_object.h"

#include "engine/engine_globals.h"
#include "plugin/chunk_block.h"
#include "plugin/plugin_editor.h"
#include "plugin/plugin_globals.h"
#include "shell/usage_log.h"
#include "vst2/pin_properties.h"
#include "services/crash_handler.h"
#include "services/leftover_files.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// canDo answers 1 only for an exact, case-sensitive match with one of these strings; any other
// text, and a null one, gets 0.
constexpr const char* kCapabilities[] = {
    "receiveVstTimeInfo", "receiveVstEvents", "receiveVstMidiEvent",
    "sendVstEvents",      "sendVstMidiEvent", "LiveWithoutToolbar",
};

// Copies at most size - 1 characters and always ends the buffer with a zero, so a longer text is
// cut: into a 64-byte buffer, 63 characters and the terminator.
void copyText(char* to, const char* text, size_t size)
{
    std::strncpy(to, text, size - 1);
    to[size - 1] = '\0';
}

} // namespace

TesselPlugin::TesselPlugin(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, 0, 0)
{
    // The number is the count after this object is added, so the first object of the process gets
    // 1; the destructor lowers the count but the number stays.
    pluginInstances().number = ++pluginInstances().count;
    crashFilterInstalled_ = services::installCrashFilter(TesselUsageLog::flushForCrash);
    engine.attachPlugin(this);
    askHostIdentity();
    canProcessReplacing(true);
    programsAreChunks(true);
    cEffect.numInputs = 0;
    cEffect.numOutputs = 2;
    allocateArrangement(&inputArrangement, 0);
    if (inputArrangement)
        inputArrangement->type = kSpeakerArrEmpty;
    allocateArrangement(&outputArrangement, 2);
    if (outputArrangement)
        outputArrangement->type = kSpeakerArrStereo;
    noteOutputArrangement();
    hasVu(true);
    isSynth(true);
    setUniqueID(kQuorbelUniqueId);
    editor = nullptr;
    // Before this process adds its own: what ended copies left behind goes.
    services::removeLeftoverFiles();
    // Only the object numbered 1 builds an editor; any later one keeps editor null and its editor
    // flag unset.
    if (pluginInstances().number == 1)
        makeEditor(audioMaster);
    // Sizes the engine's output block to the host's, then sets the rate, which resizes the block
    // once more after the engine has the rate.
    setBlockSize(getBlockSize());
    TesselPlugin::setSampleRate(sampleRate);
    // Needs the vendor text askHostIdentity filled in above; one vendor's name, compared without
    // regard to case, gets the 160 offset, any other gets 0.
    hostIdentity().positionOffset = strcasecmp(hostIdentity().vendor, "emagic") == 0 ? 160.0 : 0.0;
    wantEvents(1);
}

void TesselPlugin::askHostIdentity()
{
    TesselHostIdentity& host = hostIdentity();
    // The host writes at most 64 characters; the rest of each buffer stays clear.
    std::memset(host.vendor, 0, sizeof host.vendor);
    std::memset(host.product, 0, sizeof host.product);
    getHostVendorString(host.vendor);
    getHostProductString(host.product);
    // A host that fills the whole buffer still leaves a terminated string.
    host.vendor[sizeof host.vendor - 1] = '\0';
    host.product[sizeof host.product - 1] = '\0';
    host.vendorVersion = getHostVendorVersion();
}

void TesselPlugin::makeEditor(audioMasterCallback audioMaster)
{
    pluginEditor_ = makePluginEditor(*this, audioMaster);
    if (!pluginEditor_) {
        // A half-built editor may have registered itself before it failed.
        editor = nullptr;
        cEffect.flags &= ~effFlagsHasEditor;
        // Also clears the editor flag, so the host is not offered an editor that does not exist.
        pluginInstances().constructionFailed = true;
        return;
    }
    editor = &pluginEditor_->vst2Editor();
    cEffect.flags |= effFlagsHasEditor;
    engine.editor = pluginEditor_;
}

TesselPlugin::~TesselPlugin()
{
    // The data exports must not reach this engine once it starts going.
    TesselEngine* self = &engine;
    // Clears the pointer only while it still names this engine; another object's engine stays in
    // place.
    pluginInstances().running.compare_exchange_strong(self, nullptr);
    --pluginInstances().count;
    deallocateArrangement(&inputArrangement);
    deallocateArrangement(&outputArrangement);
    noteOutputArrangement();
    if (crashFilterInstalled_)
        services::removeCrashFilter();
    // The engine loses its pointer before the editor is deleted, so it never reaches a freed
    // editor.
    engine.editor = nullptr;
    delete pluginEditor_;
    pluginEditor_ = nullptr;
    editor = nullptr;
    freeChunk();
}

bool TesselPlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    // No pin without an output arrangement, nor for an index past its channel count.
    if (!properties || !outputArrangement || index < 0 || index >= outputArrangement->numChannels)
        return false;
    copyText(properties->label, "Main Output", sizeof properties->label);
    properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
    properties->arrangementType = kSpeakerArrStereo;
    return true;
}

VstInt32 TesselPlugin::canHostDo(char* text)
{
    // File selectors are reported as unavailable, whatever the base would answer.
    if (text && (std::strcmp(text, "openFileSelector") == 0 || std::strcmp(text, "closeFileSelector") == 0))
        return 0;
    return AudioEffectX::canHostDo(text);
}

intptr_t TesselPlugin::canHostDo(const char* what)
{
    char text[64];
    // The base takes a writable string, so the text is copied into a local buffer: null becomes
    // empty, and a longer text is cut to 63 characters.
    copyText(text, what ? what : "", sizeof text);
    return canHostDo(static_cast<char*>(text));
}

const char* TesselPlugin::hostVendor() const
{
    return hostIdentity().vendor;
}

bool TesselPlugin::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
    if (!input || !output)
        return false;
    // Returns true for any non-null pair, then refreshes the channel count that process reads.
    matchArrangement(&outputArrangement, output);
    matchArrangement(&inputArrangement, input);
    noteOutputArrangement();
    return true;
}

void TesselPlugin::noteOutputArrangement()
{
    // With -1, process returns at once; a negative channel count becomes 0 instead.
    if (!outputArrangement)
        outputChannels_ = -1;
    else
        outputChannels_ = outputArrangement->numChannels > 0 ? outputArrangement->numChannels : 0;
}

bool TesselPlugin::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
    if (input)
        *input = inputArrangement;
    if (output)
        *output = outputArrangement;
    return true;
}

bool TesselPlugin::getEffectName(char* name)
{
    // The 32 and 64 are the VST 2 buffer lengths for an effect name and for product and vendor
    // strings.
    if (name)
        copyText(name, kProductName, 32);
    return true;
}

bool TesselPlugin::getProductString(char* text)
{
    if (text)
        copyText(text, kProductName, 64);
    return true;
}

bool TesselPlugin::getVendorString(char* text)
{
    if (text)
        copyText(text, kVendorName, 64);
    return true;
}

VstInt32 TesselPlugin::getVendorVersion()
{
    // The small addition keeps a float just below a whole thousandth from losing one when
    // truncated: 1.1999999 becomes 1200, not 1199.
    return static_cast<VstInt32>(engineGlobals().programVersion * 1000.0f + 0.0001f);
}

VstInt32 TesselPlugin::canDo(char* text)
{
    if (!text)
        return 0;
    for (const char* capability : kCapabilities)
        if (std::strcmp(text, capability) == 0)
            return 1;
    return 0;
}

void TesselPlugin::freeChunk()
{
    freeChunkBlock(chunk_, chunkSize_);
    // Cleared so that the destructor's call afterwards does not pass the same block to
    // freeChunkBlock again.
    chunk_ = nullptr;
    chunkSize_ = 0;
}
