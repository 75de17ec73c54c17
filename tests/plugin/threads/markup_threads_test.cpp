// A DAW saving the project while its user works in the editor: the host
// takes the song through effGetChunk on a thread of its own while blocks
// play on another and the editor, on the GUI thread, writes an instrument's
// markup at every key of the instrument page (to tell whether the key
// changed it) and reads files into its preview: a song written by an older
// version and an instrument file. Built under the thread sanitizer, which
// watches every value the writers and readers of the song's markup touch.
#include "threads/editor_on_x_fixture.h"
#include "threads/real_time_pace.h"
#include "library/test_host.h"
#include "library/zip_bytes.h"
#include "model/scratch_folder.h"
#include "platform/system/version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// The VST 2 numbers of the keys the test types, and its modifier bits.
constexpr VstIntPtr kTab = 2;
constexpr VstIntPtr kReturn = 4;
constexpr VstIntPtr kEscape = 6;
constexpr VstIntPtr kUp = 12;
constexpr VstIntPtr kDown = 14;
constexpr VstIntPtr kF4 = 43;
constexpr VstIntPtr kShiftKey = 54;
constexpr float kShift = 1.0f;
constexpr float kAlt = 2.0f;

// Instruments with envelopes, key maps and MIDI settings: a full markup for
// the page to write at every key.
std::string instrumentsMarkup(const char* colour)
{
    std::string text;
    for (int i = 0; i < 3; ++i) {
        const std::string index = std::to_string(i);
        text += " <instrument index=\"" + index + "\" name=\"Lead " + index + "\" colour=\"" + colour + "\">\n"
                "  <volume global=\"50\" fadeOut=\"12\"><envelope enabled=\"1\" carry=\"1\">"
                "<node tick=\"0\" value=\"64\"/><node tick=\"20\" value=\"10\"/></envelope></volume>\n"
                "  <panning><envelope carry=\"1\"><node tick=\"0\" value=\"32\"/></envelope></panning>\n"
                "  <pitch midiChannel=\"3\"></pitch>\n"
                " </instrument>\n";
    }
    return text;
}

// The test's tune with the instruments added to its document.
std::string tuneWithInstruments(const std::string& tune)
{
    std::vector<std::pair<std::string, std::string>> entries = zipEntriesOf(tune);
    for (auto& [name, content] : entries) {
        if (name != "Module.xml")
            continue;
        const size_t channels = content.find(" <channel ");
        if (channels != std::string::npos)
            content.insert(channels, instrumentsMarkup("255"));
    }
    return zipOfEntries(entries);
}

// What every chunk's document starts with: the module element, unindented,
// naming this program's version.
std::string moduleRoot()
{
    char text[64];
    std::snprintf(text, sizeof text, "<module version=\"%f\" ", static_cast<double>(platform::programVersion()));
    return text;
}

class MarkupThreadsTest : public EditorOnXTest {
protected:
    // The instrument page's file box lists the folder the plug-in starts in:
    // one whose files the test makes.
    void SetUp() override
    {
        tune_ = readWholeFile(testData("plugin/tune.zip"));
        ASSERT_FALSE(tune_.empty());
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        before_ = here;
        // Older than palette colours and carry flags, and an instrument file.
        files_.write("old.zip", zipOfOneEntry("Module.xml", "<module version=\"0.9\" tempo=\"99\">\n" +
                                                                instrumentsMarkup("2") + "</module>\n"));
        files_.write("piano.zip", zipOfOneEntry("Instrument.xml", instrumentsMarkup("2")));
        ASSERT_EQ(chdir(files_.path().c_str()), 0);
        EditorOnXTest::SetUp();
    }
    void TearDown() override
    {
        EditorOnXTest::TearDown();
        EXPECT_EQ(chdir(before_.c_str()), 0);
    }

    void openEditorPastSplash()
    {
        ASSERT_NO_FATAL_FAILURE(openEditor());
        key(kShiftKey);   // the first key ends the splash
    }
    void idle(int passes)
    {
        for (int i = 0; i < passes; ++i)
            host().dispatch(effEditIdle);
    }
    // A key the host hands on as it comes, pressed and let go, then an idle.
    void key(VstIntPtr virtualKey, int character = 0, float modifiers = 0.0f)
    {
        host().dispatch(effEditKeyDown, character, virtualKey, nullptr, modifiers);
        host().dispatch(effEditKeyUp, character, virtualKey, nullptr, modifiers);
        idle(1);
    }
    // Idles as a host's timer does, while the file box lists or reads a file.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            idle(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    long displayUpdates() const
    {
        const std::vector<VstInt32>& asked = host().requests;
        return std::count(asked.begin(), asked.end(), audioMasterUpdateDisplay);
    }

    std::string tune_;

private:
    ScratchFolder files_;
    std::string before_;
};

TEST_F(MarkupThreadsTest, ChunksTakenWhileTheInstrumentPageWritesMarkupAndThePreviewReadsFiles)
{
    TestHost& h = host();
    ASSERT_EQ(h.setChunk(tuneWithInstruments(tune_)), 2);
    ASSERT_NO_FATAL_FAILURE(openEditorPastSplash());
    key(kF4);   // the instrument page, its list focused
    idle(3);
    h.requests.clear();
    h.time.flags = kVstTransportChanged | kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

    std::atomic<bool> running{true};
    std::thread audio([&] {
        RealTimePace pace(512);
        while (running) {
            h.render(512);
            h.advance(512);
            pace.waitForNextBlock();
        }
    });
    const std::string root = moduleRoot();
    std::atomic<int> chunks{0};
    std::vector<std::string> wrong;   // the host thread's own until it is joined
    std::thread saves([&] {
        while (running) {
            const std::string document = zipEntryOf(h.chunk(), "Module.xml");
            ++chunks;
            if (document.rfind(root, 0) != 0 && wrong.size() < 5)
                wrong.push_back(document.substr(0, 80));
        }
    });

    // Keys that change no instrument, each writing its markup twice: the
    // list up and down, the focus on and back, the page's five tabs round.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (int round = 0; round < 8 || std::chrono::steady_clock::now() < until; ++round) {
        key(kDown);
        key(kUp);
        key(kTab);
        key(kTab, 0, kShift);
        for (int tab = 0; tab < 5; ++tab)
            key(kF4);
        if (round > 400)
            break;
    }
    // The browser: the old song read into the preview to list its
    // instruments, the instrument file read into it to play a note.
    key(kReturn);
    settle();
    key(kDown);   // from the path line to the list
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 6; ++i)
            key(kDown);   // the last entry: piano.zip
        key(0, 'q');
        key(kUp);         // old.zip
        key(kReturn);
        settle();
        key(kDown);       // ".."
        key(kReturn);
        settle();
    }
    key(kEscape);
    const int takenWhileTyping = chunks.load();
    running = false;
    audio.join();
    saves.join();

    std::printf("chunks taken while the page was typed at: %d\n", takenWhileTyping);
    EXPECT_GE(takenWhileTyping, 4);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_EQ(displayUpdates(), 0) << "an unchanged instrument marked the song";

    // The same page's keys do reach the song: a cut instrument is an edit
    // the host is told of.
    key(0, 'z', kAlt);
    idle(3);
    EXPECT_EQ(displayUpdates(), 1);
    const std::string document = zipEntryOf(h.chunk(), "Module.xml");
    EXPECT_EQ(document.rfind(root, 0), 0u);
    EXPECT_EQ(document.find("Lead 0"), std::string::npos);
    EXPECT_NE(document.find("Lead 1"), std::string::npos);
}

} // namespace
