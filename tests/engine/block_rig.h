/*
 * Stands in for the two links the engine calls out through, so an engine test can play a host and
 * an editor without either. BlockPlugin answers each host question from a public field that the
 * test sets beforehand, and keeps a copy of every MIDI event the engine sends back. BlockEditor
 * answers with a fixed pattern number and note entry. MidiList owns its events in a vector and
 * builds, on each get(), a VstEvents record whose pointers lead into that vector. at(), play() and
 * advance() keep samplePos and ppqPos in step, so a test can move the transport block by block.
 */
#pragma once
// A host for the audio block: the plug-in side (time information, block
// size, instances) and an editor with a pattern editor page for MIDI input.

#include "engine/engine.h"
#include "platform/vst2_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace block_test {

struct BlockPlugin : TesselPluginLink {
    // Time info is offered only while sendsTime is set; every other question is answered with 0.
    intptr_t canHostDo(const char* what) override { return sendsTime && std::strcmp(what, "sendVstTimeInfo") == 0; }
    const char* hostVendor() const override { return vendor; }
    const VstTimeInfo* hostTimeInfo(int32_t filter) override
    {
        // The filter is kept so a test can check which fields the engine asked for; without at()
        // or play() first, the engine sees a host that gives no time.
        lastFilter = filter;
        return withTime ? &time : nullptr;
    }
    int32_t hostBlockSize() const override { return blockSize; }
    // The engine's report is stored, so hostBlockSize() afterwards returns the size the engine
    // last gave.
    void noteHostBlockSize(int32_t frames) override { blockSize = frames; }
    int32_t instanceCount() const override { return instances; }
    double hostPositionOffset() const override { return offset; }
    bool sendHostEvents(VstEvents* events) override
    {
        for (VstInt32 i = 0; i < events->numEvents; ++i)
            sentToHost.push_back(*reinterpret_cast<const VstMidiEvent*>(events->events[i]));
        return true;
    }

    // A host at 125 BPM and 44.1 kHz standing at quarter `ppq` with these flags.
    void at(double ppq, int32_t flags)
    {
        withTime = true;
        time = VstTimeInfo{};
        time.tempo = 125.0;
        time.sampleRate = 44100.0;
        time.ppqPos = ppq;
        // Quarters become frames: ppq 4 at 125 BPM is 4 × 60 / 125 = 1.92 s, which is 84672 frames
        // at 44100.
        time.samplePos = ppq * 60.0 / time.tempo * time.sampleRate;
        time.flags = flags;
    }
    // A host transport starting at `tempo` from ppq 0; advance() moves it on.
    void play(double bpm, double rate)
    {
        // at() is called with ppq 0, so samplePos is 0 and stays right when tempo and rate are
        // replaced afterwards.
        at(0.0, kVstTransportChanged | kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid);
        time.tempo = bpm;
        time.sampleRate = rate;
    }
    void advance(int frames)
    {
        time.samplePos += frames;
        // ppqPos is derived from frames: 44100 frames at 120 BPM and 44100 Hz give 1 s × 120 / 60
        // = 2 quarters.
        time.ppqPos = time.samplePos / time.sampleRate * time.tempo / 60.0;
        // Clearing the change flag means only the first block after play() reports a transport
        // change.
        time.flags &= ~kVstTransportChanged;
    }

    bool sendsTime = false;
    bool withTime = false;
    VstTimeInfo time{};
    int32_t lastFilter = 0;
    int32_t blockSize = 0;
    int32_t instances = 1;
    double offset = 0.0;
    const char* vendor = "";
    std::vector<VstMidiEvent> sentToHost;
};

struct BlockEditor : TesselEditorLink {
    int32_t currentPattern() const override { return pattern; }
    bool noteEntry(TesselNoteEntry& e) const override
    {
        e = entry;
        return hasPage;
    }

    int32_t pattern = 0;
    bool hasPage = true;
    // noteEntry() hands this entry out whatever hasPage says; hasPage alone tells the engine
    // whether a pattern editor page exists.
    TesselNoteEntry entry{.isCurrentPage = true, .windowShown = true};
};

// A list of MIDI events built from (status, data1, data2) triples.
struct MidiList {
    void add(int status, int data1, int data2)
    {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = kVstMidiEventByteSize;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(data1);
        e.midiData[2] = static_cast<char>(data2);
        events.push_back(e);
    }
    const VstEvents* get()
    {
        // The storage is counted in pointer-sized slots: two for the count and reserved fields,
        // then one per event, never fewer than two. For example, 3 events take 5 slots and none
        // take 4.
        storage.assign(2 + std::max<size_t>(events.size(), 2), nullptr);
        // The record points into events, so an add() after get() may move them; get() has to be
        // called again after adding.
        pointers = reinterpret_cast<VstEvents*>(storage.data());
        pointers->numEvents = static_cast<VstInt32>(events.size());
        pointers->reserved = 0;
        for (size_t i = 0; i < events.size(); ++i)
            pointers->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
        return pointers;
    }

    std::vector<VstMidiEvent> events;
    std::vector<void*> storage;
    VstEvents* pointers = nullptr;
};

} // namespace block_test
