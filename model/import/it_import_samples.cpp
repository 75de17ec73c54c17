// Sample headers ("IMPS") and their audio: plain 8/16-bit frames or the
// compressed blocks of versions 2.14 and 2.15.

#include "model/import/it_import_parts.h"
#include "model/import/it_sample_decompress.h"
#include "model/sample/sample.h"

#include <algorithm>
#include <vector>

namespace {

// Bits of the flags byte at offset 18 of a sample header; itSampleSource reads the two format bits
// and readItSampleHeader the four loop bits.
enum SampleFlags : uint8_t {
    kSixteenBit = 0x02,
    kCompressed = 0x08,
    kLoop = 0x10,
    kSustain = 0x20,
    kPingPong = 0x40,
    kSustainPingPong = 0x80,
};
// Tested against the byte at offset 46 of the header, not against the flags byte.
constexpr uint8_t kSignedSamples = 0x01;
// Given as fileRate to every sample that has frames, whatever speed the header at offset 60 gives.
constexpr int32_t kFileRate = 44100;
// Zeroed frames allocated past the decoded audio, so the buffer always holds frames + 6 floats.
constexpr int kGuardFrames = 6;
// Far beyond any real sample; keeps a hostile length from asking for gigabytes.
constexpr uint32_t kMaxFrames = 1u << 26;

// 0 when the enable bit is clear, even if the ping-pong bit is set; otherwise 2 with ping-pong and
// 1 without. Example: flags 0x50 with kLoop and kPingPong gives 2, and 0x40 alone gives 0.
int loopType(uint8_t flags, uint8_t on, uint8_t pingPong)
{
    if (!(flags & on))
        return 0;
    return (flags & pingPong) ? 2 : 1;
}

// Loop points past the audio would send playback off its buffer.
void boundLoop(TesselLoop& loop, uint32_t begin, uint32_t end, int32_t length, bool& bad)
{
    // The end is clamped to the length and the begin to the end. Only an active loop is reported,
    // when its end was cut or its range is empty, and only an empty range switches it off.
    // Example: length 1000, begin 900, end 1200 gives 900..1000, still looping; begin 1200, end
    // 1500 gives 1000..1000 with the type set to 0.
    const uint32_t boundedEnd = std::min(end, static_cast<uint32_t>(length));
    const uint32_t boundedBegin = std::min(begin, boundedEnd);
    if (loop.type != 0 && (end != boundedEnd || boundedBegin >= boundedEnd)) {
        bad = true;
        if (boundedBegin >= boundedEnd)
            loop.type = 0;
    }
    loop.setBegin(static_cast<int32_t>(boundedBegin));
    loop.setEnd(static_cast<int32_t>(boundedEnd));
}

// The most frames the file can hold for this sample.
uint32_t framesInFile(const ItView& file, const ItSampleSource& source)
{
    // Offsets at or past the end give 0 bytes and so 0 frames.
    const size_t bytes = file.available(source.offset);
    // Every compressed sample takes at least one bit.
    const size_t frames = source.compressed ? bytes * 8 : bytes / (source.sixteenBit ? 2 : 1);
    return static_cast<uint32_t>(std::min<size_t>(frames, kMaxFrames));
}

// Reads raw bytes without the view's bounds, relying on frames being at most framesInFile. The
// output is unscaled: -128..127 for 8-bit and -32768..32767 for 16-bit data.
void decodePlain(const ItView& file, const ItSampleSource& source, float* out, uint32_t frames)
{
    const uint8_t* data = file.data + source.offset;
    for (uint32_t i = 0; i < frames; ++i) {
        int32_t value;
        if (source.sixteenBit) {
            const auto raw = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
            // Unsigned data is centred at half its range.
            value = source.isSigned ? static_cast<int16_t>(raw) : raw - 32768;
        } else {
            value = source.isSigned ? static_cast<int8_t>(data[i]) : data[i] - 128;
        }
        out[i] = static_cast<float>(value);
    }
}

// The buffer starts zeroed, so frames the decoder never reaches stay silent, and all of it is
// copied out. The result is only whether the decoder reached the last frame.
bool decodeCompressed(const ItView& file, const ItSampleSource& source, bool integrateTwice, float* out,
                      uint32_t frames)
{
    std::vector<int16_t> decoded(frames, 0);
    const ItDecodeResult result = itDecompress(file.data + source.offset, file.available(source.offset),
                                               source.sixteenBit, integrateTwice, decoded.data(), frames);
    std::copy(decoded.begin(), decoded.end(), out);
    return result.complete;
}

} // namespace

// Reads the flags at 18, the sign byte at 46, the declared length at 48 and the data offset at 72.
// Example: 5000 declared 8-bit frames with 3000 bytes left give length 3000.
ItSampleSource itSampleSource(const ItView& file, size_t at)
{
    ItSampleSource source;
    const uint8_t flags = file.u8(at + 18);
    source.isSigned = (file.u8(at + 46) & kSignedSamples) != 0;
    source.sixteenBit = (flags & kSixteenBit) != 0;
    source.compressed = (flags & kCompressed) != 0;
    source.offset = file.u32(at + 72);
    source.declared = file.u32(at + 48);
    source.length = std::min(source.declared, framesInFile(file, source));
    return source;
}

ItSampleSource readItSampleHeader(const ItView& file, size_t at, TesselSample& sample, ItLog& log)
{
    const std::string name = "sample " + std::to_string(sample.index + 1);
    const ItSampleSource source = itSampleSource(file, at);
    sample.filename = file.text(at + 4, 12);
    // Both volumes are capped at 64.
    sample.globalVolume = std::min<int32_t>(file.u8(at + 17), 64);
    const uint8_t flags = file.u8(at + 18);
    sample.defaultVolume = std::min<int32_t>(file.u8(at + 19), 64);
    sample.setName(file.text(at + 20, 26).c_str());
    const uint8_t pan = file.u8(at + 47);
    // Pan is used only with the top bit set; its low seven bits are capped at 64. Example: 0xA0
    // gives 32, 0xFF gives 64, and 0x20 gives -1.
    sample.defaultPan = (pan & 0x80) ? std::min(pan & 0x7F, 64) : -1;
    if (source.declared > source.length)
        log.warn(name + ": length " + std::to_string(source.declared) + " cut to the " +
                 std::to_string(source.length) + " frames the file can hold");
    sample.length = static_cast<int32_t>(source.length);
    // The word is unsigned, so it is capped to fit the signed speed.
    sample.speed = static_cast<int32_t>(std::min<uint32_t>(file.u32(at + 60), INT32_MAX));
    sample.channels = 1;
    // A slot with no frames gets the same zero bits and rate as dropItSampleAudio leaves.
    sample.bits = source.length ? (source.sixteenBit ? 16 : 8) : 0;
    sample.fileRate = source.length ? kFileRate : 0;

    bool badLoop = false;
    sample.loop.type = loopType(flags, kLoop, kPingPong);
    // Both loops are bounded against the already cut length and share one warning.
    boundLoop(sample.loop, file.u32(at + 52), file.u32(at + 56), sample.length, badLoop);
    sample.sustain.type = loopType(flags, kSustain, kSustainPingPong);
    boundLoop(sample.sustain, file.u32(at + 64), file.u32(at + 68), sample.length, badLoop);
    if (badLoop)
        log.warn(name + ": loop points beyond the sample brought inside it");

    sample.vibrato.speed = file.u8(at + 76);
    sample.vibrato.depth = file.u8(at + 77);
    sample.vibrato.rate = file.u8(at + 78);
    sample.vibrato.waveform = file.u8(at + 79);
    return source;
}

void readItSampleData(const ItView& file, const ItSampleSource& source, bool integrateTwice, TesselSample& sample,
                      ItLog& log)
{
    sample.audio.free();
    // The slot's length may since have been lowered, for example to 0 by dropItSampleAudio; a
    // negative length counts as 0.
    const uint32_t frames = std::min<uint32_t>(source.length, static_cast<uint32_t>(std::max(sample.length, 0)));
    // On failure the slot keeps no audio and its length becomes 0.
    if (!sample.audio.allocate(1, frames + kGuardFrames)) {
        log.warn("sample " + std::to_string(sample.index + 1) + ": out of memory, left empty");
        sample.length = 0;
        return;
    }
    float* out = sample.audio.channel(0);
    // Zeroing the whole buffer first leaves the guard frames and any undecoded tail silent.
    std::fill(out, out + frames + kGuardFrames, 0.0f);
    // Returning here keeps frames - 1 below from wrapping around to UINT32_MAX.
    if (frames == 0)
        return;
    if (source.compressed) {
        if (!decodeCompressed(file, source, integrateTwice, out, frames))
            log.warn("sample " + std::to_string(sample.index + 1) + ": compressed data ends early; the rest is silent");
    } else {
        decodePlain(file, source, out, frames);
    }
    // Both run only after the audio is decoded; holdFrom gets the last decoded frame.
    sample.buildOverview();
    sample.audio.holdFrom(frames - 1);
}

// Name, volumes, pan, speed and vibrato stay as the header set them.
void dropItSampleAudio(TesselSample& sample)
{
    sample.audio.free();
    sample.length = 0;
    sample.bits = 0;
    sample.fileRate = 0;
    sample.channels = 0;
    for (TesselLoop* loop : {&sample.loop, &sample.sustain}) {
        loop->type = 0;
        loop->setBegin(0);
        loop->setEnd(0);
    }
}
