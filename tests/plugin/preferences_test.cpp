/*
 * Tests that TesselPreferences reads its markup file, under long or short attribute names, and
 * writes it back, starting from its defaults. They also check how values are narrowed or cut,
 * which search folder wins, and what is handed on to the song timing and the editor settings. They
 * cover the file's optional attributes and the status text and result of saves that fail. The
 * fixture works on the process-wide default scheme and the real settings folder. It deletes both
 * possible ini files after each test, so no file reaches the next test's load.
 */
#include "file_helpers.h"

#include "model/markup/markup.h"
#include "platform/status_text.h"
#include "shell/command_scheme.h"
#include "shell/commands_usage.h"
#include "shell/preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Records each settings call as text, such as "key 0 quiet", so a test can compare both the order
// of the calls and the quiet flag that load handed on.
struct RecordingEditor : TesselEditorSettings {
    std::vector<std::string> calls;
    void setKeyMode(int mode, bool quiet) override { calls.push_back("key " + std::to_string(mode) + q(quiet)); }
    void setWindowsLinked(bool on, bool quiet) override { calls.push_back("link " + std::to_string(on) + q(quiet)); }
    void setIntegrated(bool on, bool quiet) override { calls.push_back("merge " + std::to_string(on) + q(quiet)); }
    // Adds " quiet" only when the flag is set, so a quiet call reads "link 0 quiet" and a loud one
    // reads "link 0".
    static std::string q(bool quiet) { return quiet ? " quiet" : ""; }
};

// Counts logPreferences calls and ignores commands; the round-trip test expects exactly one after
// a successful save.
struct PreferencesSink : TesselUsageSink {
    int saved = 0;
    void logCommand(int, int32_t) override {}
    void logPreferences(const TesselPreferences&) override { ++saved; }
};

class Preferences : public ::testing::Test {
protected:
    // The scheme is reset first so shortcuts left by another test never reach the file a save
    // writes, and the folder is made so saves have somewhere to write.
    void SetUp() override
    {
        scheme.resetToDefaults();
        platform::makeFolders(platform::settingsFolder());
    }
    // The scheme name is set back on its own because the search-folder test renames it to "Found".
    // The sink is unset because the round-trip test installs a local one that dies with the test.
    void TearDown() override
    {
        std::remove(iniPath().c_str());
        std::remove(fallbackIniPath().c_str());
        scheme.resetToDefaults();
        scheme.setSchemeName("Default");
        clashList().clear();
        platform::clearStatusText();
        setUsageSink(nullptr);
    }
    static std::string iniPath() { return platform::joinPath(platform::settingsFolder(), "Quorbel.ini"); }
    // This is the last search folder. The search-folder test writes here first, then shows that a
    // file at iniPath takes precedence.
    static std::string fallbackIniPath() { return platform::settingsSearchFolders().back() + "/Quorbel.ini"; }

    // The preferences read from a file holding `text`.
    TesselPreferences loaded(const std::string& text)
    {
        // Loading into a fresh object means any key missing from the text shows up as its default
        // value.
        writeText(iniPath(), text);
        TesselPreferences p;
        p.load(scheme);
        return p;
    }

    // A reference, not a copy: anything load or save does to it persists across tests unless SetUp
    // and TearDown reset it.
    TesselCommandScheme& scheme = defaultScheme();
};

// Each field moves away from its default value (midiDelay goes from -1 to 25, windowState from 1
// to 3), so a key that load skips shows up as a mismatch. Tempo and resolution are left at their
// defaults here; tests set them themselves or take them from the song on save.
TesselPreferences unusual()
{
    TesselPreferences p;
    p.midiDelay = 25;
    // This holds every character the markup must escape; the file forms below show it as &quot;,
    // &lt;, &amp; and &gt;.
    strcpy(p.midiSyncOutput, "Port \"2\" <&>");
    p.midiSyncType = 2;
    p.disableMidi = 1;
    p.keyboardMode = 0;
    p.alwaysOnTop = 0;
    p.linkWindows = 0;
    p.mergeWithHost = 0;
    p.graphicsPriority = 1;
    p.followPattern = 1;
    p.showGuide = 1;
    p.showHelp = 0;
    strcpy(p.modulePath, "/music/modules/");
    strcpy(p.samplePath, "/music/samples/");
    strcpy(p.instrumentPath, "/music/instruments/");
    p.midiInMode = 1;
    p.positionX1 = -10;
    p.positionY1 = 20;
    p.positionX2 = 800;
    p.positionY2 = 600;
    p.windowState = 3;
    p.doubleSize = 1;
    p.font.height = 9;
    p.font.weight = 700;
    strcpy(p.font.faceName, "Mono");
    p.fontWidth = 7;
    p.timingMode = 1;
    p.defaultRowsPerBeat = 8;
    p.showDependencies = 1;
    return p;
}

// Every stored field; page positions and the unstored font fields are not in the file.
void expectSameStored(const TesselPreferences& a, const TesselPreferences& b)
{
    EXPECT_EQ(a.midiDelay, b.midiDelay);
    EXPECT_STREQ(a.midiSyncOutput, b.midiSyncOutput);
    EXPECT_EQ(a.midiSyncType, b.midiSyncType);
    EXPECT_EQ(a.disableMidi, b.disableMidi);
    EXPECT_EQ(a.keyboardMode, b.keyboardMode);
    EXPECT_EQ(a.alwaysOnTop, b.alwaysOnTop);
    EXPECT_EQ(a.linkWindows, b.linkWindows);
    EXPECT_EQ(a.mergeWithHost, b.mergeWithHost);
    EXPECT_EQ(a.graphicsPriority, b.graphicsPriority);
    EXPECT_EQ(a.followPattern, b.followPattern);
    EXPECT_EQ(a.showGuide, b.showGuide);
    EXPECT_EQ(a.showHelp, b.showHelp);
    EXPECT_STREQ(a.modulePath, b.modulePath);
    EXPECT_STREQ(a.samplePath, b.samplePath);
    EXPECT_STREQ(a.instrumentPath, b.instrumentPath);
    EXPECT_EQ(a.midiInMode, b.midiInMode);
    EXPECT_EQ(a.positionX1, b.positionX1);
    EXPECT_EQ(a.positionY1, b.positionY1);
    EXPECT_EQ(a.positionX2, b.positionX2);
    EXPECT_EQ(a.positionY2, b.positionY2);
    EXPECT_EQ(a.windowState, b.windowState);
    EXPECT_EQ(a.doubleSize, b.doubleSize);
    EXPECT_EQ(a.font.height, b.font.height);
    EXPECT_EQ(a.font.weight, b.font.weight);
    EXPECT_STREQ(a.font.faceName, b.font.faceName);
    EXPECT_EQ(a.fontWidth, b.fontWidth);
    EXPECT_EQ(a.timingMode, b.timingMode);
    // The tempo is compared as a double because the file stores it as text, such as "133.500000",
    // and it is parsed back.
    EXPECT_DOUBLE_EQ(a.defaultTempo, b.defaultTempo);
    EXPECT_EQ(a.defaultResolution, b.defaultResolution);
    EXPECT_EQ(a.defaultRowsPerBeat, b.defaultRowsPerBeat);
    EXPECT_EQ(a.showDependencies, b.showDependencies);
}

// The same attribute order that save produces, starting with graphicspriority and printing the
// tempo with six decimals.
const char kLongNames[] =
    "<preferences graphicspriority=\"1\" followpattern=\"1\" showguide=\"1\" showhelp=\"0\" midiinmode=\"1\""
    " mididelay=\"25\" midisyncoutput=\"Port &quot;2&quot; &lt;&amp;&gt;\" midisynctype=\"2\" disablemidi=\"1\""
    " modulepath=\"/music/modules/\" instrumentpath=\"/music/instruments/\" samplepath=\"/music/samples/\""
    " timingmode=\"1\" defaulttempo=\"133.500000\" defaultresolution=\"12\" defaultrowsperbeat=\"8\""
    " keyboardmode=\"0\" alwaysontop=\"0\" linkwindows=\"0\" mergewithhost=\"0\" fontname=\"Mono\""
    " fontsize=\"9\" fontweight=\"700\" fontwidth=\"7\" positionx1=\"-10\" positiony1=\"20\""
    " positionx2=\"800\" positiony2=\"600\" doublesize=\"1\" windowstate=\"3\" showdependencies=\"1\"/>\n";

// Short names, with the two case-blind string keys placed before the int keys they would also find.
const char kShortNames[] =
    "<pr g=\"1\" f=\"1\" G=\"1\" H=\"0\" I=\"/music/instruments/\" i=\"1\" M=\"/music/modules/\" m=\"25\""
    " so=\"Port &quot;2&quot; &lt;&amp;&gt;\" st=\"2\" md=\"1\" S=\"/music/samples/\""
    " tm=\"1\" T=\"133.5\" r=\"12\" R=\"8\" k=\"0\" t=\"0\" l=\"0\" h=\"0\" fn=\"Mono\""
    " fs=\"9\" fw=\"700\" fx=\"7\" x1=\"-10\" y1=\"20\" x2=\"800\" y2=\"600\" d=\"1\" ws=\"3\" dp=\"1\"/>\n";

} // namespace

// The module path defaults to the working directory plus a slash, and the sample and instrument
// paths equal each other.
TEST_F(Preferences, Defaults)
{
    TesselPreferences p;
    EXPECT_EQ(p.midiDelay, -1);
    EXPECT_STREQ(p.midiSyncOutput, "(VST Host)");
    EXPECT_EQ(p.keyboardMode, 1);
    EXPECT_EQ(p.alwaysOnTop, 1);
    EXPECT_EQ(p.showHelp, 1);
    EXPECT_EQ(p.midiInMode, 2);
    EXPECT_EQ(p.windowState, 1);
    EXPECT_EQ(p.font.height, 6);
    EXPECT_EQ(p.font.weight, 400);
    EXPECT_STREQ(p.font.faceName, "Quorbel");
    EXPECT_EQ(p.fontWidth, -1);
    EXPECT_EQ(p.defaultTempo, 120.0);
    EXPECT_EQ(p.defaultResolution, 6);
    EXPECT_EQ(p.defaultRowsPerBeat, 4);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(p.modulePath), std::string(cwd) + "/");
    EXPECT_STREQ(p.samplePath, p.instrumentPath);
}

TEST_F(Preferences, LongAndShortNamesReadTheSame)
{
    // Tempo and resolution are added because unusual() leaves them at their defaults while both
    // file forms hold 133.5 and 12.
    TesselPreferences expected = unusual();
    expected.defaultTempo = 133.5;
    expected.defaultResolution = 12;
    expectSameStored(loaded(kLongNames), expected);
    expectSameStored(loaded(kShortNames), expected);
    // The third read puts the text through withCrLf and appends a scheme element, and must yield
    // the same preferences.
    expectSameStored(loaded(withCrLf(std::string(kLongNames) + "<scheme name=\"Default\">\n</scheme>\n")),
                     expected);
}

TEST_F(Preferences, ShortNameCases)
{
    // "T" is the tempo, "t" always on top; "M" (a string) also answers to "m".
    TesselPreferences p = loaded("<pr t=\"0\" T=\"99\" m=\"/x/\"/>");
    EXPECT_EQ(p.alwaysOnTop, 0);
    EXPECT_EQ(p.defaultTempo, 99.0);
    EXPECT_STREQ(p.modulePath, "/x/");
    // The "m" attribute is taken by the case-blind module path key and also read as the midi delay
    // int; "/x/" parses to 0, just as "abc" does below.
    EXPECT_EQ(p.midiDelay, 0);
    // Bool and int keys tell the cases apart; the 8-bit timing mode does not.
    p = loaded("<pr G=\"1\" g=\"0\" K=\"0\" TM=\"1\"/>");
    EXPECT_EQ(p.showGuide, 1);
    EXPECT_EQ(p.graphicsPriority, 0);
    // "K" does not match the int key "k", so keyboardMode keeps its default of 1, while "TM" still
    // sets the timing mode.
    EXPECT_EQ(p.keyboardMode, 1);
    EXPECT_EQ(p.timingMode, 1);
}

TEST_F(Preferences, ValuesAreCutAndNarrowed)
{
    TesselPreferences p = loaded("<preferences keyboardmode=\"257\" fontname=\"" + std::string(100, 'f')
                                 + "\" modulepath=\"" + std::string(255, 'p') + "\" fontwidth=\"65537\""
                                 " timingmode=\"257\" mididelay=\"abc\" defaulttempo=\"1e3\"/>");
    // 257 narrowed to a byte is 257 - 256 = 1.
    EXPECT_EQ(p.keyboardMode, 1);
    // A 100-character font name is cut to 31 characters, while a 255-character module path is kept
    // whole.
    EXPECT_EQ(std::string(p.font.faceName), std::string(31, 'f'));
    EXPECT_EQ(std::string(p.modulePath), std::string(255, 'p'));
    // 65537 narrowed to 16 bits is 65537 - 65536 = 1.
    EXPECT_EQ(p.fontWidth, 1);
    EXPECT_EQ(p.timingMode, 1);
    EXPECT_EQ(p.midiDelay, 0);
    // Exponent notation is accepted, so "1e3" reads as 1000.
    EXPECT_EQ(p.defaultTempo, 1000.0);
}

TEST_F(Preferences, LaterElementResetsMissingKeys)
{
    TesselPreferences p = loaded("<preferences mididelay=\"5\" midiinmode=\"0\"/>\n<preferences midiinmode=\"1\"/>\n");
    // The second element starts again from the defaults, so the midi delay of 5 from the first
    // element is lost.
    EXPECT_EQ(p.midiDelay, -1);
    EXPECT_EQ(p.midiInMode, 1);
    // Nothing after a malformed tag is seen.
    p = loaded("<preferences mididelay=\"5\"/>\n<bad attribute/>\n<preferences midiinmode=\"1\"/>\n");
    // Reading stops at the malformed tag, so the first element's values stand and midiInMode keeps
    // its default of 2.
    EXPECT_EQ(p.midiDelay, 5);
    EXPECT_EQ(p.midiInMode, 2);
}

TEST_F(Preferences, NoFileKeepsWhatIsThere)
{
    TesselPreferences p = unusual();
    TesselSongTiming song{140.0, 3.0, 2};
    RecordingEditor editor;
    // No ini file exists at this point, so nothing may change: not the fields, not the song timing
    // and not the editor.
    p.load(scheme, &song, &editor);
    expectSameStored(p, unusual());
    EXPECT_EQ(song.tempo, 140.0);
    EXPECT_TRUE(editor.calls.empty());
}

TEST_F(Preferences, LoadFindsTheSearchFoldersAndHandsSettingsOn)
{
    // ASSERT is used because writeText below needs this folder to exist.
    ASSERT_TRUE(platform::makeFolders(platform::settingsSearchFolders().back()));
    writeText(fallbackIniPath(), "<preferences defaulttempo=\"150\" defaultresolution=\"8\" defaultrowsperbeat=\"3\""
                                 " keyboardmode=\"0\" linkwindows=\"0\"/>\n<scheme name=\"Found\">\n"
                                 " <key command=\"Copy\" shortcut=\"Ctrl-c\"/>\n</scheme>\n");
    TesselPreferences p;
    TesselSongTiming song;
    RecordingEditor editor;
    p.load(scheme, &song, &editor);
    // The song takes its tempo, resolution and rows per quarter from the file's default values.
    EXPECT_EQ(song.tempo, 150.0);
    EXPECT_EQ(song.resolution, 8.0);
    EXPECT_EQ(song.rowsPerQuarter, 3);
    // Each call is quiet; mergewithhost is absent from the file, so merge is handed 1.
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"key 0 quiet", "link 0 quiet", "merge 1 quiet"}));
    // The scheme element in the same file renames the scheme and leaves Copy with only Ctrl-c.
    EXPECT_EQ(scheme.schemeName(), "Found");
    EXPECT_EQ(scheme.findByPath("Copy")->shortcuts.size(), 1u);
    EXPECT_EQ(scheme.findByPath("Copy")->shortcuts[0].key.toString(), "Ctrl-c");

    // The user's own file comes first.
    writeText(iniPath(), "<preferences defaulttempo=\"90\"/>\n");
    // No editor is passed here, and the song alone gets the new tempo.
    p.load(scheme, &song);
    EXPECT_EQ(song.tempo, 90.0);
}

TEST_F(Preferences, SaveRoundTripsWithSongValues)
{
    PreferencesSink sink;
    setUsageSink(&sink);
    TesselPreferences p = unusual();
    // Save copies the song values into the defaults: tempo 140 stays 140, resolution 2.99995
    // becomes 3, and rows 16 is stored as 8.
    ASSERT_EQ(p.save(scheme, {140.0, 2.99995, 16}), TesselPreferencesSave::kSaved);
    EXPECT_EQ(platform::statusText(), "Quorbel preferences saved as default.");
    EXPECT_EQ(sink.saved, 1);
    EXPECT_EQ(p.defaultTempo, 140.0);
    EXPECT_EQ(p.defaultResolution, 3);
    EXPECT_EQ(p.defaultRowsPerBeat, 8);

    const std::string text = readWholeFile(iniPath());
    EXPECT_EQ(text.rfind("<preferences graphicspriority=\"1\" followpattern=\"1\"", 0), 0u);
    EXPECT_NE(text.find(" defaulttempo=\"140.000000\" defaultresolution=\"3\" defaultrowsperbeat=\"8\""),
              std::string::npos);
    EXPECT_NE(text.find(" fontwidth=\"7\""), std::string::npos);
    EXPECT_NE(text.find(" windowstate=\"3\" showdependencies=\"1\"/>\n<scheme name=\"Default\">\n"),
              std::string::npos);
    EXPECT_NE(text.find("midisyncoutput=\"Port &quot;2&quot; &lt;&amp;&gt;\""), std::string::npos);

    TesselPreferences back;
    // Clearing the shortcuts first shows that LoadModule's three shortcuts come back from the
    // scheme element written after the preferences.
    scheme.clearShortcuts();
    back.load(scheme);
    expectSameStored(back, p);
    EXPECT_EQ(scheme.findByPath("LoadModule")->shortcuts.size(), 3u);
}

TEST_F(Preferences, ConditionalAttributes)
{
    TesselPreferences p;
    ASSERT_EQ(p.save(scheme, {120.0, 6.0, 4}), TesselPreferencesSave::kSaved);
    std::string text = readWholeFile(iniPath());
    // With default values, fontwidth (-1), doublesize and showdependencies (0) are not written at
    // all, so the element ends at windowstate.
    EXPECT_EQ(text.find("fontwidth"), std::string::npos);
    EXPECT_EQ(text.find("doublesize"), std::string::npos);
    EXPECT_EQ(text.find("showdependencies"), std::string::npos);
    EXPECT_NE(text.find(" positiony2=\"0\" windowstate=\"1\"/>"), std::string::npos);

    p.timingMode = -1;   // written as its unsigned byte
    p.doubleSize = 1;
    ASSERT_EQ(p.save(scheme, {120.0, 6.0, 4}), TesselPreferencesSave::kSaved);
    text = readWholeFile(iniPath());
    // fontWidth is still -1, so it stays out of the file even though other attributes change.
    EXPECT_EQ(text.find("fontwidth"), std::string::npos);
    EXPECT_NE(text.find(" timingmode=\"255\""), std::string::npos);
    EXPECT_NE(text.find(" doublesize=\"1\" windowstate=\"1\"/>"), std::string::npos);
    TesselPreferences back;
    back.load(scheme);
    // 255 read back into the signed byte field gives -1 again.
    EXPECT_EQ(back.timingMode, -1);
    EXPECT_EQ(back.doubleSize, 1);
}

TEST_F(Preferences, FailedSaveKeepsTheOldFileAndSaysSo)
{
    writeText(iniPath(), "<preferences mididelay=\"7\"/>\n");
    const std::string blocker = iniPath() + ".saving";
    // A folder at the ".saving" path makes the write fail; the older file's content must survive,
    // and the status text names the file.
    ASSERT_TRUE(platform::makeFolders(blocker));
    TesselPreferences p;
    EXPECT_EQ(p.save(scheme, {120.0, 6.0, 4}), TesselPreferencesSave::kWriteFailed);
    rmdir(blocker.c_str());
    EXPECT_EQ(readWholeFile(iniPath()), "<preferences mididelay=\"7\"/>\n");
    EXPECT_EQ(platform::statusText(), "Error saving preferences (Could not write Quorbel.ini).");
}

TEST_F(Preferences, SaveWithoutASettingsFolder)
{
    const std::string home = getenv("XDG_CONFIG_HOME");
    const std::string file = scratchPath("not-a-folder");
    writeText(file, "x");
    // Pointing the config home at a regular file leaves no folder the settings can go in; the
    // variable is put back before any check can fail.
    setenv("XDG_CONFIG_HOME", file.c_str(), 1);
    TesselPreferences p;
    const TesselPreferencesSave result = p.save(scheme, {120.0, 6.0, 4});
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    std::remove(file.c_str());
    EXPECT_EQ(result, TesselPreferencesSave::kNoFolder);
    // Only the message text is checked here, since the result alone shows which error save
    // reported.
    EXPECT_STREQ(kPreferencesFolderError, "Error saving preferences (Could not access AppData folder).");
}
