/*
 * Tests that a song's sample audio is written as WAV entries of a zip beside the song's XML, and
 * read back from that zip. The first test stores audio for slots 0 and 12 and checks the XML text,
 * the zip's entries and the audio read back. It also checks that a missing zip leaves the samples
 * without audio. The second test swaps in a 24-bit stereo WAV made by sox and checks that its
 * frames are read.
 */
#include "model/file_test_support.h"
#include "model/markup/document_test_support.h"
#include "model/scratch_folder.h"
#include "model/zip/zip_helpers.h"
#include "sample_audio_support.h"

TEST_F(DocumentTest, SampleAudioTravelsAsWavEntriesOfTheZip)
{
    ScratchFolder folder;
    const std::string zip = folder.file("song.zip");
    auto song = makeSong();
    giveAudio(song->samples[0]);
    giveAudio(song->samples[12]);
    song->samples[12].setName("twelve");

    // Without the store flag the zip is not touched.
    const std::string withoutAudio = writeSong(*song);
    // Writing without a zip path must not create the zip file.
    EXPECT_FALSE(fileExists(zip.c_str()));

    // The store flag puts the audio into the zip, yet the XML text must match the write without
    // audio, so the audio lives only in the zip.
    const std::string text = writtenText([&](FILE* f) { song->writeXml(f, zip, true); });
    EXPECT_EQ(text, withoutAudio);
    ZipEntryList entries;
    ASSERT_TRUE(zipListEntries(zip.c_str(), entries));
    ASSERT_EQ(entries.count(), 2);
    // Entries follow slot order: slot 0 first, then slot 12.
    EXPECT_EQ(entries.indexOf("SAMPLE 000.WAV"), 0);
    EXPECT_EQ(entries.indexOf("Sample 012.wav"), 1);
    // Neither the write nor the read may leave the temporary "~qrblsmp.tmp" beside the zip.
    EXPECT_FALSE(fileExists(folder.file("~qrblsmp.tmp").c_str()));

    auto read = makeSong();
    // The expected result matches the one for a missing zip below, so reading without audio is not
    // treated as a failure.
    ASSERT_EQ(readSong(*read, text, zip), 2);
    EXPECT_FALSE(fileExists(folder.file("~qrblsmp.tmp").c_str()));
    for (int slot : {0, 12}) {
        const TesselSample& s = read->samples[static_cast<size_t>(slot)];
        ASSERT_NE(s.audio.channel(0), nullptr) << slot;
        EXPECT_GE(s.length, 4);
        // Frames 1 and 3 must come back as exactly the values giveAudio stored, as floats.
        EXPECT_EQ(s.audio.buffers[0][1], 1000.0f);
        EXPECT_EQ(s.audio.buffers[0][3], 32767.0f);
        EXPECT_EQ(s.speed, 22050);
        EXPECT_EQ(s.filename, "");   // not the temporary file's name
    }
    EXPECT_EQ(read->samples[12].nameText().substr(0, 6), "twelve");

    // A missing entry leaves the sample without audio.
    auto noAudio = makeSong();
    // The text refers to entries that do not exist, because this zip does not exist.
    ASSERT_EQ(readSong(*noAudio, text, folder.file("missing.zip")), 2);
    EXPECT_EQ(noAudio->samples[0].audio.channel(0), nullptr);
    // The speed comes from the XML, so it survives without the audio.
    EXPECT_EQ(noAudio->samples[0].speed, 22050);
}

// A module whose sample entry another program wrote as an extensible WAV
// (sox: 24-bit stereo) plays that audio, not silence.
TEST_F(DocumentTest, AnExtensibleWavEntryReadsItsAudio)
{
    ScratchFolder folder;
    auto song = makeSong();
    giveAudio(song->samples[0]);
    // The XML is written against another zip, so the sox file below is the only audio the read can
    // find.
    const std::string text = writtenText([&](FILE* f) { song->writeXml(f, folder.file("first.zip"), true); });

    const std::string wav = folder.file("stereo24.wav");
    // sox makes 0.01 s of a 440 Hz sine at 44100 Hz, with two channels of 24 bits, which is 441
    // frames.
    ASSERT_TRUE(testfiles::run("sox -R -n -r 44100 -c 2 -b 24 '" + wav + "' synth 0.01 sine 440 gain -1"))
        << "scripts/install-packages.sh installs sox";
    const std::string zip = folder.file("song.zip");
    // Stored under slot 0's entry name, so the read takes it as sample 0's audio.
    ASSERT_TRUE(zipAddFile(wav.c_str(), zip.c_str(), "Sample 000.wav"));
    TesselSample expected;
    // The same file read directly serves as the reference for the frames.
    ASSERT_TRUE(expected.readWavFile(wav, nullptr));

    auto read = makeSong();
    ASSERT_EQ(readSong(*read, text, zip), 2);
    const TesselSample& s = read->samples[0];
    ASSERT_EQ(s.audio.channels, 2);
    EXPECT_EQ(s.bits, 24);
    EXPECT_EQ(s.fileRate, 44100);
    // The entry's own frames: the file read alone gains a trailing silent one.
    EXPECT_EQ(s.length + 1, expected.length);
    // Channel 1 from the zip must equal the reference's first s.length frames of channel 1.
    EXPECT_EQ(framesOf(s, 1), framesOf(expected, 1, s.length));
    const std::vector<float> left = framesOf(s, 0);
    // A peak above 1,000,000 shows the values are on the 24-bit scale, up to 8388607, and are not
    // silence or 16-bit values.
    EXPECT_GT(*std::max_element(left.begin(), left.end()), 1000000.0f);
}
