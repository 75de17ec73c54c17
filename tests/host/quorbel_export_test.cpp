// The export driving the real plug-in library: a saved song handed over as the
// chunk, rendered until the plug-in says the song has ended.

#include "host/audio/wav_export.h"

#include "host/audio/wav_file.h"
#include "host/plugin_loader.h"
#include "engine/engine.h"
#include "model/import/xm_file_builder.h"
#include "model/scratch_folder.h"
#include "offline/offline_render.h"
#include "platform/system/folders.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace host;
using hosttest::le32;

namespace {

VstIntPtr dispatch(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

} // namespace

TEST(QuorbelExport, SavedSongExportsToItsLengthAndIsHeard)
{
    HostState state;
    ASSERT_TRUE(hostStartup(state));
    ::testing::internal::CaptureStdout();
    const bool loaded = loadPlugin(state, QB_PLUGIN_LIBRARY);
    const std::string dump = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << dump;

    // As an open stream would leave the plug-in.
    constexpr double kRate = 44100.0;
    state.timeInfo.sampleRate = kRate;
    state.blockSize = 512;
    dispatch(state.effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    dispatch(state.effect, effSetBlockSize, 0, state.blockSize, nullptr);
    dispatch(state.effect, effMainsChanged, 0, 1, nullptr);

    // One order entry: pattern 0, 32 rows at 120 BPM and 4 rows per quarter.
    const char* data = std::getenv("QB_TEST_DATA");
    ASSERT_NE(data, nullptr);
    std::string song = readWholeFile(platform::joinPath(data, "plugin/tune.zip"));
    ASSERT_FALSE(song.empty());
    ASSERT_EQ(dispatch(state.effect, effSetChunk, 0, static_cast<VstIntPtr>(song.size()), song.data()), 2);

    // The timing list: 32 rows of 1/8 s each (120 BPM, 4 rows per quarter).
    constexpr int kRows = 32;
    const double rowFrames = 60.0 / 120.0 / 4.0 * kRate;
    ASSERT_EQ(kRows * rowFrames, 4.0 * kRate);
    // After the last row the engine sits one row on "End of order list.",
    // still answering that it plays; the export asks before each block.
    const auto endFrame = static_cast<uint32_t>(std::ceil((kRows + 1) * rowFrames));
    const uint32_t expected = (endFrame + kExportBlock - 1) / kExportBlock * kExportBlock;
    ASSERT_EQ(expected, 182272u);

    const std::string path = platform::joinPath(platform::temporaryFolder(), "quorbel-export.wav");
    WavExporter exporter(state, nullptr);
    exporter.setTitleHoldMs(0);
    exporter.setFrameLimit(expected * 4);   // a song that never ends fails instead of filling the disk
    const ExportResult result = exporter.run(1, path);
    EXPECT_TRUE(result.rendered);
    EXPECT_EQ(result.frames, expected);

    const std::string file = readWholeFile(path);
    std::remove(path.c_str());
    ASSERT_EQ(file.size(), kWavHeaderSize + size_t{result.frames} * kWavFrameBytes);
    EXPECT_EQ(le32(file, 40), result.frames * kWavFrameBytes);
    // Every row of the song is heard, in both channels.
    for (int row = 0; row < kRows; ++row) {
        uint32_t loud[2] = {};
        for (auto i = static_cast<uint32_t>(std::ceil(row * rowFrames)); i < (row + 1) * rowFrames; ++i)
            for (int c = 0; c < 2; ++c)
                loud[c] += le32(file, kWavHeaderSize + i * kWavFrameBytes + c * 4u) != 0;
        EXPECT_GT(loud[0], rowFrames / 2) << "row " << row;
        EXPECT_GT(loud[1], rowFrames / 2) << "row " << row;
    }
    EXPECT_FALSE(state.exporting);

    dispatch(state.effect, effMainsChanged, 0, 0, nullptr);
    closePlugin(state);
    hostShutdown(state);
}

namespace {

// The song of a module file as the plug-in's chunk: read by an engine of the
// test's own and saved as a song file, which the chunk holds (an empty path:
// a new song). Made before the plug-in loads: one engine at a time.
std::string songChunk(const std::string& module, const ScratchFolder& folder)
{
    TesselEngine engine;
    if (module.empty())
        engine.newSong();
    else if (engine.loadModule(module) == 0)
        return {};
    std::string path = folder.file("song.zip");
    if (!engine.saveModule(path))
        return {};
    return readWholeFile(path);
}

// Three 64-row patterns played as orders 0, 1, 2, each starting a looped
// square wave; the last row of the third jumps back to order 1 (B01), so
// the song plays orders 1 and 2 again for ever.
std::string jumpBackModule(const ScratchFolder& folder)
{
    using namespace xmtest;
    Module m;
    m.channels = 2;
    m.orders = {0, 1, 2};
    const int rest = 63 * m.channels;
    for (int p = 0; p < 3; ++p) {
        Bytes data = join({cell(static_cast<uint8_t>(49 + p * 4), 1), empty()});
        for (int i = 0; i < rest - (p == 2 ? 2 : 0); ++i)
            data = join({data, empty()});
        if (p == 2)
            data = join({data, packed(8 | 16, {0xB, 0x01}), empty()});
        m.patterns.push_back({64, data});
    }
    const Sample tone = squareTone();
    Instrument instrument;
    instrument.keymap.fill(0);
    instrument.samples = {tone};
    m.instruments = {instrument};
    return folder.write("jump-back.xm", m.build());
}

struct LoadedPlugin {
    HostState state;
    bool loaded = false;

    LoadedPlugin()
    {
        if (!hostStartup(state))
            return;
        ::testing::internal::CaptureStdout();
        loaded = loadPlugin(state, QB_PLUGIN_LIBRARY);
        ::testing::internal::GetCapturedStdout();
        if (!loaded)
            return;
        state.timeInfo.sampleRate = 44100.0;
        dispatch(state.effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(state.effect, effSetBlockSize, 0, 512, nullptr);
        dispatch(state.effect, effMainsChanged, 0, 1, nullptr);
    }
    ~LoadedPlugin()
    {
        if (loaded) {
            dispatch(state.effect, effMainsChanged, 0, 0, nullptr);
            closePlugin(state);
        }
        hostShutdown(state);
    }
    bool setSong(std::string chunk)
    {
        return dispatch(state.effect, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()) != 0;
    }
};

} // namespace

// A song whose end jumps back to an order it played plays on for ever; its
// export ends where it starts over, as the reference player ends it. One
// that cannot play (no order list) is refused with Play Song's words, and
// the file that was there stays as it was.
TEST(QuorbelExport, AnExportEndsWhereTheSongStartsOverAndASongThatCannotPlayIsRefused)
{
    ScratchFolder folder;
    // A song made to jump back, and modules of Debian packages
    // (scripts/install-packages.sh) that end where the reference player ends them.
    const std::string modules[] = {jumpBackModule(folder), "/usr/share/games/njam/data/ritam.s3m",
                                   "/usr/share/games/ceferino/music/menu.xm"};
    std::vector<std::pair<std::string, std::string>> songs;
    for (const std::string& module : modules) {
        ASSERT_TRUE(platform::fileExists(module)) << module << ": scripts/install-packages.sh installs it";
        songs.emplace_back(module, songChunk(module, folder));
        ASSERT_FALSE(songs.back().second.empty()) << module;
    }
    const std::string newSong = songChunk("", folder);
    ASSERT_FALSE(newSong.empty());

    LoadedPlugin plugin;
    ASSERT_TRUE(plugin.loaded);
    const std::string path = folder.file("export.wav");
    WavExporter exporter(plugin.state, nullptr);
    exporter.setTitleHoldMs(0);
    for (const auto& [module, chunk] : songs) {
        offline::RenderSettings settings;
        settings.maxSeconds = 1200.0;
        const offline::RenderResult reference =
            offline::renderWithOpenmpt(module, settings, [](const float*, const float*, size_t) {});
        ASSERT_TRUE(reference.rendered) << module;
        const double expected = reference.seconds(44100);
        exporter.setFrameLimit(static_cast<uint64_t>(expected * 3 * 44100));   // a song that never ends stops here
        ASSERT_TRUE(plugin.setSong(chunk)) << module;
        const ExportResult result = exporter.run(1, path);
        ASSERT_TRUE(result.failure.empty()) << module << ": " << result.failure;
        const double seconds = result.frames / 44100.0;
        std::printf("%s: exported %.2f s, libopenmpt %.2f s\n", module.c_str(), seconds, expected);
        EXPECT_NEAR(seconds, expected, 1.0) << module;
        EXPECT_EQ(readWholeFile(path).size(), kWavHeaderSize + size_t{result.frames} * kWavFrameBytes);
    }

    const std::string earlier = readWholeFile(path);
    ASSERT_TRUE(plugin.setSong(newSong));
    const ExportResult refused = exporter.run(1, path);
    EXPECT_EQ(refused.failure, "Can't playback song: no order list defined (press F11 to define an order list).");
    EXPECT_EQ(refused.frames, 0u);
    EXPECT_TRUE(readWholeFile(path) == earlier);
    EXPECT_EQ(folder.namesStartingWith("~qrbl"), std::vector<std::string>{});   // nothing left beside
}
