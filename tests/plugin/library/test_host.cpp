/*
 * Provides the test host. One process-wide instance answers the plug-in's host callback from
 * fields the tests set, and wraps dlopen, dlsym, the dispatcher, processReplacing and
 * effProcessEvents. A test calls load, then create, then start, and after that render, advance and
 * sendMidi in any mix; unload sends effClose before dlclose. The callback logs every opcode in
 * requests and stores the MIDI the plug-in sends, tagged with the number of blocks rendered so
 * far. Free helpers count the process's threads, find a buffer's peak and read the peak resident
 * size.
 */
#include "library/test_host.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <mutex>

namespace {

void receiveEvents(TestHost& host, const VstEvents* events)
{
    // The null check runs before every event, so a null list records nothing.
    for (VstInt32 i = 0; events && i < events->numEvents; ++i) {
        const VstEvent* e = events->events[i];
        EXPECT_EQ(e->type, kVstMidiType);
        EXPECT_EQ(e->byteSize, kVstMidiEventByteSize);
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(e);
        // The block tag is the render count at the moment of arrival: 0 means the event came
        // before the first render, and 1 means it came after the first block.
        host.midiReceived.push_back({host.blocksRendered.load(), midi->deltaFrames,
                                     {static_cast<uint8_t>(midi->midiData[0]), static_cast<uint8_t>(midi->midiData[1]),
                                      static_cast<uint8_t>(midi->midiData[2])}});
    }
}

bool hostCanDo(const char* what)
{
    // Only these two capabilities are answered yes; a null query or any other string gets 0.
    return what && (std::strcmp(what, "receiveVstEvents") == 0 || std::strcmp(what, "receiveVstMidiEvent") == 0);
}

} // namespace

TestHost& TestHost::get()
{
    // The callback is a plain function pointer that carries no user data, so it reaches the host's
    // state through this single local static.
    static TestHost host;
    return host;
}

VstIntPtr TestHost::callback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/,
                             void* ptr, float /*opt*/)
{
    TestHost& host = get();
    // Tests that load while they play call in from two threads.
    static std::mutex calls;
    // The lock covers the whole callback, so the pushes to requests and midiReceived from two
    // threads never overlap.
    const std::lock_guard<std::mutex> hold(calls);
    host.requests.push_back(opcode);
    switch (opcode) {
    case audioMasterVersion:
        return host.version;
    case audioMasterGetTime:
        // A null answer tells the plug-in there is no time info. The returned address stays valid
        // because the host lives for the whole process.
        return host.giveTime ? reinterpret_cast<VstIntPtr>(&host.time) : 0;
    case audioMasterGetSampleRate:
        // The rate is truncated to an integer, for example 44100.0f becomes 44100.
        return static_cast<VstIntPtr>(host.time.sampleRate);
    case audioMasterGetVendorString:
        // At most 63 characters and a terminator are written into the plug-in's buffer; a longer
        // vendor or product name is cut short.
        snprintf(static_cast<char*>(ptr), 64, "%s", host.vendor.c_str());
        return 1;
    case audioMasterGetProductString:
        snprintf(static_cast<char*>(ptr), 64, "%s", host.product.c_str());
        return 1;
    case audioMasterGetVendorVersion:
        return 7;
    case audioMasterCanDo:
        return hostCanDo(static_cast<const char*>(ptr)) ? 1 : 0;
    case audioMasterProcessEvents:
        receiveEvents(host, static_cast<const VstEvents*>(ptr));
        return 1;
    default:
        return 0;
    }
}

bool TestHost::load(std::string& error)
{
    // RTLD_NOW resolves every symbol here, so a missing one fails the load; RTLD_LOCAL keeps the
    // library's symbols out of later lookups.
    library = dlopen(QB_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        error = dlerror();
    return library != nullptr;
}

void TestHost::unload()
{
    // The effect must be closed while its code is still mapped, so this comes before dlclose.
    close();
    if (library)
        dlclose(library);
    library = nullptr;
}

void* TestHost::symbol(const char* name) const
{
    return library ? dlsym(library, name) : nullptr;
}

AEffect* TestHost::create()
{
    using Main = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Main>(symbol("main"));
    if (!entry)
        return nullptr;
    AEffect* made = entry(&TestHost::callback);
    // A null result from main leaves the effect kept from an earlier create in place.
    if (made)
        effect = made;
    return made;
}

void TestHost::close()
{
    if (effect)
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    effect = nullptr;
}

VstIntPtr TestHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // An effect must already exist, since nothing here checks for null.
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void TestHost::start(float rate, VstInt32 block)
{
    // The transport restarts with tempo valid but not playing, so advance leaves the position
    // alone until a test sets the playing flag.
    time = VstTimeInfo{};
    midiReceived.clear();
    blocksRendered = 0;
    time.sampleRate = rate;
    time.tempo = 120.0;
    time.flags = kVstTempoValid;
    // The sample rate travels in opt, the block size in value, and value 1 turns the mains on.
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    dispatch(effSetBlockSize, 0, block);
    dispatch(effMainsChanged, 0, 1);
}

void TestHost::render(VstInt32 frames)
{
    // Frames the plug-in leaves unwritten stay NaN, and peakOf reports any NaN as infinity.
    left.assign(static_cast<size_t>(frames), NAN);
    right.assign(static_cast<size_t>(frames), NAN);
    float* outputs[2] = {left.data(), right.data()};
    // With null inputs, the plug-in receives no input buffers.
    effect->processReplacing(effect, nullptr, outputs, frames);
    ++blocksRendered;
}

void TestHost::advance(VstInt32 frames)
{
    // The transport-changed flag lasts for one block only: it is cleared here before each step.
    time.flags &= ~kVstTransportChanged;
    if (time.flags & kVstTransportPlaying) {
        time.samplePos += frames;
        // For example, 22050 frames at 44100 Hz and 120 bpm is 0.5 s, which is 1.0 quarter note.
        time.ppqPos = time.samplePos / time.sampleRate * time.tempo / 60.0;
    }
}

void TestHost::sendMidi(uint8_t status, uint8_t data1, uint8_t data2)
{
    VstMidiEvent midi{};
    midi.type = kVstMidiType;
    midi.byteSize = kVstMidiEventByteSize;
    midi.midiData[0] = static_cast<char>(status);
    midi.midiData[1] = static_cast<char>(data1);
    midi.midiData[2] = static_cast<char>(data2);
    VstEvents events{};
    events.numEvents = 1;
    // The event and its list live on the stack only for the length of the dispatch.
    events.events[0] = reinterpret_cast<VstEvent*>(&midi);
    dispatch(effProcessEvents, 0, 0, &events);
}

void StartedPluginTest::SetUp()
{
    std::string error;
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_TRUE(host().load(error)) << error;
    ASSERT_NE(host().create(), nullptr);
    host().start(44100.0f, 512);
}

int threadCount()
{
    int n = 0;
    // Each entry of /proc/self/task is one thread, and the dot entries are skipped. The count is 0
    // when the directory cannot be opened.
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ++n;
        closedir(tasks);
    }
    return n;
}

float peakOf(const std::vector<float>& buffer)
{
    float peak = 0.0f;
    for (float v : buffer)
        peak = std::fabs(v) > peak || std::isnan(v) ? (std::isnan(v) ? INFINITY : std::fabs(v)) : peak;
    return peak;
}

std::string TestHost::chunk()
{
    void* data = nullptr;
    // The plug-in writes its block's address into data and returns the size. The bytes are copied,
    // and an empty string results when the size is 0 or less or the address is null.
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    return size > 0 && data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

VstIntPtr TestHost::setChunk(std::string bytes)
{
    // Because bytes is taken by value, data() gives the writable pointer the call needs; the copy
    // outlives the dispatch.
    return dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data());
}

// The process's peak resident size in KiB, first reset to the present size when asked.
long residentPeakKiB(bool reset)
{
    if (reset) {
        FILE* refs = std::fopen("/proc/self/clear_refs", "w");
        if (refs) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
    }
    // The result is 0 when the status file cannot be read or has no VmHWM line; otherwise it is
    // the figure in kB as the file gives it.
    long peak = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                break;
        std::fclose(status);
    }
    return peak;
}
