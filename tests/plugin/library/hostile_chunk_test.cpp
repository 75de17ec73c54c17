// Damaged and hostile songs handed to the library as its chunk: what a song
// may cost is bounded by what a song can hold, extra fields cost no
// more than their bytes, and damaged samples are named and kept, not lost.
#include "library/song_bytes.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"
#include "support/machine_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using HostileChunkTest = StartedPluginTest;

// A document larger than any song writes is refused before it is inflated,
// and handed back as it came. Real songs whose samples are silence load, although they
// deflate a thousandfold: what an entry may inflate to is bounded by what
// the song can hold, not by how well it deflates.
TEST_F(HostileChunkTest, DocumentsLargerThanAnySongAreRefused)
{
    // A document of 600 MiB in an archive of more than 600 MiB / 32, so that
    // only its size gives it away.
    const std::string document = zipWithRepeatedEntry({}, "Module.xml", "<module>" + sparseText(300), 600);
    ASSERT_GT(document.size(), (600u << 20) / 32);

    const long start = residentPeakKiB(true);
    EXPECT_EQ(host().setChunk(document), 0);
    EXPECT_LT(residentPeakKiB(false) - start, 64L << 10);
    EXPECT_TRUE(host().chunk() == document);   // the host's, as it came

    // Twenty samples of 4 MiB of 8-bit silence each: 80 MiB in under 100 KB.
    const std::string silence = zipOfEntries(samplesAndDocument(20, silentWav8((4u << 20) - 44)));
    ASSERT_LT(silence.size(), 100u << 10);
    EXPECT_EQ(host().setChunk(silence), 2);
    // Real songs of those sizes: samples of noise, which does not deflate.
    const std::string small = zipOfEntries(samplesAndDocument(20, noiseWav(1000)));
    ASSERT_EQ(host().setChunk(small), 2);
    const std::string large = zipOfEntries(samplesAndDocument(20, noiseWav(105000)));
    ASSERT_GT(large.size(), 8u << 20);
    ASSERT_EQ(host().setChunk(large), 2);
    EXPECT_GT(zipEntryOf(host().chunk(), sampleEntry(19).c_str()).size(), 105000u * 4);
}

// Every entry carrying 64 KB extra fields of empty headers, in the directory
// and before its data: the song loads whole, every sample with it. (How long
// it takes, beside the same song without the fields, is measured by
// bench/hostile_chunk_bench.)
TEST_F(HostileChunkTest, EntriesWithLargeExtraFieldsLoadWhole)
{
    const std::string wav = noiseWav(1000);
    const std::string chunk = zipWithExtraFields(samplesAndDocument(20, wav), 65532);
    ASSERT_GT(chunk.size(), 2500000u);
    ASSERT_EQ(host().setChunk(chunk), 2);
    const std::string saved = host().chunk();
    for (int slot = 0; slot < 20; ++slot)
        EXPECT_TRUE(zipEntryOf(saved, sampleEntry(slot).c_str()).substr(44, 4000) == wav.substr(44, 4000)) << slot;
}

// A song with one sample entry that no longer inflates and one that is no WAV
// file: the rest of the song loads, and the two entries travel on exactly as
// they came, through every later chunk, until the slots are replaced.
TEST_F(HostileChunkTest, DamagedSamplesAreKeptAsTheyCame)
{
    auto entries = samplesAndDocument(3, noiseWav(2000));
    entries[2].second = std::string("RIFF\x20\0\0\0WAVEdata that is no WAV file at all", 40);
    const std::string song = zipWithDamagedEntry(zipOfEntries(entries), "Sample 001.wav");
    ASSERT_TRUE(zipEntryOf(song, "Sample 001.wav") != entries[1].second);   // it really is damaged
    const std::string damaged = zipStoredEntryOf(song, "Sample 001.wav");
    const std::string notWav = zipStoredEntryOf(song, "Sample 002.wav");
    ASSERT_FALSE(damaged.empty());
    ASSERT_FALSE(notWav.empty());

    ASSERT_EQ(host().setChunk(song), 2);
    std::string saved = host().chunk();
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(zipStoredEntryOf(saved, "Sample 001.wav") == damaged) << round;
        EXPECT_TRUE(zipStoredEntryOf(saved, "Sample 002.wav") == notWav) << round;
        EXPECT_EQ(zipEntryOf(saved, "Sample 000.wav").size(), noiseWav(2000).size());
        const std::string document = zipEntryOf(saved, "Module.xml");
        EXPECT_NE(document.find("name=\"s1"), std::string::npos);
        EXPECT_NE(document.find("name=\"s2"), std::string::npos);
        // The chunk that carried them loads the same way again.
        ASSERT_EQ(host().setChunk(saved), 2);
        saved = host().chunk();
    }
}

// Sample entries stored by methods this program does not inflate (bzip2,
// LZMA and one of nobody's) travel on byte for byte, with the method, flags,
// sizes and checksum they came with, through every later chunk. Of two
// entries of one name, a damaged first and a readable second, the readable
// one is the sample's audio.
TEST_F(HostileChunkTest, EntriesOfOtherMethodsTravelOnAndTheReadableOfTwoWins)
{
    auto entries = samplesAndDocument(4, noiseWav(2000));
    const std::string second = noiseWav(3000);
    entries.insert(entries.begin() + 4, {sampleEntry(3), second});
    std::string song = zipWithDamagedEntry(zipOfEntries(entries), sampleEntry(3).c_str());
    const uint16_t methods[] = {12, 14, 99};
    for (int slot = 0; slot < 3; ++slot)
        song = zipWithMethod(song, sampleEntry(slot).c_str(), methods[slot]);
    std::string came[3];
    for (int slot = 0; slot < 3; ++slot) {
        came[slot] = zipRawEntryOf(song, sampleEntry(slot).c_str());
        ASSERT_EQ(came[slot][4], static_cast<char>(methods[slot]));
    }

    ASSERT_EQ(host().setChunk(song), 2);
    std::string saved = host().chunk();
    for (int round = 0; round < 2; ++round) {
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_TRUE(zipRawEntryOf(saved, sampleEntry(slot).c_str()) == came[slot]) << round << " " << slot;
        const std::string audio = zipEntryOf(saved, sampleEntry(3).c_str());
        EXPECT_TRUE(audio.size() > 44 && audio.substr(44) == second.substr(44)) << round;
        ASSERT_EQ(host().setChunk(saved), 2);
        saved = host().chunk();
    }
}

// Hostile archives that a load must weigh or keep whole. Records of the
// directory that share one deflate stream each count as the audio they
// give: a few load, every slot whole, but 99 of a WAV of 128 MiB, 50 GB as
// floats, are refused before any is read, and handed back as they came. Sample
// entries that declare 0xFFFFFFFF bytes without a zip64 field (bzip2,
// deflate, stored) travel on byte for byte, declared so in zip64 fields, as
// does the bzip2 sample of an archive with bytes before and after it, through
// every later chunk.
TEST_F(HostileChunkTest, SharedStreamsAreWeighedAndUndeclaredSizesTravelWhole)
{
    if (machineMemoryAvailable() > (48ull << 30))
        GTEST_SKIP() << "this machine could hold 50 GB of samples";
    const std::string song = zipOfEntries(samplesAndDocument(2, noiseWav(3000)));
    ASSERT_EQ(host().setChunk(song), 2);
    const auto kept = zipEntriesOf(host().chunk());
    ASSERT_EQ(kept.size(), 3u);
    {
        const std::string shared = zipWithSharedSampleStream(99, silentWav8((1u << 26) - 7, 2));
        ASSERT_LT(shared.size(), 200u << 10);
        const long start = residentPeakKiB(true);
        EXPECT_EQ(host().setChunk(shared), 0);
        EXPECT_LT(residentPeakKiB(false) - start, 64L << 10);
        EXPECT_TRUE(host().chunk() == shared);   // the host's, as it came
    }
    const std::string wav = noiseWav(2000);
    ASSERT_EQ(host().setChunk(zipWithSharedSampleStream(3, wav)), 2);
    const std::string three = host().chunk();
    for (int slot = 0; slot < 3; ++slot) {
        const std::string audio = zipEntryOf(three, sampleEntry(slot).c_str());
        EXPECT_TRUE(audio.size() == wav.size() && audio.substr(44) == wav.substr(44)) << slot;
    }

    // Slot 0 bzip2, slot 1 deflated, slot 2 stored, each declaring 0xFFFFFFFF
    // bytes; slot 3 a sample as any.
    std::string undeclared = zipOfEntries(samplesAndDocument(4, wav));
    undeclared = zipWithMethod(undeclared, sampleEntry(0).c_str(), 12);
    undeclared = zipWithMethod(undeclared, sampleEntry(2).c_str(), 0);
    // The same song with bytes before it (a program it was appended to) and after it.
    const std::string framed = std::string(1000, 'x') + zipWithMethod(zipOfEntries(samplesAndDocument(4, wav)),
                                                                         sampleEntry(0).c_str(), 12) +
                               std::string(500, 'y');
    std::string came[3];
    for (int slot = 0; slot < 3; ++slot) {
        undeclared = zipWithSizesUnknown(undeclared, sampleEntry(slot).c_str(), false);
        came[slot] = zipStoredEntryOf(undeclared, sampleEntry(slot).c_str());
        ASSERT_NE(came[slot].find("/4294967295/"), std::string::npos) << slot;
    }
    const std::string framedCame = zipStoredEntryOf(framed.substr(1000, framed.size() - 1500), sampleEntry(0).c_str());
    const std::string* const chunks[] = {&undeclared, &framed};
    for (const std::string* chunk : chunks) {
        ASSERT_EQ(host().setChunk(*chunk), 2);
        std::string saved = host().chunk();
        for (int round = 0; round < 2; ++round) {
            ASSERT_FALSE(saved.empty()) << round;
            if (chunk == &framed) {
                EXPECT_TRUE(zipStoredEntryOf(saved, sampleEntry(0).c_str()) == framedCame) << round;
            } else {
                for (int slot = 0; slot < 3; ++slot)
                    EXPECT_TRUE(zipStoredEntryOf(saved, sampleEntry(slot).c_str()) == came[slot]) << round << slot;
            }
            const std::string audio = zipEntryOf(saved, sampleEntry(3).c_str());
            EXPECT_TRUE(audio.size() == wav.size() && audio.substr(44) == wav.substr(44)) << round;
            ASSERT_EQ(host().setChunk(saved), 2) << round;
            saved = host().chunk();
        }
    }
}

} // namespace
