/*
 * Tests reading and writing the shared default command scheme as a markup file: the written form
 * and a round trip, CRLF input, partial files that give other defaults back, short and capitalised
 * names, unknown paths, duplicate keys, failed loads and saves, and the name length limit. The
 * fixture resets the scheme and clears the clash list both before and after each test, and deletes
 * the scratch file, because the scheme is a single shared object. Results are compared as flat
 * strings of path, key text and flag, gathered in tree order.
 */
#include "file_helpers.h"

#include "model/markup/markup.h"
#include "shell/command_scheme.h"
#include "shell/commands_tables.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class SchemeFile : public ::testing::Test {
protected:
    // Starts each test from the built-in bindings whatever an earlier test left.
    void SetUp() override
    {
        scheme.resetToDefaults();
        clashList().clear();
    }
    void TearDown() override
    {
        // The name is set back on its own line, since reads in these tests rename the scheme.
        scheme.resetToDefaults();
        scheme.setSchemeName("Default");
        clashList().clear();
        std::remove(path.c_str());
    }

    // The key texts of every binding, command by command, in tree order.
    static std::vector<std::string> bindings(const TesselCommand& root)
    {
        std::vector<std::string> paths, out;
        // Gathers every command path under the root; each path is then looked up again to reach
        // its shortcuts.
        root.collectPaths(paths, true);
        for (const std::string& p : paths)
            for (const TesselShortcut& s : root.findByPath(p)->shortcuts)
                out.push_back(p + " " + s.key.toString() + " " + std::to_string(s.flag));
        return out;
    }
    // Gives only the key texts, in stored order, without flags.
    std::vector<std::string> keysOf(const std::string& commandPath)
    {
        std::vector<std::string> out;
        for (const TesselShortcut& s : scheme.findByPath(commandPath)->shortcuts)
            out.push_back(s.key.toString());
        return out;
    }
    // This member shadows the global file reader, so the tests call ::readWholeFile when they mean
    // that one; this one writes the text and then loads it into the scheme.
    bool readWholeFile(const std::string& text)
    {
        writeText(path, text);
        return scheme.readFile(path);
    }

    // A reference to the shared scheme, so any change outlives the test unless it is reset.
    TesselCommandScheme& scheme = defaultScheme();
    std::string path = scratchPath("scheme-test.xml");
};

} // namespace

TEST_F(SchemeFile, DefaultSchemeRoundTrips)
{
    ASSERT_TRUE(scheme.writeFile(path));
    const std::string text = ::readWholeFile(path);
    EXPECT_EQ(text.rfind("<scheme name=\"Default\">\n", 0), 0u);
    EXPECT_NE(text.find(" <key command=\"PatternEditor.Pattern.NoteEntry.C#1\" shortcut=\"2\"/>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<key command=\"Reset\" shortcut=\"F8\" repeat=\"1\"/>"), std::string::npos);
    EXPECT_NE(text.find("<key command=\"Stop\" shortcut=\"F8\"/>"), std::string::npos);
    EXPECT_NE(text.find("shortcut=\"Ctrl-NumPad +\""), std::string::npos);
    EXPECT_EQ(text.find("PatternImage"), std::string::npos);
    // "</scheme>\n" is exactly 10 characters long.
    EXPECT_EQ(text.substr(text.size() - 10), "</scheme>\n");

    TesselCommandScheme expected("Default");
    expected.resetToDefaults();
    // Both trees get flag 1 on every binding, so the comparison below matches bindings read from
    // the file.
    for (TesselCommand* c : {&expected, &scheme}) {
        std::vector<std::string> paths;
        c->collectPaths(paths, true);
        for (const std::string& p : paths)
            for (TesselShortcut& s : c->findByPath(p)->shortcuts)
                s.flag = 1;   // every binding read from a file has flag 1
    }
    // Clearing the shortcuts first makes the file the only source of the bindings.
    scheme.clearShortcuts();
    ASSERT_TRUE(scheme.readFile(path));
    EXPECT_EQ(bindings(scheme), bindings(expected));
    EXPECT_EQ(keysOf("LoadModule"), (std::vector<std::string>{"Ctrl-o", "Ctrl-l", "F9"}));
    EXPECT_EQ(scheme.findByPath("PatternEditor.Pattern.CycleEditMode")->shortcuts[2].key.character, 180);
    // Read bindings resolve as the built-in ones do.
    EXPECT_EQ(scheme.findInContext("", namedKey(kVkF1 + 7, 0, 1), false).name, "Reset");
    EXPECT_EQ(scheme.findInContext("PatternEditor", {'3', 0, kModShift, {0, 0}, '#', 0, 0}, false).name,
              "PatternOverview");
}

TEST_F(SchemeFile, CrLfLineEndsRead)
{
    ASSERT_TRUE(scheme.writeFile(path));
    // The same content with CRLF line ends must read like the plain form.
    const std::string text = withCrLf(::readWholeFile(path));
    scheme.clearShortcuts();
    ASSERT_TRUE(readWholeFile(text));
    TesselCommandScheme expected("Default");
    expected.resetToDefaults();
    EXPECT_EQ(keysOf("PatternEditor.Pattern.NoteEntry.C-0"), (std::vector<std::string>{"z"}));
    EXPECT_EQ(bindings(scheme).size(), bindings(expected).size());
}

TEST_F(SchemeFile, PartialFileKeepsOtherDefaults)
{
    // Only two commands are named; every other command must get its default back.
    ASSERT_TRUE(readWholeFile("<scheme name=\"Mine\">\n"
                         " <key command=\"SampleList.Delete\" shortcut=\"Ctrl-Delete\"/>\n"
                         " <key command=\"SampleList.Normalise\" shortcut=\"Alt-n\" repeat=\"1\"/>\n"
                         "</scheme>\n"));
    EXPECT_EQ(scheme.schemeName(), "Mine");
    EXPECT_EQ(scheme.label, "Mine");
    EXPECT_EQ(keysOf("SampleList.Delete"), (std::vector<std::string>{"Ctrl-Delete"}));
    // repeat="1" reads back as a second press, shown as "x 2".
    EXPECT_EQ(keysOf("SampleList.Normalise"), (std::vector<std::string>{"Alt-n x 2"}));
    EXPECT_EQ(keysOf("LoadModule"), (std::vector<std::string>{"Ctrl-o", "Ctrl-l", "F9"}));
    EXPECT_EQ(keysOf("PatternEditor.Pattern.NoteEntry.C-0"), (std::vector<std::string>{"z"}));
    EXPECT_EQ(keysOf("InstrumentList.Delete"), (std::vector<std::string>{"Alt-Delete"}));
    // A default given back carries flag 1, as a binding read from the file does.
    EXPECT_EQ(scheme.findByPath("Reset")->shortcuts[0].flag, 1u);
    // Default keys that clash with a binding given back before them stay away:
    // F8 (Stop) clashes with F8 x 2 (Reset), whatever the press count.
    EXPECT_TRUE(keysOf("Stop").empty());
    EXPECT_TRUE(keysOf("PatternEditor.PatternOptions").empty());
    std::vector<TesselClash> clashes;
    // The clash that kept F8 from Stop is recorded against Reset.
    findKeyBindings("Stop", clashes);
    ASSERT_EQ(clashes.size(), 1u);
    EXPECT_EQ(clashes[0].otherPath, "Reset");
}

TEST_F(SchemeFile, ShortNamesAndCaseOfNames)
{
    // Short element and attribute names are accepted, and attribute names match in any case.
    ASSERT_TRUE(readWholeFile("<sc n=\"Short\"><ke c=\"Copy\" s=\"Ctrl-Shift-c\" r=\"0\"/>"
                         "<key COMMAND=\"Cut\" SHORTCUT=\"Ctrl-Shift-x\"/>"
                         "<KEY command=\"Paste\" shortcut=\"Ctrl-Shift-v\"/></sc>"));
    EXPECT_EQ(scheme.schemeName(), "Short");
    EXPECT_EQ(keysOf("Copy"), (std::vector<std::string>{"Ctrl-Shift-c"}));
    EXPECT_EQ(keysOf("Cut"), (std::vector<std::string>{"Ctrl-Shift-x"}));
    // Element names compare exactly: the capital KEY binds nothing, so Paste
    // gets its default back.
    EXPECT_EQ(keysOf("Paste"), (std::vector<std::string>{"Alt-p"}));
}

TEST_F(SchemeFile, UnknownPathsGiveDefaultsBack)
{
    // Neither the unknown path, the entry without a shortcut nor the entry without a command binds
    // anything, so these commands keep their defaults.
    ASSERT_TRUE(readWholeFile("<scheme name=\"Default\"><key command=\"Nowhere.Copy\" shortcut=\"Alt-c\"/>"
                         "<key command=\"Copy\"/><key shortcut=\"Alt-q\"/></scheme>"));
    EXPECT_EQ(keysOf("Copy"), (std::vector<std::string>{"Alt-c"}));
    EXPECT_EQ(keysOf("LoadModule").size(), 3u);
    EXPECT_EQ(keysOf("PatternEditor.Pattern.Mix"), (std::vector<std::string>{"Alt-m"}));
}

TEST_F(SchemeFile, SameKeyTwiceIsKeptAsRead)
{
    // Read bindings are neither merged nor dropped as clashes: Copy keeps Alt-c twice and Cut
    // holds it as well.
    ASSERT_TRUE(readWholeFile("<scheme name=\"D\"><key command=\"Copy\" shortcut=\"Alt-c\"/>"
                         "<key command=\"Copy\" shortcut=\"Alt-c\"/><key command=\"Cut\" shortcut=\"Alt-c\"/>"
                         "</scheme>"));
    EXPECT_EQ(keysOf("Copy").size(), 2u);
    EXPECT_EQ(keysOf("Cut").size(), 1u);
}

TEST_F(SchemeFile, FailedLoadLeavesTheSchemeUntouched)
{
    // An extra binding makes the state differ from the defaults, so the checks can tell that a
    // failed read leaves the scheme as it was instead of resetting it.
    scheme.findByPath("Copy")->addShortcut(charKey('k', kModCtrl));
    const auto before = bindings(scheme);
    // No closing element: the read fails as a whole.
    EXPECT_FALSE(readWholeFile("<scheme name=\"Broken\"><key command=\"Cut\" shortcut=\"Alt-q\"/>"));
    EXPECT_EQ(bindings(scheme), before);
    EXPECT_EQ(scheme.schemeName(), "Default");
    // A malformed tag ends the input just the same.
    EXPECT_FALSE(readWholeFile("<scheme name=\"Broken\"><key command=\"Cut\" shortcut/></scheme>"));
    EXPECT_EQ(bindings(scheme), before);
    // A missing file and an empty file fail in the same way.
    EXPECT_FALSE(scheme.readFile(scratchPath("no-such-scheme.xml")));
    EXPECT_FALSE(readWholeFile(""));
    EXPECT_EQ(bindings(scheme), before);
    EXPECT_TRUE(clashList().empty());
}

TEST_F(SchemeFile, LongNameIsCut)
{
    // A name longer than a markup value is cut by the reader; ours is cut to 255.
    ASSERT_TRUE(readWholeFile("<scheme name=\"" + std::string(300, 'n') + "\"></scheme>"));
    EXPECT_EQ(scheme.schemeName().size(), 255u);
    // The setter applies the same limit, and the label follows the name.
    scheme.setSchemeName(std::string(400, 'm'));
    EXPECT_EQ(scheme.schemeName().size(), 255u);
    EXPECT_EQ(scheme.label.size(), 255u);
}

TEST_F(SchemeFile, FailedSaveKeepsThePreviousFile)
{
    writeText(path, "old");
    // A folder where the temporary would go makes the save fail.
    const std::string blocker = path + ".saving";
    ASSERT_TRUE(platform::makeFolders(blocker));
    EXPECT_FALSE(scheme.writeFile(path));
    EXPECT_EQ(::readWholeFile(path), "old");
    rmdir(blocker.c_str());
    // Once the blocker is gone the save succeeds and leaves no temporary file behind.
    EXPECT_TRUE(scheme.writeFile(path));
    EXPECT_NE(::readWholeFile(path), "old");
    EXPECT_FALSE(platform::fileExists(blocker));
}
