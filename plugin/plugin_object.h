#pragma once
// The one plug-in object of the process: the VST 2 effect that embeds the
// replay engine, owns the editor, moves the engine's blocks into the host's
// buffers, passes the host's MIDI on and hands the song over as a chunk.
// Threads: process, processReplacing and processEvents on the host's audio
// thread; everything else on its dispatcher thread, which for the chunk may
// be any (the engine's editor gate keeps it apart from the editor's calls).
// No lock of its own.

#include "engine/engine.h"
#include "plugin/calls_in_flight.h"
#include "plugin/held_chunk.h"
#include "plugin/host_call_boxes.h"
#include "vst2/audio_effect_x.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class TesselPluginEditor;

constexpr VstInt32 kQuorbelUniqueId = 0x33323638;   // '3268'
constexpr VstInt32 kOpcodeIsPlaying = -1;           // private: 1 while the song plays
constexpr VstInt32 kOpcodeSongStartsOver = -2;      // private: 1 once the song plays where it started over
// Private: 1, and the reason copied into ptr (256 bytes), when the song
// cannot be played from its start; 0 when it can.
constexpr VstInt32 kOpcodeSongRefusal = -3;
constexpr int kSongRefusalSize = 256;
constexpr const char* kProductName = "Quorbel";
constexpr const char* kVendorName = "Quorbel Audio";

class TesselPlugin : public AudioEffectX, public TesselPluginLink {
public:
    // Sets pluginInstances().constructionFailed when the editor cannot be made.
    explicit TesselPlugin(audioMasterCallback audioMaster);
    ~TesselPlugin() override;

    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    VstInt32 getChunk(void** data, bool isPreset = false) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 frames) override;
    void resume() override;
    VstInt32 processEvents(VstEvents* events) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    VstPlugCategory getPlugCategory() override { return kPlugCategSynth; }
    VstInt32 canHostDo(char* text) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) override;
    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(char* text) override;
    bool keysRequired() override { return true; }
    // The stand-alone host's quit question goes to the editor.
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // TesselPluginLink, for the engine.
    intptr_t canHostDo(const char* what) override;
    const char* hostVendor() const override;
    const VstTimeInfo* hostTimeInfo(int32_t filter) override { return getTimeInfo(filter); }
    int32_t hostBlockSize() const override { return blockSize; }
    void noteHostBlockSize(int32_t frames) override { blockSize = frames; }
    int32_t instanceCount() const override;
    double hostPositionOffset() const override;
    bool sendHostEvents(VstEvents* events) override { return sendVstEventsToHost(events); }

    TesselEngine& getEngine() { return engine; }
    // How many copies of the song the host took through getChunk (its
    // session saves among them); any thread.
    uint32_t hostCopies() const { return hostCopies_.load(std::memory_order_relaxed); }
    TesselPluginEditor* pluginEditor() const { return pluginEditor_; }

    // The song the host handed in that could not be loaded, which getChunk
    // hands back as it came meanwhile: its number (0: none held) and the
    // status text the load left (empty when it named no reason). Any thread.
    TesselHeldChunk::Refusal hostSongRefused() const { return held_.refusal(); }
    uint32_t hostSongRefusalNumber() const { return held_.refusalNumber(); }
    // A song was loaded or made here (New, Open, an edit the user chose over
    // the host's song): getChunk hands back the song in place from now on.
    // With a number, only when that refusal is still the one held.
    void letGoOfHostSong(uint32_t number = 0) { held_.letGoOfRefused(number); }
    // The held chunk's file, for tests.
    std::string heldChunkPath() const { return held_.path(); }
    // A box a host's call left for the user, which the editor's idle shows
    // (never the host's thread); none when none waits.
    std::optional<std::string> takeBoxForEditor();

private:
    void askHostIdentity();
    void makeEditor(audioMasterCallback audioMaster);
    // Renders (unless a block is pending) and copies at most one output block.
    void renderPart(float** outputs, int channels, VstInt32 offset, VstInt32 frames, bool render);
    // Silence in the part's frames from `copied` on (all of them past the engine's channels).
    static void zeroAfter(float** outputs, int channels, VstInt32 offset, VstInt32 frames, int copied);
    void freeChunk();
    // The song as a new chunk, its file kept as the last whole one; null
    // when it cannot be made, or is larger than a host can take (tooLarge).
    void* makeChunk(long& size, bool& tooLarge);
    // The box after a save the host asked for could not take the song.
    void tellSaveFailed(bool olderCopyWent, bool tooLarge);
    // The status line after a chunk loaded, naming samples it could not
    // read (in a box too over an open editor).
    void reportUnreadSamples(bool editorOpen);
    // The song's file name cleared (only when it is `onlyIf`, when given),
    // under the song lock; the caller holds the editor gate.
    void clearSongPath(const std::string* onlyIf);

    // Refreshes outputChannels_ after the output arrangement changed.
    void noteOutputArrangement();

    VstSpeakerArrangement* outputArrangement = nullptr;
    VstSpeakerArrangement* inputArrangement = nullptr;
    // The output arrangement's channel count (-1 without one), kept here so
    // that a block does not reach into the arrangement's own allocation.
    int outputChannels_ = -1;
    TesselPluginEditor* pluginEditor_ = nullptr;
    bool crashFilterInstalled_ = false;
    // The last block handed to the host by getChunk (plugin/chunk_block.h),
    // `chunkSize_` bytes; ours until the next call.
    void* chunk_ = nullptr;
    size_t chunkSize_ = 0;
    // The newest whole chunk besides the song: refused, or the last one.
    TesselHeldChunk held_;
    // The chunk calls in progress, which effClose waits for.
    TesselCallsInFlight calls_;
    TesselHostCallBoxes boxes_;
    std::atomic<uint32_t> hostCopies_{0};
    // Last, so that the fields above share the first lines a block reads with
    // the start of the engine, whose block fields come first.
    TesselEngine engine;
};
