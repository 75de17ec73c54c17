#include "model/audio_files/ogg_decoder.h"

#include "model/audio_files/wav_reader.h"
#include "model/audio_files/wav_values.h"
#include "model/sample/sample.h"
#include "model/zip/zip_helpers.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr int kFramesPerRequest = 1024;
// A Vorbis packet yields at most 4096 frames and takes at least two bytes of
// the file with its lacing; a larger claim would only allocate memory that no
// audio backs.
constexpr uint64_t kMaxFramesPerFileByte = 4096;

// Owns the open stream so that every path clears it (which closes the file).
class OpenVorbisFile {
public:
    explicit OpenVorbisFile(FILE* file)
    {
        // On failure vorbisfile leaves the file to us.
        opened_ = ov_open(file, &vf_, nullptr, 0) == 0;
        if (!opened_)
            std::fclose(file);
    }
    ~OpenVorbisFile()
    {
        if (opened_)
            ov_clear(&vf_);
    }
    OpenVorbisFile(const OpenVorbisFile&) = delete;
    OpenVorbisFile& operator=(const OpenVorbisFile&) = delete;

    bool opened() const { return opened_; }
    OggVorbis_File* get() { return &vf_; }

private:
    OggVorbis_File vf_{};
    bool opened_ = false;
};

} // namespace

bool VorbisDecoder::decodeFile(const std::string& path)
{
    image_.free();
    damaged_ = false;
    tooLong_ = false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const uint64_t fileBytes = fileSize(path.c_str());
    OpenVorbisFile stream(file);
    if (!stream.opened())
        return false;
    OggVorbis_File* vf = stream.get();

    const ogg_int64_t frames = ov_pcm_total(vf, -1);
    const vorbis_info* info = ov_info(vf, -1);
    if (frames < 0 || uint64_t(frames) / kMaxFramesPerFileByte > fileBytes || !info || info->channels < 1
        || info->channels > 2 || info->rate <= 0)
        return false;
    tooLong_ = uint64_t(frames) > kMaxFileFrames;
    if (tooLong_)
        return false;
    const int channels = info->channels;
    const long rate = info->rate;
    const uint64_t dataBytes = uint64_t(frames) * uint64_t(channels) * 4;
    if (dataBytes + kWavHeaderSize > std::numeric_limits<uint32_t>::max()
        || uint64_t(rate) > std::numeric_limits<uint32_t>::max()
        || !image_.allocate(uint32_t(dataBytes + kWavHeaderSize)))
        return false;

    const WavHeader header = makeWavHeader({kWavFormatFloat, uint16_t(channels), uint32_t(rate), 32,
                                            uint32_t(dataBytes)});
    if (!image_.write(header.data(), 1, header.size())) {
        std::printf("ERROR: write error\n");
        image_.position = image_.data;
        return true;
    }

    float** pcm = nullptr;
    int section = 0;
    uint64_t written = 0;
    for (;;) {
        const long got = ov_read_float(vf, &pcm, kFramesPerRequest, &section);
        if (got == OV_HOLE) {
            damaged_ = true;   // pages are missing: the audio after the gap is read on
            continue;
        }
        if (got <= 0) {
            damaged_ = damaged_ || got < 0;
            break;
        }
        // A chained stream may change its channel count from one link to the
        // next; missing channels are written as silence. Frames beyond the
        // total the stream announced have no room.
        const vorbis_info* linkInfo = ov_info(vf, -1);
        const int linkChannels = linkInfo ? linkInfo->channels : 0;
        const uint64_t room = uint64_t(frames) - written;
        const uint64_t take = std::min<uint64_t>(uint64_t(got), room);
        for (uint64_t i = 0; i < take; ++i) {
            for (int c = 0; c < channels; ++c) {
                const float value = c < linkChannels ? pcm[c][i] : 0.0f;
                image_.put32(std::bit_cast<uint32_t>(value));
            }
        }
        written += take;
        if (take < uint64_t(got)) {
            damaged_ = true;
            break;
        }
    }
    // A stream cut short ends without its last page; one with unreadable
    // pages in it skipped frames that its positions still count.
    if (!vf->os.e_o_s || written < uint64_t(frames) || ov_pcm_tell(vf) != ogg_int64_t(written))
        damaged_ = true;
    if (damaged_) {
        // As long as what was read, not padded to the stream's claim.
        const WavHeader cut = makeWavHeader({kWavFormatFloat, uint16_t(channels), uint32_t(rate), 32,
                                             uint32_t(written * uint64_t(channels) * 4)});
        std::memcpy(image_.data, cut.data(), cut.size());
        image_.end = image_.position;
    }
    image_.position = image_.data;
    return true;
}

bool TesselSample::loadOgg(const std::string& path, bool* damaged, bool* tooLong)
{
    VorbisDecoder decoder;
    const bool read = decoder.decodeFile(path) && readWavImageFrom(*this, decoder.image(), path);
    if (damaged)
        *damaged = read && decoder.damaged();
    if (tooLong)
        *tooLong = decoder.tooLong();
    return read;
}
