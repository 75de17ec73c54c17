#include "model/audio_files/flac_decoder.h"

#include "model/audio_files/wav_reader.h"
#include "model/audio_files/wav_values.h"
#include "model/sample/sample.h"
#include "model/zip/zip_helpers.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr auto kAbort = FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
// No encoder gets more than about 5500 frames out of a byte (a 65535-frame
// block of constant subframes); a larger claim is hostile and would only
// allocate memory that no audio backs.
constexpr uint64_t kMaxFramesPerFileByte = 8192;
// What a stream of unknown length is first given room for: a little more
// than lossless compression usually leaves of 16-bit audio.
constexpr uint64_t kGuessedFramesPerFileByte = 1;

bool isSupportedLayout(uint32_t channels, uint32_t bits)
{
    return channels >= 1 && channels <= 2 && (bits == 8 || bits == 16 || bits == 24);
}

} // namespace

bool FLACDecoder::decodeFile(const std::string& path)
{
    image_.free();
    framesRead_ = 0;
    totalSamples_ = 0;
    frameLimit_ = 0;
    damaged_ = false;
    tooLong_ = false;
    fileBytes_ = fileSize(path.c_str());
    set_md5_checking(true);
    if (init(path) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return false;
    const bool ran = process_until_end_of_stream() && get_state() != FLAC__STREAM_DECODER_ABORTED;
    if (tooLong_) {
        finish();
        image_.free();
        return false;
    }
    // finish() is where the MD5 of the whole stream is compared.
    if (!finish())
        damaged_ = true;
    if (framesRead_ < totalSamples_)
        damaged_ = true;
    // The header is written again for the frames that came, so that a stream
    // cut short is as long as what it held and not padded to its claim.
    const bool decoded = (ran || damaged_) && image_.data != nullptr && framesRead_ > 0 && writeHeader(framesRead_);
    if (decoded)
        image_.end = image_.data + kWavHeaderSize + framesRead_ * frameBytes();
    else
        image_.free();
    image_.position = image_.data;
    return decoded;
}

uint64_t FLACDecoder::dataBytes() const
{
    return uint64_t(channels_) * (bitsPerSample_ / 8) * totalSamples_;
}

void FLACDecoder::metadata_callback(const ::FLAC__StreamMetadata* metadata)
{
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    totalSamples_ = info.total_samples;
    sampleRate_ = info.sample_rate;
    channels_ = info.channels;
    bitsPerSample_ = info.bits_per_sample;
    // A stream that a WAV image cannot describe gets no image, which the
    // write callback then refuses.
    if (!isSupportedLayout(channels_, bitsPerSample_))
        return;
    // A length the file could hold but a slot cannot is refused before a
    // frame is decoded: the first frame finds no image.
    const uint64_t backed = fileBytes_ * kMaxFramesPerFileByte;
    tooLong_ = totalSamples_ > kMaxFileFrames && totalSamples_ <= backed;
    if (tooLong_)
        return;
    frameLimit_ = std::min<uint64_t>(backed, (std::numeric_limits<uint32_t>::max() - kWavHeaderSize) / frameBytes());
    if (totalSamples_ > frameLimit_)
        return;
    if (totalSamples_ != 0) {
        image_.allocate(uint32_t(dataBytes() + kWavHeaderSize));
        return;
    }
    // A stream written to a pipe could not go back to note its length: the
    // image grows as its frames come, up to the same bound.
    const uint64_t guess = std::min<uint64_t>(frameLimit_, fileBytes_ * kGuessedFramesPerFileByte);
    image_.allocate(uint32_t(guess * frameBytes() + kWavHeaderSize));
}

bool FLACDecoder::roomFor(uint64_t frames)
{
    tooLong_ = frames > kMaxFileFrames;
    if (frames > frameLimit_ || tooLong_)
        return false;
    const uint64_t needed = frames * frameBytes() + kWavHeaderSize;
    if (needed <= image_.size)
        return true;
    if (totalSamples_ != 0)
        return false;   // more than STREAMINFO claimed
    const uint64_t most = frameLimit_ * frameBytes() + kWavHeaderSize;
    return image_.resize(uint32_t(std::min(most, std::max(needed, uint64_t(image_.size) * 2))));
}

bool FLACDecoder::writeHeader(uint64_t frames)
{
    const WavHeader header = makeWavHeader({kWavFormatPcm, uint16_t(channels_), sampleRate_,
                                            uint16_t(bitsPerSample_), uint32_t(frames * frameBytes())});
    uint8_t* const at = image_.position;
    image_.position = image_.data;
    const bool written = image_.write(header.data(), 1, header.size());
    if (at > image_.position)
        image_.position = at;
    return written;
}

::FLAC__StreamDecoderWriteStatus FLACDecoder::write_callback(const ::FLAC__Frame* frame,
                                                             const FLAC__int32* const buffer[])
{
    // A frame must also match the stream's layout, or its buffers would be
    // read by the wrong channel count or width.
    if (!isSupportedLayout(channels_, bitsPerSample_) || frame->header.channels != channels_
        || frame->header.bits_per_sample != bitsPerSample_)
        return kAbort;
    if (image_.data == nullptr)
        return kAbort;
    // A frame must follow the ones before it: a damaged stream may skip
    // frames, and the image has no place for a gap.
    const uint64_t frames = framesRead_ + frame->header.blocksize;
    if (frame->header.number_type != FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER
        || frame->header.number.sample_number != framesRead_ || (totalSamples_ != 0 && frames > totalSamples_)) {
        damaged_ = true;
        return kAbort;
    }
    if (!roomFor(frames))
        return kAbort;
    if (framesRead_ == 0 && !writeHeader(totalSamples_))
        return kAbort;
    for (uint32_t i = 0; i < frame->header.blocksize; ++i) {
        for (uint32_t c = 0; c < channels_; ++c) {
            const FLAC__int32 v = buffer[c][i];
            bool ok;
            if (bitsPerSample_ == 8)
                ok = image_.putByte(uint8_t(v + 128));
            else if (bitsPerSample_ == 16)
                ok = image_.put16(uint32_t(v));
            else
                ok = image_.put24(uint32_t(v));
            if (!ok)
                return kAbort;
        }
    }
    framesRead_ += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FLACDecoder::error_callback(::FLAC__StreamDecoderErrorStatus)
{
    // Lost sync, a bad header or a frame whose checksum fails: libFLAC goes
    // on with the next frame it finds, and the file is damaged.
    damaged_ = true;
}

bool TesselSample::loadFlac(const std::string& path, bool* damaged, bool* tooLong)
{
    FLACDecoder decoder;
    const bool read = decoder.decodeFile(path) && readWavImageFrom(*this, decoder.image(), path);
    if (damaged)
        *damaged = read && decoder.damaged();
    if (tooLong)
        *tooLong = decoder.tooLong();
    return read;
}
