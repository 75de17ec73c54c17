/*
 * Builds test songs as raw bytes: PCM WAV files behind the 44-byte header that wavHeader writes
 * and each WAV builder puts first, Module.xml documents written line by line with snprintf, and a
 * module zip's entry list pairing each sample slot's name with its WAV. Noise and sparse text come
 * from a fixed-seed linear congruential generator, so each call with the same arguments returns
 * the same bytes.
 */
#include "library/song_bytes.h"

#include <cstdio>

namespace {

// Appends the low n bytes of value, least significant first, since WAV fields are little-endian.
void put(std::string& bytes, uint32_t value, int n)
{
    for (int i = 0; i < n; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string wavHeader(uint16_t channels, uint16_t bits, uint32_t dataBytes)
{
    const uint32_t frameBytes = channels * bits / 8u;
    std::string wav = "RIFF";
    // The RIFF size counts the file after its first 8 bytes: the 36 header bytes that follow plus
    // the audio.
    put(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2);
    put(wav, channels, 2);
    put(wav, 44100, 4);
    // Byte rate and block align: for 2 channels of 16 bits, frameBytes is 4 and the rate 176400.
    put(wav, 44100 * frameBytes, 4);
    put(wav, frameBytes, 2);
    put(wav, bits, 2);
    wav += "data";
    put(wav, dataBytes, 4);
    return wav;
}

std::string noiseWav(uint32_t frames)
{
    const uint32_t bytes = frames * 4;
    std::string wav = wavHeader(2, 16, bytes);
    // The seed is fixed, so the same frame count always gives the same noise; each byte is the
    // state's top eight bits.
    uint32_t state = 12345;
    for (uint32_t i = 0; i < bytes; ++i) {
        state = state * 1664525u + 1013904223u;
        wav.push_back(static_cast<char>(state >> 24));
    }
    return wav;
}

std::string silentWav8(uint32_t frames, uint16_t channels)
{
    // 0x80 is the midpoint of unsigned 8-bit PCM, so every audio byte is silence.
    return wavHeader(channels, 8, frames * channels) + std::string(size_t{frames} * channels, '\x80');
}

std::string wav16(const std::vector<int16_t>& frames)
{
    std::string wav = wavHeader(1, 16, static_cast<uint32_t>(frames.size() * 2));
    for (int16_t value : frames)
        put(wav, static_cast<uint16_t>(value), 2);
    return wav;
}

std::string periodicWav(uint32_t frames, uint32_t period)
{
    std::vector<int16_t> values(frames);
    for (uint32_t i = 0; i < frames; ++i)
        values[i] = static_cast<int16_t>(static_cast<int>(i % period * 60000 / period) - 30000);
    return wav16(values);
}

std::string moduleWithPatterns(int patterns, int channels, int rows, bool alike)
{
    std::string document = "<module version=\"1.000000\" tempo=\"120.000000\" speed=\"6\" midiIn=\"1\" "
                           "rowsPerQuarter=\"4\">\n";
    char line[256];
    for (int p = 0; p < patterns; ++p) {
        // Alike, every row of a track is the same note.
        const int v = alike ? 0 : p;
        const int step = alike ? 0 : 1;
        std::snprintf(line, sizeof line, "<pattern index=\"%d\" majorStep=\"16\" minorStep=\"4\" length=\"%d\">\n",
                      p, rows);
        document += line;
        for (int c = 0; c < channels; ++c) {
            std::snprintf(line, sizeof line, "<track index=\"%d\">\n", c);
            document += line;
            for (int r = 0; r < rows; ++r) {
                // Modulo keeps each value in range: pitch 24..95, volume and panning 0..64,
                // instrument 1..9, command 'A'..'T' written as its number, parameter 0..255.
                std::snprintf(line, sizeof line,
                              "<row index=\"%d\" pitch=\"%d\" volume=\"%d\" panning=\"%d\" instrument=\"%d\">"
                              "<effect command=\"%d\" parameter=\"%d\"/></row>\n",
                              r, 24 + (v + c + r * step) % 72, (r * step * 7 + c) % 65, (r * step * 3 + v) % 65,
                              1 + (c + r * step) % 9, 'A' + (r * step + c) % 20, (r * step * 11 + c * 5) % 256);
                document += line;
            }
            document += "</track>\n";
        }
        document += "</pattern>\n";
    }
    return document + "</module>\n";
}

std::string moduleWithSamples(int count)
{
    std::string document = "<module version=\"1.000000\" tempo=\"120.000000\" speed=\"6\" midiIn=\"1\" "
                           "rowsPerQuarter=\"4\">\n";
    for (int slot = 0; slot < count; ++slot) {
        char element[128];
        std::snprintf(element, sizeof element,
                      "<sample index=\"%d\" name=\"s%d\" defaultVolume=\"64\" globalVolume=\"64\" "
                      "defaultPan=\"-1\">\n</sample>\n",
                      slot, slot);
        document += element;
    }
    return document + "</module>\n";
}

std::string sampleEntry(int slot)
{
    char name[32];
    // %.3d pads to at least three digits: slot 7 gives "Sample 007.wav", slot 1234 "Sample
    // 1234.wav".
    std::snprintf(name, sizeof name, "Sample %.3d.wav", slot);
    return name;
}

std::string sparseText(int lettersPerTenThousand)
{
    std::string text(size_t{1} << 20, ' ');
    uint32_t state = 7;
    for (char& c : text) {
        state = state * 1664525u + 1013904223u;
        // A letter goes where the state's middle bits, modulo 10000, fall below the rate, so 26
        // gives about one byte in 385.
        if ((state >> 8) % 10000 < static_cast<uint32_t>(lettersPerTenThousand))
            c = static_cast<char>('a' + (state >> 24) % 26);
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> samplesAndDocument(int count, const std::string& wav)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int slot = 0; slot < count; ++slot)
        entries.emplace_back(sampleEntry(slot), wav);
    // Module.xml goes last, after every sample entry.
    entries.emplace_back("Module.xml", moduleWithSamples(count));
    return entries;
}
