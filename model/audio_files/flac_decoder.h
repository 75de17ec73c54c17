#pragma once
// Decodes a FLAC file into a 16-byte-format PCM WAV image in memory, which the
// WAV reader then reads. Supports 8-, 16- and 24-bit mono and stereo streams.
// Nothing is printed: the host's output is not ours, and the callers report
// a damaged file as they report any other.

#include "model/audio_files/memory_file.h"

#include <FLAC++/decoder.h>

#include <cstdint>
#include <string>

class FLACDecoder : public FLAC::Decoder::File {
public:
    FLACDecoder() = default;

    // Decodes the whole file, also one whose header does not give its
    // length; true when decoding ran to the end of the stream with at least
    // one frame. The image then holds the WAV of the frames
    // that were read, positioned at its start; on failure it is freed.
    bool decodeFile(const std::string& path);
    // The stream ran out before the frames its header announced, or libFLAC
    // met a damaged frame or a wrong checksum: the image holds only what was
    // read.
    bool damaged() const { return damaged_; }
    uint64_t framesRead() const { return framesRead_; }
    // Refused for holding more frames than a slot can: from STREAMINFO, or,
    // for a stream of unknown length, as soon as its frames pass the limit.
    bool tooLong() const { return tooLong_; }

    TesselMemoryFile& image() { return image_; }

protected:
    ::FLAC__StreamDecoderWriteStatus write_callback(const ::FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[]) override;
    void metadata_callback(const ::FLAC__StreamMetadata* metadata) override;
    void error_callback(::FLAC__StreamDecoderErrorStatus status) override;

private:
    uint64_t dataBytes() const;
    uint32_t frameBytes() const { return channels_ * (bitsPerSample_ / 8); }
    bool writeHeader(uint64_t frames);
    // Whether the image holds `frames` frames, grown to them when the
    // stream's length was not known; false past the stream's bound.
    bool roomFor(uint64_t frames);

    TesselMemoryFile image_;
    uint64_t fileBytes_ = 0;
    uint64_t totalSamples_ = 0;   // 0: not known (a stream written to a pipe)
    uint64_t frameLimit_ = 0;     // the most frames the file can back and an image hold
    uint32_t sampleRate_ = 0;
    uint32_t channels_ = 0;
    uint32_t bitsPerSample_ = 0;
    uint64_t framesRead_ = 0;
    bool damaged_ = false;
    bool tooLong_ = false;
};
