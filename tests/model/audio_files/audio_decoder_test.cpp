/*
 * Checks the FLAC and Ogg Vorbis decoders, which turn a file into an in-memory WAV image: a
 * header, then the samples. It also checks the TesselSample loads built on these decoders. Each
 * test first asserts that the outside tools it runs are present and builds its input in a fresh
 * folder. It then compares the image with what flac, oggdec or libvorbisfile give for the same
 * file. The helpers build the expected header, read libvorbisfile's floats, and rewrite an Ogg
 * page's end position under a matching checksum. The tests cover exact decoding, refused files,
 * cut or damaged streams, and a FLAC stream whose header leaves its length unset.
 */
#include "model/audio_files/flac_decoder.h"
#include "model/audio_files/ogg_decoder.h"
#include "model/audio_files/wav_values.h"
#include "model/sample/sample.h"

#include "model/file_test_support.h"

#include "support/outside_tools.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

using namespace testfiles;

namespace {

Bytes imageBytes(TesselMemoryFile& image)
{
    // Copies the image from data up to end, header included, so the tests can index it as bytes.
    return Bytes(image.data, image.end);
}

Bytes header(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes)
{
    // The header an image is expected to start with. The tests treat it as 44 bytes, the offset
    // where samples begin.
    const WavHeader h = makeWavHeader({format, channels, rate, bits, dataBytes});
    return Bytes(h.begin(), h.end());
}

// The stream as libvorbisfile's own float decoder delivers it, interleaved.
std::vector<float> vorbisReference(const std::string& path, int& channels)
{
    // Left empty, with channels untouched, when the file cannot be opened or is not Vorbis.
    std::vector<float> values;
    FILE* f = std::fopen(path.c_str(), "rb");
    OggVorbis_File vf;
    if (!f || ov_open(f, &vf, nullptr, 0) != 0)
        return values;
    channels = ov_info(&vf, -1)->channels;
    float** pcm;
    int section;
    long n;
    // A gap in a damaged stream is stepped over, as vorbisfile allows.
    while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0 || n == OV_HOLE)
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                values.push_back(pcm[c][i]);
    ov_clear(&vf);
    return values;
}

uint32_t oggCrc(const uint8_t* p, size_t n)
{
    // The Ogg page checksum as the code computes it: MSB first, starting from zero, with no final
    // inversion. Each byte enters the top 8 bits and then takes eight shift-and-reduce steps.
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Makes the last page of an Ogg file claim another end position, with a
// valid checksum so that the claim is believed.
void claimOggEnd(Bytes& file, uint64_t granule)
{
    // Scans back from the last possible start for the capture pattern, which finds the last page.
    // The file must hold at least one page.
    size_t at = file.size() - 4;
    while (at > 0 && !std::equal(file.begin() + long(at), file.begin() + long(at) + 4, "OggS"))
        --at;
    // The page is 27 header bytes, plus one lacing byte per segment, plus the sum of those lacing
    // values.
    const size_t segments = file[at + 26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i)
        length += file[at + 27 + i];
    // The granule position is the eight little-endian bytes from offset 6 of the page.
    for (int i = 0; i < 8; ++i)
        file[at + 6 + size_t(i)] = uint8_t(granule >> (8 * i));
    // The checksum field is zeroed before the page is summed, because the stored value is computed
    // over a zero field.
    std::fill_n(file.begin() + long(at) + 22, 4, 0);
    const uint32_t crc = oggCrc(&file[at], length);
    for (int i = 0; i < 4; ++i)
        file[at + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
}

} // namespace

TEST(AudioDecoders, RefuseFrameCountsThatTheFileCannotBack)
{
    // The three tools make one source: 0.1 s of mono 16-bit noise at 8000 Hz, which is 800 frames.
    ASSERT_TRUE(outside_tools::have({"sox", "flac", "oggenc"}));
    const std::string folder = freshFolder();
    ASSERT_TRUE(makeNoiseWav(folder + "/in.wav", 1, 16, 8000, 0.1));
    ASSERT_TRUE(run("flac -s -f '" + folder + "/in.wav' -o '" + folder + "/in.flac'"));
    ASSERT_TRUE(run("oggenc -Q '" + folder + "/in.wav' -o '" + folder + "/in.ogg'"));

    // STREAMINFO's 36-bit total sample count ends at byte 25: claim 100 million
    // frames (200 MB of image) for a file of a few kilobytes.
    Bytes flac = readFile(folder + "/in.flac");
    ASSERT_TRUE(std::equal(flac.begin(), flac.begin() + 4, "fLaC"));
    const uint64_t claim = 100000000;
    // The high nibble of byte 21 belongs to the bits-per-sample field and is kept. The low nibble
    // takes bits 32 to 35 of the count, which are 0 for 100 million. Bytes 22 to 25 take the rest,
    // most significant first.
    flac[21] = uint8_t((flac[21] & 0xF0) | (claim >> 32));
    for (int i = 0; i < 4; ++i)
        flac[22 + size_t(i)] = uint8_t(claim >> (24 - 8 * i));
    writeFile(folder + "/claim.flac", flac);
    FLACDecoder flacDecoder;
    EXPECT_FALSE(flacDecoder.decodeFile(folder + "/claim.flac"));
    EXPECT_EQ(flacDecoder.image().data, nullptr);

    // A last Ogg page that claims far more frames than came before it never
    // gets an image of that size.
    Bytes ogg = readFile(folder + "/in.ogg");
    claimOggEnd(ogg, 800);
    writeFile(folder + "/short.ogg", ogg);
    VorbisDecoder shortDecoder;
    // 800 is the true frame count, and the image holds it as 4-byte floats for one channel: 800 ×
    // 4 + 44 = 3244 bytes.
    ASSERT_TRUE(shortDecoder.decodeFile(folder + "/short.ogg"));   // a smaller claim is believed
    EXPECT_EQ(shortDecoder.image().size, 800u * 4 + 44);
    // The same last page is rewritten again, now with the huge count. The decoder may refuse the
    // file, but it must not build an image anywhere near that size.
    claimOggEnd(ogg, claim);
    writeFile(folder + "/claim.ogg", ogg);
    VorbisDecoder oggDecoder;
    if (oggDecoder.decodeFile(folder + "/claim.ogg")) {
        EXPECT_LT(oggDecoder.image().size, 1000000u);
    }
}

class FlacDecoding : public ::testing::TestWithParam<std::pair<int, int>> {};

// Our image must carry exactly the samples that the reference decoder writes.
TEST_P(FlacDecoding, MatchesTheReferenceDecoderExactly)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac"}));
    const auto [channels, bits] = GetParam();
    const std::string folder = freshFolder();
    // 0.3 s at 22050 Hz is 6615 frames, the length asserted below.
    ASSERT_TRUE(makeNoiseWav(folder + "/in.wav", channels, bits, 22050, 0.3));
    ASSERT_TRUE(run("flac -s -f '" + folder + "/in.wav' -o '" + folder + "/in.flac'"));
    ASSERT_TRUE(run("flac -s -d -f '" + folder + "/in.flac' -o '" + folder + "/ref.wav'"));

    FLACDecoder decoder;
    ASSERT_TRUE(decoder.decodeFile(folder + "/in.flac"));
    const Bytes image = imageBytes(decoder.image());
    // A fresh image is positioned at its start, ready to be read.
    EXPECT_EQ(decoder.image().position, decoder.image().data);
    const Bytes reference = riffChunk(readFile(folder + "/ref.wav"), "data");
    ASSERT_EQ(reference.size(), 6615u * channels * (bits / 8));
    const Bytes expectedHeader = header(kWavFormatPcm, uint16_t(channels), 22050, uint16_t(bits),
                                        uint32_t(reference.size()));
    ASSERT_EQ(image.size(), reference.size() + 44);
    EXPECT_TRUE(std::equal(expectedHeader.begin(), expectedHeader.end(), image.begin()));
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), image.begin() + 44));
}

INSTANTIATE_TEST_SUITE_P(Layouts, FlacDecoding,
                         ::testing::Values(std::pair{1, 8}, std::pair{2, 8}, std::pair{1, 16},
                                           std::pair{2, 16}, std::pair{1, 24}, std::pair{2, 24}));

TEST(FlacDecoder, RefusesWhatAWavSampleCannotHold)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac"}));
    const std::string folder = freshFolder();
    // Six channels of 16-bit noise written directly as FLAC by sox.
    ASSERT_TRUE(run("sox -R -n -r 8000 -c 6 -b 16 '" + folder + "/six.flac' synth 0.05 whitenoise"));
    // 32-bit: a width the image has no layout for.
    writeFile(folder + "/raw32.raw", Bytes(2000, 0x07));
    ASSERT_TRUE(run("flac -s -f --force-raw-format --endian=little --sign=signed --channels=1 --bps=32 "
                    "--sample-rate=8000 '" + folder + "/raw32.raw' -o '" + folder + "/wide.flac'"));
    writeFile(folder + "/garbage.flac", Bytes(5000, 0x5A));
    writeFile(folder + "/empty.flac", {});

    // Each file, including one never written, is refused and leaves no image.
    for (const char* name : {"/six.flac", "/wide.flac", "/garbage.flac", "/empty.flac", "/missing.flac"}) {
        FLACDecoder decoder;
        EXPECT_FALSE(decoder.decodeFile(folder + name)) << name;
        EXPECT_EQ(decoder.image().data, nullptr) << name;
    }
}

// A FLAC file cut short (a download that broke off) or damaged in its
// middle: nothing is printed on the host's output, the file is called
// damaged, and the sample holds exactly the frames that were read, as the
// reference decoder gives them, not the length the header claims.
TEST(FlacDecoder, ACutOrDamagedStreamGivesTheFramesReadAndSaysSo)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac"}));
    const std::string folder = freshFolder();
    // 2 s of stereo 16-bit noise: 44100 frames of 4 bytes each.
    ASSERT_TRUE(makeNoiseWav(folder + "/in.wav", 2, 16, 22050, 2.0));
    ASSERT_TRUE(run("flac -s -f '" + folder + "/in.wav' -o '" + folder + "/in.flac'"));
    const Bytes reference = riffChunk(readFile(folder + "/in.wav"), "data");
    Bytes file = readFile(folder + "/in.flac");
    // One copy keeps only the first half of the file. The other flips every 97th byte from two
    // thirds of the way in.
    writeFile(folder + "/half.flac", Bytes(file.begin(), file.begin() + long(file.size() / 2)));
    for (size_t i = file.size() * 2 / 3; i < file.size(); i += 97)
        file[i] ^= 0x55;
    writeFile(folder + "/damaged.flac", file);

    for (const char* name : {"/half.flac", "/damaged.flac"}) {
        // Output is captured so that any print by the decoder fails the test.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        FLACDecoder decoder;
        const bool decoded = decoder.decodeFile(folder + name);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        ASSERT_TRUE(decoded) << name;
        EXPECT_TRUE(decoder.damaged()) << name;
        const uint64_t frames = decoder.framesRead();
        // At least a quarter (11025 frames) and less than all 44100 frames must come through.
        EXPECT_GT(frames, 22050u * 2 / 4) << name;
        EXPECT_LT(frames, 22050u * 2) << name;
        const Bytes image = imageBytes(decoder.image());
        ASSERT_EQ(image.size(), 44 + frames * 4) << name;
        EXPECT_EQ(Bytes(image.begin(), image.begin() + 44), header(1, 2, 22050, 16, uint32_t(frames * 4))) << name;
        // FLAC is lossless, so the frames read must be a leading run of the source WAV's own
        // samples.
        EXPECT_TRUE(std::equal(image.begin() + 44, image.end(), reference.begin())) << name;

        TesselSample s;
        testing::internal::CaptureStdout();
        // The load reports the file as damaged but keeps the frames read. The sample is one frame
        // longer than the frames read, as the sample tests below also expect.
        EXPECT_EQ(s.loadFile(folder + name), kFileDamaged) << name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
        EXPECT_EQ(s.length, int(frames) + 1) << name;
    }

    FLACDecoder whole;
    ASSERT_TRUE(whole.decodeFile(folder + "/in.flac"));
    EXPECT_FALSE(whole.damaged());
    EXPECT_EQ(whole.framesRead(), 22050u * 2);
    TesselSample s;
    EXPECT_EQ(s.loadFile(folder + "/in.flac"), kFileLoaded);
}

// A FLAC file written by the encoder into a pipe, which cannot go back to
// note the stream's length (STREAMINFO counts 0 frames): it loads whole, as
// the reference decoder reads it, and a long silence after the noise (many
// frames from few bytes) makes its image grow several times on the way.
TEST(FlacDecoder, AStreamOfUnknownLengthIsReadToItsEnd)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac"}));
    const std::string folder = freshFolder();
    const std::string piped = folder + "/piped.flac";
    // flac writes to its standard output, which is a pipe, so the header's sample count stays
    // unset. The input is 0.5 s of noise padded with 6 s of silence: 6.5 s × 22050 = 143325
    // frames.
    ASSERT_TRUE(run("(sox -R -n -r 22050 -c 2 -b 16 -e signed -t raw - synth 0.5 whitenoise pad 0 6 | "
                    "flac -s --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 "
                    "--sample-rate=22050 -c - > '" + piped + "')"));
    ASSERT_TRUE(run("flac -s -d -f '" + piped + "' -o '" + folder + "/ref.wav'"));
    const Bytes reference = riffChunk(readFile(folder + "/ref.wav"), "data");
    const uint64_t frames = reference.size() / 4;
    ASSERT_EQ(frames, 22050u * 13 / 2);
    const Bytes file = readFile(piped);
    ASSERT_GT(file.size(), 26u);
    // The low nibble of byte 21 and bytes 22 to 25 form the 36-bit total, and all of it is zero.
    EXPECT_EQ(file[21] & 0x0F, 0);
    EXPECT_TRUE(std::all_of(file.begin() + 22, file.begin() + 26, [](uint8_t b) { return b == 0; }));

    FLACDecoder decoder;
    ASSERT_TRUE(decoder.decodeFile(piped));
    EXPECT_FALSE(decoder.damaged());
    ASSERT_EQ(decoder.framesRead(), frames);
    const Bytes image = imageBytes(decoder.image());
    ASSERT_EQ(image.size(), 44 + frames * 4);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 44), header(1, 2, 22050, 16, uint32_t(frames * 4)));
    EXPECT_TRUE(std::equal(image.begin() + 44, image.end(), reference.begin()));

    TesselSample s;
    ASSERT_EQ(s.loadFile(piped), kFileLoaded);
    EXPECT_EQ(s.length, int(frames) + 1);
    EXPECT_EQ(s.channels, 2);
    const size_t last = size_t(frames) - 1;
    // Frame 2 starts at byte 8, so channel 1's little-endian 16-bit value is in bytes 10 and 11.
    // The sample holds it unscaled.
    EXPECT_EQ(s.audio.buffers[1][2], float(int16_t(reference[10] | reference[11] << 8)));
    EXPECT_EQ(s.audio.buffers[0][last], float(int16_t(reference[4 * last] | reference[4 * last + 1] << 8)));
}

// The same for an Ogg Vorbis file: cut short, its last pages are missing;
// damaged in its middle, pages are skipped. Either way the load says the
// file is damaged and the sample holds the frames that were read, no more
// (not silence padded to the stream's claim); the whole file is not damaged.
TEST(OggDecoder, ACutOrDamagedStreamGivesTheFramesReadAndSaysSo)
{
    ASSERT_TRUE(outside_tools::have({"sox", "oggenc"}));
    const std::string folder = freshFolder();
    // 10 s of stereo noise, so a damaged copy still leaves many pages.
    ASSERT_TRUE(makeNoiseWav(folder + "/in.wav", 2, 16, 22050, 10.0));
    ASSERT_TRUE(run("oggenc -Q '" + folder + "/in.wav' -o '" + folder + "/in.ogg'"));
    int channels = 0;
    // Interleaved floats over two channels give the frame count.
    const size_t whole = vorbisReference(folder + "/in.ogg", channels).size() / 2;
    ASSERT_EQ(channels, 2);
    Bytes file = readFile(folder + "/in.ogg");
    writeFile(folder + "/half.ogg", Bytes(file.begin(), file.begin() + long(file.size() / 2)));
    // XORs 300 bytes a third of the way in, damaging pages in the middle.
    for (size_t i = file.size() / 3; i < file.size() / 3 + 300; ++i)
        file[i] ^= 0x55;
    writeFile(folder + "/damaged.ogg", file);

    for (const char* name : {"/half.ogg", "/damaged.ogg"}) {
        VorbisDecoder decoder;
        ASSERT_TRUE(decoder.decodeFile(folder + name)) << name;
        EXPECT_TRUE(decoder.damaged()) << name;
        const Bytes image = imageBytes(decoder.image());
        ASSERT_GT(image.size(), 44u) << name;
        // Two channels of 4-byte floats make 8 bytes per frame.
        const size_t frames = (image.size() - 44) / 8;
        EXPECT_GT(frames, whole / 8) << name;
        EXPECT_LT(frames, whole) << name;
        EXPECT_EQ(Bytes(image.begin(), image.begin() + 44), header(kWavFormatFloat, 2, 22050, 32, uint32_t(frames * 8)))
            << name;
        // The frames are those the reference decoder gives for that file.
        const std::vector<float> reference = vorbisReference(folder + name, channels);
        ASSERT_GE(reference.size(), frames * 2) << name;
        for (size_t i = 0; i < frames * 2; ++i)
            ASSERT_EQ(std::bit_cast<float>(uint32_t(image[44 + 4 * i] | image[45 + 4 * i] << 8 | image[46 + 4 * i] << 16 |
                                                    uint32_t(image[47 + 4 * i]) << 24)),
                      reference[i])
                << name << " " << i;

        TesselSample s;
        EXPECT_EQ(s.loadFile(folder + name), kFileDamaged) << name;
        EXPECT_EQ(s.length, int(frames) + 1) << name;
    }

    VorbisDecoder decoder;
    ASSERT_TRUE(decoder.decodeFile(folder + "/in.ogg"));
    EXPECT_FALSE(decoder.damaged());
    // The undamaged file's image is exactly the header plus every frame.
    EXPECT_EQ(decoder.image().end - decoder.image().data, long(44 + whole * 8));
    TesselSample s;
    EXPECT_EQ(s.loadFile(folder + "/in.ogg"), kFileLoaded);
}

class OggDecoding : public ::testing::TestWithParam<int> {};

TEST_P(OggDecoding, HoldsTheReferenceFloatsInAFloatImage)
{
    ASSERT_TRUE(outside_tools::have({"sox", "oggenc", "oggdec"}));
    const int channels = GetParam();
    const std::string folder = freshFolder();
    ASSERT_TRUE(makeNoiseWav(folder + "/in.wav", channels, 16, 22050, 0.3));
    ASSERT_TRUE(run("oggenc -Q '" + folder + "/in.wav' -o '" + folder + "/in.ogg'"));
    ASSERT_TRUE(run("oggdec -Q '" + folder + "/in.ogg' -o '" + folder + "/ref16.wav'"));

    VorbisDecoder decoder;
    ASSERT_TRUE(decoder.decodeFile(folder + "/in.ogg"));
    const Bytes image = imageBytes(decoder.image());
    int refChannels = 0;
    const std::vector<float> reference = vorbisReference(folder + "/in.ogg", refChannels);
    ASSERT_EQ(refChannels, channels);
    ASSERT_EQ(reference.size(), 6615u * channels);
    const Bytes expectedHeader = header(kWavFormatFloat, uint16_t(channels), 22050, 32,
                                        uint32_t(reference.size() * 4));
    ASSERT_EQ(image.size(), reference.size() * 4 + 44);
    EXPECT_TRUE(std::equal(expectedHeader.begin(), expectedHeader.end(), image.begin()));

    // The reference tool only writes 16-bit data: agree within its rounding.
    const Bytes ref16 = riffChunk(readFile(folder + "/ref16.wav"), "data");
    ASSERT_EQ(ref16.size(), reference.size() * 2);
    for (size_t i = 0; i < reference.size(); ++i) {
        float value;
        std::memcpy(&value, &image[44 + 4 * i], 4);
        ASSERT_EQ(value, reference[i]) << i;
        const float tool = float(int16_t(ref16[2 * i] | ref16[2 * i + 1] << 8)) / 32768.0f;
        // Clamps to the 16-bit range and allows half a step plus 1e-6 for rounding. A value of 1.2
        // clamps to 32767/32768, the tool's largest.
        ASSERT_NEAR(std::fmax(-1.0f, std::fmin(value, 32767.0f / 32768.0f)), tool, 0.5f / 32768.0f + 1e-6f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, OggDecoding, ::testing::Values(1, 2));

TEST(OggDecoder, RefusesUnreadableAndWideStreams)
{
    ASSERT_TRUE(outside_tools::have({"sox", "oggenc"}));
    const std::string folder = freshFolder();
    ASSERT_TRUE(makeNoiseWav(folder + "/three.wav", 3, 16, 8000, 0.05));
    ASSERT_TRUE(run("oggenc -Q '" + folder + "/three.wav' -o '" + folder + "/three.ogg'"));
    writeFile(folder + "/garbage.ogg", Bytes(5000, 0x4F));
    writeFile(folder + "/empty.ogg", {});
    // Each of these, including a missing file, is refused with no image.
    for (const char* name : {"/three.ogg", "/garbage.ogg", "/empty.ogg", "/missing.ogg"}) {
        VorbisDecoder decoder;
        EXPECT_FALSE(decoder.decodeFile(folder + name)) << name;
        EXPECT_EQ(decoder.image().data, nullptr) << name;
    }
}

TEST(SampleLoads, FlacIsHeldOnTheIntegerScaleOfItsDepth)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac"}));
    const std::string folder = freshFolder();
    // Each pass rewrites the same file names, relying on flac's -f to overwrite them.
    for (const auto& [channels, bits] : {std::pair{2, 24}, std::pair{1, 8}}) {
        ASSERT_TRUE(makeNoiseWav(folder + "/in.wav", channels, bits, 32000, 0.1));
        ASSERT_TRUE(run("flac -s -f '" + folder + "/in.wav' -o '" + folder + "/in.flac'"));
        ASSERT_TRUE(run("flac -s -d -f '" + folder + "/in.flac' -o '" + folder + "/ref.wav'"));
        const Bytes ref = riffChunk(readFile(folder + "/ref.wav"), "data");
        const int bytes = bits / 8;
        const size_t frames = ref.size() / size_t(bytes * channels);
        ASSERT_EQ(frames, 3200u);

        TesselSample s;
        ASSERT_TRUE(s.loadFlac(folder + "/in.flac"));
        EXPECT_EQ(s.filename, "in.flac");
        EXPECT_EQ(s.bits, bits);
        EXPECT_EQ(s.channels, channels);
        EXPECT_EQ(s.speed, 32000);
        ASSERT_EQ(s.length, int(frames) + 1);
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) {
                const uint8_t* p = &ref[(i * size_t(channels) + size_t(c)) * size_t(bytes)];
                // 8-bit WAV data is unsigned, so 0x80 becomes 0. 24-bit data is sign-extended by
                // shifting left 8 and arithmetically right 8, so FF FF FF becomes −1.
                int32_t expected = bits == 8 ? int32_t(p[0]) - 128 : int32_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8;
                ASSERT_EQ(s.audio.buffers[c][i], float(expected)) << i;
            }
        // The extra frame after the last one read is zero.
        EXPECT_EQ(s.audio.buffers[0][frames], 0.0f);
    }

    TesselSample s;
    ASSERT_TRUE(run("sox -R -n -r 8000 -c 6 -b 16 '" + folder + "/six.flac' synth 0.05 whitenoise"));
    // Six channels and a missing file are refused by loadFlac as they are by the decoder.
    EXPECT_FALSE(s.loadFlac(folder + "/six.flac"));
    EXPECT_FALSE(s.loadFlac(folder + "/missing.flac"));
}

TEST(SampleLoads, OggIsHeldAsFloatDataAtHalfScale)
{
    ASSERT_TRUE(outside_tools::have({"sox", "oggenc"}));
    const std::string folder = freshFolder();
    ASSERT_TRUE(makeNoiseWav(folder + "/in.wav", 2, 16, 44100, 0.2));
    ASSERT_TRUE(run("oggenc -Q '" + folder + "/in.wav' -o '" + folder + "/in.ogg'"));
    int channels = 0;
    const std::vector<float> reference = vorbisReference(folder + "/in.ogg", channels);
    ASSERT_EQ(channels, 2);

    TesselSample s;
    ASSERT_TRUE(s.loadOgg(folder + "/in.ogg"));
    EXPECT_EQ(s.filename, "in.ogg");
    EXPECT_EQ(s.bits, 32);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.speed, 44100);
    const size_t frames = reference.size() / 2;
    ASSERT_EQ(s.length, int(frames) + 1);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_NEAR(s.audio.buffers[c][i], reference[2 * i + size_t(c)] * 0.5f, 1e-6) << i;

    writeFile(folder + "/garbage.ogg", Bytes(300, 1));
    // 300 bytes of 0x01 are not Ogg, so the load fails.
    EXPECT_FALSE(s.loadOgg(folder + "/garbage.ogg"));
}
