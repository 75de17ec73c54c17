#pragma once
// Songs and sample files built as bytes, for the chunk tests and the
// benchmark of hostile chunks.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The 44 bytes that begin a PCM WAV file at 44.1 kHz whose audio takes
// `dataBytes`.
std::string wavHeader(uint16_t channels, uint16_t bits, uint32_t dataBytes);
// A 16-bit stereo WAV file at 44.1 kHz of noise: it does not compress.
std::string noiseWav(uint32_t frames);
// An 8-bit WAV file at 44.1 kHz of `frames` frames of silence in each of
// `channels`: it deflates about a thousand times.
std::string silentWav8(uint32_t frames, uint16_t channels = 1);
// A 16-bit mono WAV file at 44.1 kHz of the given frames.
std::string wav16(const std::vector<int16_t>& frames);
// `frames` frames of a wave that repeats exactly every `period` frames: it
// deflates about as far as silence does.
std::string periodicWav(uint32_t frames, uint32_t period);
// A "Module.xml" of `patterns` patterns of `rows` rows, every cell of the
// first `channels` channels filled (note, instrument, volume, panning and an
// effect); all patterns alike and every row of a track the same note, or
// each row and pattern of its own.
std::string moduleWithPatterns(int patterns, int channels, int rows, bool alike);
// A "Module.xml" with the sample slots 0 .. count - 1 named "s<slot>".
std::string moduleWithSamples(int count);
// A mebibyte of blanks with a letter about every 10000 / `lettersPerTenThousand`
// bytes: the sparser, the better it deflates (26 gives about 110 times).
std::string sparseText(int lettersPerTenThousand);
// The entries of a module zip: one sample entry of `wav` per slot
// 0 .. count - 1, then a "Module.xml" naming them.
std::vector<std::pair<std::string, std::string>> samplesAndDocument(int count, const std::string& wav);
// The entry name of a sample slot in the module zip.
std::string sampleEntry(int slot);
