// Song files that keep their entries' places in zip64 fields: a song larger
// than 4 GiB has its later entries there, and its directory's place in a
// zip64 end record.
#include "engine/engine.h"
#include "engine/engine_fixture.h"
#include "engine/mixing/mixer_fixture.h"
#include "model/scratch_folder.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"
#include "support/outside_tools.h"
#include "support/zip_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

using ModuleFileZip64Test = EngineTest;

// `bytes` written from `at` of a new file, which holds a hole before them:
// gibibytes that take no room on the disk.
bool writeSparse(const std::string& path, const std::string& bytes, uint64_t at)
{
    const int descriptor = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (descriptor < 0)
        return false;
    const bool written = pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(at)) ==
                         static_cast<ssize_t>(bytes.size());
    return close(descriptor) == 0 && written;
}

// A song saved by the engine, its entries laid out again as they were stored
// but past the file's first 4.5 GiB (a hole, where a large song's other
// entries would lie): it loads with its sample, and a save over it carries
// the replaced document over from there and writes a file that loads the
// same song. (A song of more than 4 GiB written whole would take minutes and
// the disk's room.)
TEST_F(ModuleFileZip64Test, EntriesPastFourGibibytesLoadAndASaveOverThemKeepsThem)
{
    ASSERT_TRUE(outside_tools::have({"unzip"}));
    engine = std::make_unique<TesselEngine>();
    ASSERT_TRUE(engine->usable());
    const ScratchFolder folder;
    mixer_test::fillSample(engine->song.samples[0], 5000, 1, 16, [](int, int f) { return (f % 40) * 500.0f - 10000.0f; });
    engine->song.tempo = 111.0;
    std::string saved = folder.file("saved.zip");
    ASSERT_TRUE(engine->saveModule(saved));

    ZipArchive archive;
    ASSERT_TRUE(archive.open(saved));
    std::vector<zip_layout::Entry> entries;
    for (int32_t i = 0; i < archive.count(); ++i) {
        ZipStoredEntry stored;
        ASSERT_TRUE(archive.readStored(i, stored));
        entries.push_back({{stored.name},
                           {std::string(stored.bytes.begin(), stored.bytes.end()), static_cast<uint16_t>(stored.method),
                            stored.crc, stored.inflatedSize},
                           true});
    }
    archive.close();
    ASSERT_EQ(engine->loadModule(saved), 2);
    const int32_t length = engine->song.samples[0].length;
    ASSERT_GE(length, 5000);
    constexpr uint64_t kHole = uint64_t{9} << 29;
    std::string path = folder.file("large.zip");
    ASSERT_TRUE(writeSparse(path, zip_layout::laidOut(entries, kHole), kHole));
    ASSERT_GT(fileSize(path.c_str()), kHole);
    ASSERT_EQ(std::system(("unzip -tqq '" + path + "' >/dev/null 2>&1").c_str()), 0);

    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(engine->newSong());
        ASSERT_EQ(engine->loadModule(path), 2) << load;
        EXPECT_DOUBLE_EQ(engine->song.tempo, 111.0);
        const TesselSample& sample = engine->song.samples[0];
        ASSERT_EQ(sample.length, length) << load;
        EXPECT_EQ(sample.audio.buffers[0][39], 39 * 500.0f - 10000.0f);
        if (load == 0) {
            ASSERT_TRUE(engine->saveModule(path));
            ASSERT_LT(fileSize(path.c_str()), uint64_t{1} << 20);
            const std::string earlier = folder.file("earlier.zip");
            ASSERT_TRUE(zipExtractFile(path.c_str(), earlier.c_str(), "Archive.zip"));
            ZipEntryList archived;
            ASSERT_TRUE(zipListEntries(earlier.c_str(), archived));
            EXPECT_EQ(archived.count(), 1);
        }
    }
}

} // namespace
