// Song files whose directory, streams or zip64 fields a load must read right,
// handed to the library as its chunk: no input aborts the host or holds it,
// and entries declared in zip64 fields load and go back whole.
#include "library/hand_in_under_limit.h"
#include "library/song_bytes.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"
#include "model/scratch_folder.h"
#include "support/outside_tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using HostileZipTest = StartedPluginTest;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The WAV with a chunk this program does not keep between its format and its
// audio: a sample read from it is written back without it, one carried over
// unread keeps it.
std::string withJunkChunk(const std::string& wav)
{
    std::string junk = wav.substr(0, 36) + "JUNK" + std::string("\x08\0\0\0", 4) + std::string(8, '\0') + wav.substr(36);
    const uint32_t riffSize = static_cast<uint32_t>(junk.size() - 8);
    for (int i = 0; i < 4; ++i)
        junk[4 + static_cast<size_t>(i)] = static_cast<char>(riffSize >> (8 * i));
    return junk;
}

// Three million directory records (a 138 MB chunk) naming one stream,
// handed in with 250 MiB of address space to spare in a host process of its
// own: the records are weighed before they are walked, and the chunk is
// refused; the host is not aborted, and the chunk taken back is the refused
// one, byte for byte, as the session handed it in.
TEST(HostileZipLimitTest, MillionsOfRecordsUnderALimitAreRefusedNotThrown)
{
#ifdef QB_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit leaves";
#endif
    const ScratchFolder folder;
    const std::string records = folder.write("records.zip", zipWithNamelessRecords(3000000, noiseWav(1000)));
    const HandedBack handed = handInAndTakeBack(folder, records, 250);
    EXPECT_EQ(handed.answer, 0);
    EXPECT_TRUE(handed.chunk == readWholeFile(records));
}

// Records that all name one stream which fails its checksum only once
// inflated whole, and a document that names a readable stream a thousand
// times over: each stream is inflated once, and each name resolved once, so
// that the chunk is answered in a time of one reading (well under a second
// here; before, every record and every naming inflated the whole stream
// again, minutes in all). The bound is far above that, for loaded machines
// and sanitizers.
TEST_F(HostileZipTest, AStreamIsInflatedOnceHoweverOftenItIsNamed)
{
    const std::string failing = zipWithSharedWavStream(1000, 64, true);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host().setChunk(failing), 2);
    EXPECT_LT(secondsSince(start), 20.0);
    // The sample's entry travels on as it came.
    EXPECT_TRUE(zipStoredEntryOf(host().chunk(), sampleEntry(0).c_str()) ==
                zipStoredEntryOf(failing, sampleEntry(0).c_str()));

    const std::string named = zipWithSharedWavStream(1000, 64, false, 1000);
    start = std::chrono::steady_clock::now();
    const VstIntPtr answer = host().setChunk(named);
    EXPECT_TRUE(answer == 2 || answer == 0) << answer;
    EXPECT_LT(secondsSince(start), 20.0);
}

// A song zipped by the zip program with zip64 records forced (`zip -fz`: its
// sizes 0xFFFFFFFF in the headers, the true ones in zip64 fields), and one
// whose sample entries alone keep their sizes and offsets in zip64 fields
// (which `unzip -t` passes): each loads with every sample, and the chunk
// taken back holds their audio.
TEST_F(HostileZipTest, EntriesDeclaredInZip64FieldsLoadAndGoBackWhole)
{
    ASSERT_TRUE(outside_tools::have({"zip", "unzip"}));
    const std::string wav = noiseWav(3000);
    const ScratchFolder folder;
    const std::string forced = zipMadeByZipTool(samplesAndDocument(2, wav), "-fz");
    ASSERT_FALSE(forced.empty());
    const std::string fields = zipWithZip64Samples(2, wav);
    const std::string path = folder.write("fields.zip", fields);
    ASSERT_EQ(std::system(("unzip -tqq '" + path + "' >/dev/null 2>&1").c_str()), 0);
    for (const std::string* song : {&forced, &fields}) {
        ASSERT_EQ(host().setChunk(*song), 2);
        const std::string back = host().chunk();
        for (int slot = 0; slot < 2; ++slot) {
            const std::string audio = zipEntryOf(back, sampleEntry(slot).c_str());
            EXPECT_TRUE(audio.size() == wav.size() && audio.substr(44) == wav.substr(44)) << slot;
        }
    }
}

// Entries declared in zip64 fields are read by them, their checksums tested,
// not carried over unread (which would also give the chunk taken back their
// bytes): songs zipped by `zip -fz` and with sizes and offsets in zip64
// fields load their samples, which come back as this program writes them;
// a `zip -fz` sample whose checksum is wrong is not loaded but travels on as
// it came, beside the other, read.
TEST_F(HostileZipTest, EntriesDeclaredInZip64FieldsAreReadAndTheirChecksumsTested)
{
    ASSERT_TRUE(outside_tools::have({"zip"}));
    const std::string wav = noiseWav(3000);
    const std::string junk = withJunkChunk(wav);
    const std::string forced = zipMadeByZipTool(samplesAndDocument(2, junk), "-fz");
    ASSERT_FALSE(forced.empty());
    const std::string fields = zipWithZip64Samples(2, junk);
    const std::string* const read[] = {&forced, &fields};
    for (const std::string* song : read) {
        ASSERT_EQ(host().setChunk(*song), 2);
        const std::string back = host().chunk();
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_TRUE(zipEntryOf(back, sampleEntry(slot).c_str()) == wav) << (song == &forced) << slot;
    }
    ASSERT_EQ(host().setChunk(zipWithWrongChecksum(forced, sampleEntry(1).c_str())), 2);
    const std::string back = host().chunk();
    EXPECT_TRUE(zipEntryOf(back, sampleEntry(0).c_str()) == wav);
    EXPECT_TRUE(zipEntryOf(back, sampleEntry(1).c_str()) == junk);
}

} // namespace
