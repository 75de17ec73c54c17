/*
 * Builds XM module bytes in memory for tests. Module::build writes the fixed header, a 256-byte
 * order table and each pattern, then each instrument. Every instrument is followed by all of its
 * sample headers and then all of its sample data. Count and size fields default to -1 or to sizes
 * that match the data, and setting them lets a test state a count or size that disagrees with the
 * bytes actually written. Integers are written little-endian through put.
 */
#pragma once
// Small XM files written from the format's published layout, for the
// importer's tests and fuzz seeds.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xmtest {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of value, least significant first; put(out, 276, 4) appends 0x14 0x01
// 0x00 0x00.
inline void put(Bytes& out, uint32_t value, int n)
{
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes exactly n bytes: longer text is cut and shorter text is padded with zeros, so no
// terminator is added when the text fills n.
inline void putText(Bytes& out, const std::string& text, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// An unpacked cell: all five bytes.
inline Bytes cell(uint8_t note, uint8_t instrument = 0, uint8_t volume = 0, uint8_t effect = 0, uint8_t parameter = 0)
{
    // Order of an unpacked XM cell: note, instrument, volume column, effect, effect parameter.
    return {note, instrument, volume, effect, parameter};
}

// A packed cell: flag byte and the bytes it announces.
inline Bytes packed(uint8_t flags, Bytes fields = {})
{
    // The high bit marks the cell as packed. The caller must pass the fields that the low flag
    // bits announce, and nothing checks that they match.
    Bytes out{static_cast<uint8_t>(0x80 | flags)};
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

// A packed flag with no field bits: a cell that holds nothing.
inline Bytes empty() { return {0x80}; }

inline Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each byte is the difference from the previous value, starting from 0, cut to 8 bits; {100, -100}
// gives 100 and then -200 mod 256 = 56.
inline Bytes deltas8(const std::vector<int>& values)
{
    Bytes out;
    int last = 0;
    for (int v : values) {
        out.push_back(static_cast<uint8_t>(v - last));
        last = v;
    }
    return out;
}

// Same as deltas8, but each difference is cut to 16 bits and written little-endian.
inline Bytes deltas16(const std::vector<int>& values)
{
    Bytes out;
    int last = 0;
    for (int v : values) {
        put(out, static_cast<uint16_t>(v - last), 2);
        last = v;
    }
    return out;
}

struct Pattern {
    Pattern(uint16_t r, Bytes d) : rows(r), data(std::move(d)) {}
    uint16_t rows = 64;
    Bytes data;
    // 9 is the count of bytes build writes per pattern header (4 + 1 + 2 + 2). Another value only
    // states a different length.
    uint32_t headerLength = 9;
    int32_t packedSize = -1;   // -1: the data's size
};

struct Sample {
    Sample() = default;
    explicit Sample(Bytes d) : data(std::move(d)) {}
    Bytes data;
    int64_t length = -1;   // bytes; -1: the data's size
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t type = 0;
    uint8_t pan = 128;
    int8_t relativeNote = 0;
    // Written raw into the byte after relativeNote in the sample header.
    uint8_t packedMark = 0;
    std::string name;
};

// A tone that sounds at any note: one period of a square wave, looped.
inline Sample squareTone()
{
    // Values switch between 100 and -100 every 8 frames across 64 frames. They are stored as
    // deltas, as XM sample data is.
    std::vector<int> square;
    for (int i = 0; i < 64; ++i)
        square.push_back(i % 16 < 8 ? 100 : -100);
    Sample tone{deltas8(square)};
    // Type 1 with loopStart 0 and loopLength 64 loops all 64 bytes.
    tone.type = 1;
    tone.loopLength = 64;
    return tone;
}

struct Envelope {
    // Each node is written as two 16-bit values, first then second. Only 12 nodes are written, and
    // missing ones are zero.
    std::vector<std::pair<uint16_t, uint16_t>> nodes;
    int count = -1;   // -1: the nodes' number
    uint8_t sustain = 0, loopBegin = 0, loopEnd = 0, type = 0;
};

struct Instrument {
    std::string name;
    std::array<uint8_t, 96> keymap{};
    Envelope volume, panning;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeOut = 0;
    // 263 leaves 22 zero bytes after the 241 bytes of fields. A size below 241 cuts fields off,
    // and a size of 0x10000 or more adds no padding.
    uint32_t headerSize = 263;
    int sampleCount = -1;   // -1: the samples' number
    std::vector<Sample> samples;
};

struct Module {
    std::string name = "test song";
    std::array<uint8_t, 2> version{0x04, 0x01};
    uint8_t marker = 0x1A;
    std::string signature = "Extended Module: ";
    uint16_t channels = 4;
    uint16_t speed = 6;
    uint16_t bpm = 125;
    std::vector<uint8_t> orders{0};
    int patternCount = -1;      // -1: the patterns' number
    int instrumentCount = -1;   // likewise
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;

    std::string build() const;
};

inline void putEnvelope(Bytes& out, const Envelope& e)
{
    for (size_t i = 0; i < 12; ++i) {
        put(out, i < e.nodes.size() ? e.nodes[i].first : 0, 2);
        put(out, i < e.nodes.size() ? e.nodes[i].second : 0, 2);
    }
}

inline void putInstrument(Bytes& out, const Instrument& in)
{
    const size_t start = out.size();
    put(out, in.headerSize, 4);
    putText(out, in.name, 22);
    out.push_back(0);   // type
    // The stated count changes only the count field and the zero case. Every sample in samples is
    // still written when the count is above zero.
    const int n = in.sampleCount >= 0 ? in.sampleCount : static_cast<int>(in.samples.size());
    put(out, static_cast<uint32_t>(n), 2);
    // Size of each sample header written below: 4 + 4 + 4 + 6 + 22 = 40 bytes.
    put(out, 40, 4);
    out.insert(out.end(), in.keymap.begin(), in.keymap.end());
    putEnvelope(out, in.volume);
    putEnvelope(out, in.panning);
    // Uses the explicit count when set, otherwise the number of nodes, cut to one byte.
    auto count = [](const Envelope& e) { return static_cast<uint8_t>(e.count >= 0 ? e.count : e.nodes.size()); };
    out.push_back(count(in.volume));
    out.push_back(count(in.panning));
    // Byte order after the two counts: volume sustain and loop points, panning sustain and loop
    // points, both envelope types, then the four vibrato bytes.
    for (uint8_t b : {in.volume.sustain, in.volume.loopBegin, in.volume.loopEnd, in.panning.sustain,
                      in.panning.loopBegin, in.panning.loopEnd, in.volume.type, in.panning.type, in.vibratoType,
                      in.vibratoSweep, in.vibratoDepth, in.vibratoRate})
        out.push_back(b);
    put(out, in.fadeOut, 2);
    // Reserved bytes up to the header's stated size; a hostile size is only stated.
    if (in.headerSize < 0x10000)
        out.resize(start + in.headerSize);
    // A count of zero drops all sample headers and data, even when samples is not empty.
    if (n == 0)
        return;
    for (const Sample& s : in.samples) {
        // The length is in bytes. An explicit length can differ from the data that follows.
        put(out, static_cast<uint32_t>(s.length >= 0 ? s.length : static_cast<int64_t>(s.data.size())), 4);
        put(out, s.loopStart, 4);
        put(out, s.loopLength, 4);
        for (uint8_t b : {s.volume, static_cast<uint8_t>(s.finetune), s.type, s.pan,
                          static_cast<uint8_t>(s.relativeNote), s.packedMark})
            out.push_back(b);
        putText(out, s.name, 22);
    }
    // All data comes after all headers, in the same order, so each sample's data starts at the sum
    // of the earlier lengths.
    for (const Sample& s : in.samples)
        out.insert(out.end(), s.data.begin(), s.data.end());
}

inline std::string Module::build() const
{
    Bytes out;
    // The signature is padded or cut to 17 bytes, so a test can change it to make a file that is
    // not XM.
    putText(out, signature, 17);
    putText(out, name, 20);
    out.push_back(marker);
    putText(out, "test builder", 20);
    out.push_back(version[0]);
    out.push_back(version[1]);
    // Header size counted from this field: 4 + eight 2-byte fields + 256 order bytes = 276.
    put(out, 276, 4);
    put(out, static_cast<uint32_t>(orders.size()), 2);
    put(out, 0, 2);   // restart
    put(out, channels, 2);
    // The stated count can differ from the patterns written, as can the instrument count after it.
    put(out, static_cast<uint32_t>(patternCount >= 0 ? patternCount : static_cast<int>(patterns.size())), 2);
    put(out, static_cast<uint32_t>(instrumentCount >= 0 ? instrumentCount : static_cast<int>(instruments.size())), 2);
    put(out, 1, 2);   // linear frequencies
    put(out, speed, 2);
    put(out, bpm, 2);
    // The order table is always 256 bytes: orders past 256 are dropped and unused entries are 0.
    for (size_t i = 0; i < 256; ++i)
        out.push_back(i < orders.size() ? orders[i] : 0);
    for (const Pattern& p : patterns) {
        put(out, p.headerLength, 4);
        // Packing type 0.
        out.push_back(0);
        put(out, p.rows, 2);
        // Only 16 bits are written, so a data size above 65535 is cut.
        put(out, static_cast<uint32_t>(p.packedSize >= 0 ? p.packedSize : static_cast<int32_t>(p.data.size())), 2);
        out.insert(out.end(), p.data.begin(), p.data.end());
    }
    for (const Instrument& in : instruments)
        putInstrument(out, in);
    return std::string(out.begin(), out.end());
}

} // namespace xmtest
