// Song files as other writers lay them out, and as damage to one header
// leaves them, handed to the library as its chunk: every valid zip loads
// with its samples, and a damaged one loads with every sample's audio read
// or is refused and handed back as it came, never loaded without a sample.
#include "library/song_bytes.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"
#include "model/scratch_folder.h"
#include "support/outside_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using OtherWritersZipTest = StartedPluginTest;

// Whether the chunk taken back holds the frames of each sample as handed in.
bool everySampleBack(const std::string& back, const std::vector<std::pair<std::string, std::string>>& entries)
{
    for (const auto& [name, wav] : entries) {
        if (name == "Module.xml")
            continue;
        const std::string audio = zipEntryOf(back, name.c_str());
        if (audio.size() != wav.size() || audio.compare(44, std::string::npos, wav, 44) != 0)
            return false;
    }
    return true;
}

// Records whose zip64 field is followed by another field (UT or NTFS times,
// Unix ids: the order Python's zipfile, Java and Go write), and zip64 songs
// with bytes before them (offsets as they were, or counted from the file's
// start as Python's zipfile counts them; the zip program's `-fz` song after
// a stub), laid out by the script beside the test data and passed by
// Python's zipfile and `unzip -t`: each loads with all its samples. The song's
// largest sample has the last record, so that its size in the zip64 field,
// misread as the next field's length, sends minizip past the archive's end.
TEST_F(OtherWritersZipTest, Zip64FieldsBeforeOtherFieldsAndStubsBeforeZip64SongsLoadWithTheirSamples)
{
    ASSERT_TRUE(outside_tools::have({"python3", "zip", "unzip"}));
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"Module.xml", moduleWithSamples(3)},
        {sampleEntry(0), noiseWav(500)},
        {sampleEntry(1), noiseWav(700)},
        {sampleEntry(2), silentWav8(5u << 20)}};
    const ScratchFolder folder;
    const std::string song = folder.write("song.zip", zipOfEntries(entries));
    const std::string forced = folder.write("forced.zip", zipMadeByZipTool(entries, "-fz"));
    const std::string script = "python3 '" + testData("zip/zip64_layouts.py") + "' '" + song + "' '" +
                               folder.path() + "' '" + forced + "'";
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::vector<std::string> names;
    for (int n = 1; n <= 24; ++n)
        names.push_back((n < 10 ? "fields-0" : "fields-") + std::to_string(n) + ".zip");
    for (int n = 1; n <= 6; ++n)
        names.push_back("prefixed-" + std::to_string(n) + ".zip");
    for (const std::string& name : names) {
        // Bytes before the archive are only warned of (1).
        const int tested = std::system(("unzip -tqq '" + folder.file(name) + "' >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(tested) && WEXITSTATUS(tested) <= 1) << name;
        ASSERT_EQ(host().setChunk(readWholeFile(folder.file(name))), 2) << name;
        EXPECT_TRUE(everySampleBack(host().chunk(), entries)) << name;
    }
}

// Where the named entry's local header (`local`) or directory record begins.
size_t headerOf(const std::string& zip, const std::string& name, bool local)
{
    const std::string signature = local ? std::string("PK\x03\x04", 4) : std::string("PK\x01\x02", 4);
    const size_t nameAt = local ? 30 : 46;
    for (size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1))
        if (zip.compare(at + nameAt, name.size(), name) == 0)
            return at;
    ADD_FAILURE() << name;
    return 0;
}

// One sample's local header damaged so that it disagrees with its record:
// where its stored bytes can still be told apart (a changed checksum, size
// or name), the song loads with that sample's audio read, checked by the
// record's checksum; where they cannot (its signature broken and the
// record's name damaged as well, its extra field's length changed), the
// chunk is refused and handed back byte for byte, never loaded without it.
TEST_F(OtherWritersZipTest, ADamagedLocalHeaderLoadsEverySampleOrRefusesTheChunk)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        {sampleEntry(0), noiseWav(300)}, {sampleEntry(1), noiseWav(400)}, {"Module.xml", moduleWithSamples(2)}};
    const std::string song = zipOfEntries(entries);
    const size_t local = headerOf(song, sampleEntry(1), true);
    const size_t record = headerOf(song, sampleEntry(1), false);
    const struct {
        const char* what;
        std::vector<std::pair<size_t, char>> changes;   // place, bits flipped
        bool loads;
    } mutants[] = {
        {"checksum", {{local + 14, 0x01}}, true},
        {"inflated size", {{local + 22, 0x40}}, true},
        {"stored size", {{local + 19, 0x10}}, true},
        {"name", {{local + 30 + 3, 0x04}}, true},
        {"signature and record's name", {{local + 1, 0x10}, {record + 46 + 12, 0x04}}, false},
        {"extra field's length", {{local + 28, 0x03}}, false},
    };
    for (const auto& mutant : mutants) {
        std::string damaged = song;
        for (const auto& [at, bits] : mutant.changes)
            damaged[at] = static_cast<char>(damaged[at] ^ bits);
        if (mutant.loads) {
            ASSERT_EQ(host().setChunk(damaged), 2) << mutant.what;
            EXPECT_TRUE(everySampleBack(host().chunk(), entries)) << mutant.what;
        } else {
            EXPECT_EQ(host().setChunk(damaged), 0) << mutant.what;
            EXPECT_TRUE(host().chunk() == damaged) << mutant.what;
        }
    }
}

} // namespace
