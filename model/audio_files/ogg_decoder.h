#pragma once
// Decodes an Ogg Vorbis file into a 32-bit IEEE float WAV image in memory,
// which the WAV reader then reads.

#include "model/audio_files/memory_file.h"

#include <string>

class VorbisDecoder {
public:
    VorbisDecoder() = default;
    virtual ~VorbisDecoder() = default;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // True when the image holds the WAV, positioned at its start; on failure
    // the image is freed. Only mono and stereo streams are decoded.
    virtual bool decodeFile(const std::string& path);
    // The stream was cut short, had pages that could not be read, or held
    // more frames than it announced: the image holds only the frames read.
    bool damaged() const { return damaged_; }
    // Refused for a length (from the stream's end) of more frames than a
    // slot can hold; nothing was decoded.
    bool tooLong() const { return tooLong_; }

    TesselMemoryFile& image() { return image_; }

protected:
    TesselMemoryFile image_;
    bool damaged_ = false;
    bool tooLong_ = false;
};
