/*
 * Turns XM sample headers and their delta-coded audio into song samples. xmSampleSource classifies
 * a sample from its type and packing bytes. readXmSampleHeader reads one 40-byte header into its
 * slot and returns that source, which readXmSampleData needs later, once the position has passed
 * all of the instrument's headers. The file stores length and loop points in bytes, and toFrames
 * divides them by the bytes per frame.
 */
#include "model/import/xm_samples.h"

#include "model/audio_files/memory_file.h"
#include "model/import/xm_import_parts.h"
#include "model/sample/sample.h"
#include "platform/status_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

// The forward and ping-pong loop bits are tested in that order, so a type with both bits set gives
// a forward loop.
enum SampleType : uint8_t { kForwardLoop = 1, kPingPongLoop = 2, kSixteenBit = 16, kStereo = 32 };
constexpr uint8_t kPackedMark = 0xAD;
constexpr int32_t kFileRate = 44100;
constexpr int kGuardFrames = 6;
constexpr size_t kNameLength = 22;
constexpr int kMaxVolume = 64;
// The format's own semitone ratio; an exact 2^(1/12) gives other speeds.
constexpr double kSemitone = 1.059463094359;

int loopType(uint8_t type)
{
    if (type & kForwardLoop)
        return 1;
    return (type & kPingPongLoop) ? 2 : 0;
}

int32_t frameBytes(const XmSampleSource& source)
{
    return (source.sixteenBit ? 2 : 1) * (source.stereo ? 2 : 1);
}

// Frames from bytes, as the loop points and the length are stored.
int32_t toFrames(uint64_t bytes, const XmSampleSource& source)
{
    // For example, 1001 bytes of 16-bit mono give 500 frames and the odd byte is dropped; the cap
    // keeps 64-bit loop sums within int32_t.
    return static_cast<int32_t>(std::min<uint64_t>(bytes / static_cast<uint64_t>(frameBytes(source)), INT32_MAX));
}

void decode(TesselMemoryFile& file, const XmSampleSource& source, TesselSample& sample, uint32_t frames)
{
    const int width = source.sixteenBit ? 2 : 1;
    // One running value for all channels; frames interleaved.
    int32_t value = 0;
    for (uint32_t f = 0; f < frames; ++f) {
        for (int c = 0; c < sample.channels; ++c) {
            const uint32_t delta = file.readUInt(width);
            value = source.sixteenBit ? static_cast<int16_t>(static_cast<uint16_t>(value + delta))
                                      : static_cast<int8_t>(static_cast<uint8_t>(value + delta));
            // Values are stored unscaled, in the integer range of the sample width.
            sample.audio.channel(c)[f] = static_cast<float>(value);
        }
    }
}

} // namespace

XmSampleSource xmSampleSource(uint32_t bytes, uint8_t type, uint8_t packedMark)
{
    XmSampleSource source;
    source.bytes = bytes;
    source.sixteenBit = (type & kSixteenBit) != 0;
    source.stereo = (type & kStereo) != 0;
    // Only 8-bit mono data can be marked as packed.
    source.packed = !(type & (kSixteenBit | kStereo)) && packedMark == kPackedMark;
    return source;
}

int32_t xmSampleFrames(const XmSampleSource& source)
{
    return toFrames(source.bytes, source);
}

int xmSampleChannels(const XmSampleSource& source)
{
    return source.stereo ? 2 : 1;
}

int32_t xmSampleSpeed(int relativeNote, int finetune)
{
    // Finetune counts 128ths of a semitone, so 64 adds half a semitone; a relative note of 0 with
    // finetune 0 gives 8363.
    return static_cast<int32_t>(8363.0 * std::pow(kSemitone, relativeNote + finetune / 128.0));
}

XmSampleSource readXmSampleHeader(TesselMemoryFile& file, TesselSample* sample)
{
    // A length past the whole file cannot be data of this file.
    const uint32_t bytes = std::min(file.readUInt(4), file.size);
    // With no slot, only the length is kept and kept stays false, so the data reader just skips
    // the bytes.
    if (!sample) {
        platform::setStatusText(kXmTooManySamples);
        XmSampleSource source;
        source.bytes = bytes;
        return source;
    }
    const uint32_t loopStart = file.readUInt(4);
    const uint32_t loopLength = file.readUInt(4);
    sample->defaultVolume = std::min<int32_t>(static_cast<int32_t>(file.readUInt(1)), kMaxVolume);
    const auto finetune = static_cast<int8_t>(file.readUInt(1));
    const auto type = static_cast<uint8_t>(file.readUInt(1));
    const auto pan = static_cast<int32_t>(file.readUInt(1));
    const auto relativeNote = static_cast<int8_t>(file.readUInt(1));
    const auto packed = static_cast<uint8_t>(file.readUInt(1));
    sample->setName(readXmText(file, kNameLength).c_str());

    XmSampleSource source = xmSampleSource(bytes, type, packed);
    source.kept = true;
    // Maps the 0 to 255 pan byte onto 0 to 64: 0 gives 0, 127 gives 32 and 255 gives 64.
    sample->defaultPan = ((pan + 1) % 512) / 4;
    sample->speed = xmSampleSpeed(relativeNote, finetune);
    // A zero-length sample leaves the slot's format and length as they were.
    if (source.bytes != 0) {
        sample->channels = xmSampleChannels(source);
        sample->bits = source.sixteenBit ? 16 : 8;
        sample->fileRate = kFileRate;
        sample->length = xmSampleFrames(source);
    }
    // Loop points stay inside the sample; an empty loop is none.
    const int32_t begin = std::min(toFrames(loopStart, source), sample->length);
    // The sum is taken in 64 bits so a large start plus length cannot wrap; for 16-bit mono, a
    // start of 100 and a length of 50 give frames 50 to 75.
    const int32_t end = std::clamp(toFrames(uint64_t{loopStart} + loopLength, source), begin, sample->length);
    sample->loop.type = begin < end ? loopType(type) : 0;
    sample->loop.setBegin(begin);
    sample->loop.setEnd(end);
    return source;
}

bool readXmSampleData(TesselMemoryFile& file, const XmSampleSource& source, TesselSample* sample)
{
    const size_t start = file.offset();
    // Returning false here makes the instrument reader report a dropped sample.
    if (!sample || !source.kept) {
        file.skip(source.bytes);
        return false;
    }
    if (source.packed) {
        platform::setStatusText(kXmPackedSamples);
        sample->clearData();
        sample->loop.reset();   // its points would lie past the cleared data
        file.skip(source.bytes);
        return false;
    }
    const auto length = static_cast<uint32_t>(std::max(sample->length, 0));
    const int channels = std::max(sample->channels, 1);
    // A failed allocation clears the sample but does not count as dropped.
    if (!sample->audio.allocate(channels, length + kGuardFrames)) {
        sample->clearData();
        sample->loop.reset();
        file.seek(start + source.bytes);
        return true;
    }
    for (int c = 0; c < channels; ++c)
        std::fill_n(sample->audio.channel(c), length + kGuardFrames, 0.0f);
    // Data that end early leave the rest of the sample silent.
    const uint32_t present = std::min<uint32_t>(length, static_cast<uint32_t>(file.remaining() / frameBytes(source)));
    decode(file, source, *sample, present);
    // length - 1 would wrap at zero frames.
    if (length != 0) {
        sample->buildOverview();
        sample->audio.holdFrom(length - 1);
    }
    // The next data start after this sample's bytes, odd byte included.
    file.seek(start + source.bytes);
    return true;
}
