/*
 * Tests that the host's audio settings and master volume are written to and read back from
 * Host.ini, a `driver` element with one `channel` child per routed bus. The fixture deletes the
 * file before and after each test, so every test starts with no file. `writeFile` plants raw text,
 * and `reload` resets a state to defaults before loading it. Channel outputs are matched by name
 * against the fake audio system's devices. The tests cover exact output text, round trips, refused
 * numbers, short attribute names, foreign elements, missing devices, unwritable paths and
 * truncated files.
 */
#include "host/host_settings.h"

#include "fake_audio.h"
#include "host_fixture.h"
#include "model/markup/markup.h"
#include "model/scratch_folder.h"
#include "platform/system/folders.h"

#include <cstdio>
#include <fstream>

using namespace host;
using hosttest::makeFakeAudio;

namespace {

class HostSettingsTest : public hosttest::HostStateTest {
protected:
    void SetUp() override
    {
        HostStateTest::SetUp();
        path = hostSettingsPath();
        ASSERT_FALSE(path.empty());
        // Deleting any leftover file lets `MissingFileKeepsTheDefaults` and the exact-text checks
        // start from nothing.
        std::remove(path.c_str());
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        HostStateTest::TearDown();
    }

    void writeFile(const std::string& text)
    {
        // Binary mode keeps the planted bytes exactly as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string readFile() { return readWholeFile(path); }
    // A fresh state read from the file.
    void reload(HostState& fresh)
    {
        // Loading leaves a field unchanged when the file lacks or refuses it, so a reused state
        // must be reset first, or values from an earlier file would show through.
        fresh.settings = HostAudioSettings{};
        fresh.masterVolume = 1.0f;
        loadHostSettings(audio, fresh, path);
    }

    hosttest::FakeAudioSystem audio = makeFakeAudio();
    std::string path;
};

} // namespace

TEST_F(HostSettingsTest, LivesInTheSettingsFolder)
{
    EXPECT_EQ(path, platform::joinPath(platform::settingsFolder(), "Host.ini"));
}

TEST_F(HostSettingsTest, RoundTrip)
{
    state.settings.apiName = "ALSA";
    state.settings.deviceName = "Line Out";
    state.settings.latency = 23.0;
    state.settings.sampleRate = 48000.0;
    // Each entry is a 1-based output of the device for that bus, and 0 means unrouted, so only
    // buses 0, 1, 3 and 5 get `channel` lines; for example, bus 3 holding 8 becomes "Line Out 8".
    state.settings.routes = {1, 2, 0, 8, 0, 3};
    state.masterVolume = 0.25f;
    ASSERT_TRUE(saveHostSettings(audio, state));
    EXPECT_EQ(readFile(), "<driver api=\"ALSA\" device=\"Line Out\" latency=\"23\" samplerate=\"48000\" "
                          "volume=\"0.250000\">\n"
                          " <channel index=\"0\" output=\"Line Out 1\"/>\n"
                          " <channel index=\"1\" output=\"Line Out 2\"/>\n"
                          " <channel index=\"3\" output=\"Line Out 8\"/>\n"
                          " <channel index=\"5\" output=\"Line Out 3\"/>\n"
                          "</driver>\n");
    // A successful save leaves no `path.new` file behind.
    EXPECT_FALSE(platform::fileExists(path + ".new"));

    HostState fresh;
    reload(fresh);
    EXPECT_TRUE(settingsEqual(fresh.settings, state.settings));
    EXPECT_EQ(fresh.masterVolume.load(), 0.25f);

    // Saving again over the file gives the same text.
    const std::string first = readFile();
    // Saving the reloaded state reproduces the text byte for byte, so the format is stable across
    // a load.
    ASSERT_TRUE(saveHostSettings(audio, fresh, path));
    EXPECT_EQ(readFile(), first);
}

TEST_F(HostSettingsTest, MissingFileKeepsTheDefaults)
{
    state.masterVolume = 1.0f;
    loadHostSettings(audio, state);
    EXPECT_TRUE(settingsEqual(state.settings, HostAudioSettings{}));
    EXPECT_EQ(state.masterVolume.load(), 1.0f);
    loadHostSettings(audio, state, "");
    EXPECT_TRUE(settingsEqual(state.settings, HostAudioSettings{}));
}

TEST_F(HostSettingsTest, NumbersAreReadAsIntegersAndOutOfRangeValuesRefused)
{
    writeFile("<driver latency=\"12.9\" samplerate=\"48000.7\" volume=\"0.5\"/>");
    reload(state);
    // Numbers are read as integers, so 12.9 becomes 12 and 48000.7 becomes 48000.
    EXPECT_EQ(state.settings.latency, 12.0);
    EXPECT_EQ(state.settings.sampleRate, 48000.0);
    EXPECT_EQ(state.masterVolume.load(), 0.5f);

    writeFile("<driver latency=\"0\" samplerate=\"-44100\" volume=\"1.5\"/>");
    reload(state);
    // A latency of 0 falls back to 100, a negative rate to 44100, and a volume above 1 to 1.
    EXPECT_EQ(state.settings.latency, 100.0);
    EXPECT_EQ(state.settings.sampleRate, 44100.0);
    EXPECT_EQ(state.masterVolume.load(), 1.0f);

    writeFile("<driver volume=\"0\"/>");
    reload(state);
    EXPECT_EQ(state.masterVolume.load(), 0.0f);   // muted by the user: kept
    // Out of range or not a finite number: the default, which is also what
    // is written back (a negative volume read as 0 muted the Host for good).
    for (const char* volume : {"-3", "-0.000001", "1.000001", "1e40", "-inf", "inf", "nan", "-nan", "NAN", "1e400",
                               "-1e400"}) {
        writeFile(std::string("<driver volume=\"") + volume + "\"/>");
        reload(state);
        EXPECT_EQ(state.masterVolume.load(), 1.0f) << volume;
    }
    writeFile("<driver volume=\"-3\"/>");
    reload(state);
    state.firstRun = false;
    ASSERT_TRUE(saveHostSettings(audio, state, path));
    // The refused volume is written back as the default, 1.000000.
    EXPECT_NE(readFile().find("volume=\"1.000000\""), std::string::npos) << readFile();
}

TEST_F(HostSettingsTest, ShortNamesAndForeignElements)
{
    writeFile("<other a=\"JACK\"/>\n"
              "<dr a=\"ALSA\" d=\"Line Out\" l=\"50\" s=\"96000\" v=\"0.75\">\n"
              "  <unknown index=\"1\" output=\"Line Out 4\"/>\n"
              "  <ch i=\"2\" ou=\"Line Out 5\"/>\n"
              "  <channel index=\"6\" output=\"Line Out 1\"/>\n"
              "  <channel index=\"-1\" output=\"Line Out 1\"/>\n"
              "  <channel index=\"3\"/>\n"
              "  <channel index=\"4\" output=\"Speakers 1\"/>\n"
              "</dr>\n"
              "<channel index=\"0\" output=\"Line Out 2\"/>\n");
    reload(state);
    EXPECT_EQ(state.settings.apiName, "ALSA");
    EXPECT_EQ(state.settings.deviceName, "Line Out");
    EXPECT_EQ(state.settings.latency, 50.0);
    EXPECT_EQ(state.settings.sampleRate, 96000.0);
    EXPECT_EQ(state.masterVolume.load(), 0.75f);
    // Only the channel inside the element, on a bus that exists, by a name the device has.
    EXPECT_EQ(state.settings.routes, (std::array<int, kBuses>{0, 0, 5, 0, 0, 0}));
}

TEST_F(HostSettingsTest, RoutesFollowTheChannelName)
{
    state.settings.apiName = "ALSA";
    state.settings.deviceName = "Speakers (USB Audio)";
    state.settings.routes = {2, 0, 0, 0, 0, 0};
    ASSERT_TRUE(saveHostSettings(audio, state, path));
    EXPECT_NE(readFile().find("<channel index=\"0\" output=\"Speakers 2\"/>"), std::string::npos);

    // The device now has one output, so the saved "Speakers 2" no longer resolves and its bus is
    // left unrouted on load.
    audio.devices[0].outputs = 1;   // the channel is gone
    reload(state);
    EXPECT_EQ(state.settings.deviceName, "Speakers (USB Audio)");
    EXPECT_EQ(state.settings.routes[0], 0);
}

TEST_F(HostSettingsTest, MissingDeviceWritesNoChannels)
{
    state.settings.apiName = "ALSA";
    state.settings.deviceName = "Unplugged";
    state.settings.routes = {1, 2, 0, 0, 0, 0};
    ASSERT_TRUE(saveHostSettings(audio, state, path));
    // An unknown device gets no `channel` lines, while latency and sample rate keep their
    // defaults.
    EXPECT_EQ(readFile(), "<driver api=\"ALSA\" device=\"Unplugged\" latency=\"100\" samplerate=\"44100\" "
                          "volume=\"1.000000\">\n</driver>\n");
}

TEST_F(HostSettingsTest, EmptyNamesAreNotWritten)
{
    state.settings.latency = 99.99995;   // + 0.0001 reaches 100
    ASSERT_TRUE(saveHostSettings(audio, state, path));
    // Empty api and device names are left out, and latency is written as an integer after adding
    // 0.0001: 99.99995 becomes 100.00005, written as 100.
    EXPECT_EQ(readFile(), "<driver latency=\"100\" samplerate=\"44100\" volume=\"1.000000\">\n</driver>\n");
}

TEST_F(HostSettingsTest, UnwritableFolderWritesNothing)
{
    // An empty path also fails, and no `.new` file is left behind.
    EXPECT_FALSE(saveHostSettings(audio, state, "/nonexistent/folder/Host.ini"));
    EXPECT_FALSE(saveHostSettings(audio, state, ""));
    EXPECT_FALSE(platform::fileExists("/nonexistent/folder/Host.ini.new"));
}

TEST_F(HostSettingsTest, TruncatedFileKeepsWhatWasRead)
{
    writeFile("<driver api=\"ALSA\" device=\"Line Out\" latency=\"40\">\n <channel index=\"1\" output=\"Line Out 3\"/>\n"
              " <channel index=\"2\" out");
    reload(state);
    EXPECT_EQ(state.settings.latency, 40.0);
    // The complete channel before the cut is kept (bus 1 to output 3), and the cut-off one is
    // dropped.
    EXPECT_EQ(state.settings.routes, (std::array<int, kBuses>{0, 3, 0, 0, 0, 0}));
}
