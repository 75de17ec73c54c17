/*
 * Writes a sample's audio as a PCM WAV file. The path overload opens the file and passes it to the
 * FILE* overload. That overload writes a header from makeWavHeader, then every frame, with each
 * channel's value turned by wavOutputValue into bits/8 little-endian bytes. The bytes are gathered
 * into blocks of about 64 KiB before each fwrite.
 */
#include "model/audio_files/wav_values.h"
#include "model/sample/sample.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr size_t kWriteBlock = 1 << 16;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

bool TesselSample::writeWav(const std::string& path) const
{
    // The unique_ptr closes the file on an early exit; on the normal path the file is released and
    // closed by hand, so fclose's result counts toward success.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    const bool written = writeWav(file.get());
    return std::fclose(file.release()) == 0 && written;
}

bool TesselSample::writeWav(FILE* file) const
{
    // Audio loaded from a WAV image carries one trailing silent frame (the
    // header copy marks it), which is not the sample's own.
    int64_t frames = int64_t(length) - (header[0] != 0 ? 1 : 0);
    // Clamped to the frames the buffer holds and to no fewer than zero: a length of 1 with a
    // marked header gives 0 frames, a header-only file.
    frames = std::max<int64_t>(0, std::min<int64_t>(frames, audio.frames));
    const int bytesPerSample = bits / 8;
    const uint32_t blockAlign = uint32_t(bytesPerSample * channels);
    const WavHeader head = makeWavHeader({kWavFormatPcm, uint16_t(channels), uint32_t(fileRate),
                                          uint16_t(bits), uint32_t(frames * blockAlign)});
    bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();

    std::vector<uint8_t> block;
    block.reserve(kWriteBlock + blockAlign);
    for (int64_t i = 0; i < frames && ok; ++i) {
        for (int c = 0; c < channels; ++c) {
            const float* buffer = audio.channel(c);
            // A channel past the buffer's own channels, or one without a buffer, is written as
            // silence, so every frame keeps blockAlign bytes.
            const float value = buffer && c < audio.channels ? buffer[i] : 0.0f;
            const uint64_t stored = uint64_t(wavOutputValue(value, bits));
            // Least significant byte first, as WAV stores its samples.
            for (int b = 0; b < bytesPerSample; ++b)
                block.push_back(uint8_t(stored >> (8 * b)));
        }
        // The block is flushed once it reaches kWriteBlock or at the last frame, so it never grows
        // past kWriteBlock plus one frame, which is what was reserved.
        if (block.size() >= kWriteBlock || i + 1 == frames) {
            ok = std::fwrite(block.data(), 1, block.size(), file) == block.size();
            block.clear();
        }
    }
    return ok;
}
