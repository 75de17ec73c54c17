#pragma once
// Reading WAV images into sample slots (the operations themselves are members
// of TesselSample).

#include <cstddef>
#include <cstdint>
#include <string>

class TesselMemoryFile;

// The longest audio a WAV image may give a slot (over 25 minutes at 44.1 kHz,
// 256 MiB of floats a channel); 8-bit data would otherwise take four times
// the file's size in memory.
constexpr uint32_t kMaxWavFrames = 1u << 26;
// The most frames a file may hold for a slot, which keeps a frame of silence
// and six guard frames after them within kMaxWavFrames.
constexpr uint32_t kMaxFileFrames = kMaxWavFrames - 7;
class TesselSample;

// kMaxFileFrames as users read it ("67,108,857").
std::string sampleFrameLimitText();
// The status line's words for a file of more than kMaxFileFrames frames.
const char* sampleTooLongText();

// The frames of audio a WAV file's first "data" chunk holds, as far as the
// file backs its declared size, read from the chunk headers alone (the file
// is not read whole); 0 when they are not found near the file's start.
uint64_t wavFileFrames(const std::string& path);
// The same from the leading bytes of a WAV image of `imageSize` bytes.
uint64_t wavImageFrames(const uint8_t* leading, size_t size, uint64_t imageSize);

// The format tag of the file's format chunk (1 PCM, 3 IEEE float, ...), or 0
// when the file cannot be loaded or does not begin "RIFF", a size, "WAVEfmt ".
// For an extensible chunk, the tag its sub-format stands for (0xFFFE when
// none).
uint16_t wavFormatTag(const std::string& path);

// What a WAV image of `imageSize` bytes that begins with `leading` can give
// a slot as audio, at most, in bytes: a float for every value it can hold
// (four bytes for each of its bytes when the leading bytes do not tell its
// format), never more than the longest audio of two channels.
uint64_t wavAudioBytesAtMost(const uint8_t* leading, size_t size, uint64_t imageSize);

// Reads a decoded image into the slot; on success the slot's file name is the
// last component of the source path. The image is freed in every case.
bool readWavImageFrom(TesselSample& sample, TesselMemoryFile& image, const std::string& sourcePath);
