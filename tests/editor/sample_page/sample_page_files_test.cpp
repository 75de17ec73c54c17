// The sample page's files: WAV, FLAC and Ogg files made by sox, flac and
// oggenc loaded through the browser, an entry of a zip, a sample of an
// Impulse Tracker module, a damaged file, and saves through the file
// selector read back.

#include "gui/controls/control_skin.h"
#include "pagekit/frame2.h"
#include "model/import/it_file_builder.h"
#include "platform/system/folders.h"
#include "resources/palette.h"
#include "resources/sample_page_layout.h"
#include "sample_page_fixture.h"

#include <algorithm>

namespace {

using namespace platform;

// The Save file button's middle.
constexpr int32_t kSaveX = 600 + 68;
constexpr int32_t kSaveY = 259 + 9;

TEST_F(SamplePageTest, WavFlacAndOggFilesLoadThroughTheBrowserAsSoxiDescribesThem)
{
    ASSERT_TRUE(outside_tools::have({"sox", "soxi", "flac", "oggenc"}));
    make("tone.wav", "sox -n -r 22050 -b 16 -c 2 tone.wav synth 0.25 sine 440");
    make("tone.flac", "sox -n -r 32000 -b 24 -c 1 mono.wav synth 0.2 sine 330 && flac -s -f -o tone.flac mono.wav");
    make("tone.ogg", "sox -n -r 44100 -b 16 -c 1 ogg.wav synth 0.3 sine 220 && oggenc -Q -o tone.ogg ogg.wav");
    // sox writes this one with the extensible format chunk.
    make("wide.wav", "sox -n -r 48000 -b 24 -c 2 wide.wav synth 0.2 sine 550");
    openPage();
    press(kWinReturn);   // Enter on the list: browser mode, the file box focused
    ASSERT_EQ(page()->listMode(), TesselSampleListUI::kBrowserMode);

    const struct {
        const char* file;
        int32_t slot;
        int32_t bits;   // soxi gives Ogg no bit depth: it loads as float data
    } cases[] = {{"tone.wav", 0, 16}, {"tone.flac", 1, 24}, {"tone.ogg", 2, 32}, {"wide.wav", 3, 24}};
    for (const auto& c : cases) {
        while (editor->currentSample() - 1 < c.slot) {
            press(kWinTab);   // to the list, a sample down, back to the box
            press(kWinDown);
            press(kWinTab);
        }
        chooseInBrowser(c.file);
        const std::string path = scratch.file(c.file);
        EXPECT_EQ(statusText(), "Sample '" + std::string(c.file) + "' loaded successfully.");
        // The readers count one frame more than the file holds (a silent one).
        EXPECT_EQ(slot(c.slot).length, soxi("-s", path) + 1) << c.file;
        EXPECT_EQ(slot(c.slot).fileRate, soxi("-r", path)) << c.file;
        EXPECT_EQ(slot(c.slot).bits, c.bits == 32 ? 32 : soxi("-b", path)) << c.file;
        EXPECT_EQ(slot(c.slot).loop.end, slot(c.slot).length);
    }
    EXPECT_EQ(slot(0).channels, 2);
    EXPECT_EQ(slot(3).channels, 2);
    EXPECT_GT(*std::max_element(slot(3).audio.buffers[1], slot(3).audio.buffers[1] + slot(3).length), 8000000.0f);
    EXPECT_EQ(fileMessage(), "Loading sample(s)... completed.");
    EXPECT_EQ(editor->sampleFolder(), scratch.path() + "/");
}

TEST_F(SamplePageTest, AnUpperCaseFlacInAZipAndSampleThreeOfAnImpulseTrackerModuleLoad)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac", "zip"}));
    make("drums.zip", "sox -n -r 11025 -b 16 -c 1 k.wav synth 0.1 sine 60 && flac -s -f -o KICK.FLAC k.wav"
                      " && zip -q drums.zip KICK.FLAC && rm KICK.FLAC");
    ittest::File song;
    for (int i = 1; i <= 3; ++i)
        song.samples.push_back(ittest::makeSample("Sample " + std::to_string(i), ittest::kHasData, 1,
                                                  static_cast<uint32_t>(100 * i), ittest::Bytes(100 * i, 0x20)));
    const ittest::Bytes bytes = song.build();
    scratch.write("song.it", std::string(bytes.begin(), bytes.end()));
    openPage();
    press(kWinReturn);

    chooseInBrowser("drums.zip");
    chooseInBrowser("KICK.FLAC");
    EXPECT_EQ(statusText(), "Sample 'KICK.FLAC' loaded successfully.");
    EXPECT_EQ(slot(0).length, soxi("-s", scratch.file("k.wav")) + 1);
    EXPECT_EQ(slot(0).fileRate, 11025);
    // Extracted elsewhere: nothing was left beside the archive.
    EXPECT_FALSE(platform::fileExists(scratch.file("KICK.FLAC")));

    chooseInBrowser("..");
    chooseInBrowser("song.it");
    chooseInBrowser("03");
    EXPECT_EQ(statusText(), "Sample 03 loaded successfully.");
    EXPECT_EQ(slot(0).nameText().substr(0, 8), "Sample 3");
    EXPECT_EQ(slot(0).length, 300);
}

TEST_F(SamplePageTest, ADamagedOrRefusedFileGivesTheErrorFailsOnTheToolbarAndLeavesTheSlotAsItWas)
{
    ASSERT_TRUE(outside_tools::have({"sox"}));
    scratch.write("broken.wav", std::string("RIFF\x10\0\0\0WAVEfmt junk that ends", 30));
    scratch.write("noise.ogg", "OggS but nothing a decoder takes");
    make("quad.wav", "sox -n -r 22050 -b 16 -c 4 quad.wav synth 0.1 sine 440");   // a slot holds two channels
    // A WAV file of float data is refused.
    make("float.wav", "sox -n -r 44100 -e floating-point -b 32 -c 2 float.wav synth 0.1 sine 440");
    openPage();
    fillSlot(0, "Keep me", 640, 2, 16, 300.0f);
    const std::string before = contents(0);
    press(kWinReturn);
    for (const char* name : {"broken.wav", "noise.ogg", "quad.wav", "float.wav"}) {
        setFileMessage("");
        chooseInBrowser(name);
        EXPECT_EQ(statusText(), "Loading Error: Corrupt or unsupported sample file.") << name;
        EXPECT_EQ(fileMessage(), "Loading sample(s)... failed.") << name;
        EXPECT_EQ(contents(0), before) << name;
    }
    // A sample file kind the page cannot read names no sample either.
    page()->loadSample(scratch.file("broken.wav") + "::missing.wav", 0);
    EXPECT_EQ(contents(0), before);
}

// A sample file longer than a slot holds is refused from its header, before
// its audio is decoded: the status line says it is too long and what the
// limit is, and the slot keeps what it had. So for a FLAC whose header gives
// its length, one written through a pipe (no length in its header, refused
// once its frames pass the limit), an Ogg Vorbis file and a WAV file of
// 300 MiB, loaded or played from the browser. A FLAC of 20
// minutes, under the limit, loads whole.
TEST_F(SamplePageTest, ASampleLongerThanASlotHoldsIsRefusedSayingSoAndOneUnderTheLimitLoadsWhole)
{
    ASSERT_TRUE(outside_tools::have({"sox", "soxi", "flac", "oggenc"}));
    constexpr int64_t kOverTheLimit = 67200000;   // a slot holds 67,108,857 frames
    // The null input's own rate and channels, so that sox resamples nothing.
    make("long.flac", "sox -r 44100 -c 2 -n long.flac trim 0 " + std::to_string(kOverTheLimit) + "s");
    make("piped.flac", "(sox -r 8000 -c 1 -n -b 8 -e signed -t raw - trim 0 " + std::to_string(kOverTheLimit) +
                           "s | flac -s --force-raw-format --endian=little --sign=signed --channels=1 --bps=8"
                           " --sample-rate=8000 -c - > piped.flac)");
    make("long.ogg", "sox -r 8000 -c 1 -n -b 16 o.wav trim 0 " + std::to_string(kOverTheLimit) +
                         "s && oggenc -Q -q -1 -o long.ogg o.wav && rm o.wav");
    make("big.wav", "sox -r 44100 -c 2 -n -b 16 big.wav trim 0 78643200s");   // 300 MiB of audio
    make("twenty.flac", "sox -r 44100 -c 2 -n twenty.flac trim 0 20:00");
    ASSERT_EQ(soxi("-s", scratch.file("long.flac")), kOverTheLimit);
    const int64_t twentyMinutes = soxi("-s", scratch.file("twenty.flac"));
    ASSERT_EQ(twentyMinutes, 44100 * 60 * 20);
    openPage();
    fillSlot(0, "Keep me", 640, 2, 16, 300.0f);
    const std::string before = contents(0);
    press(kWinReturn);
    for (const char* name : {"long.flac", "piped.flac", "long.ogg", "big.wav"}) {
        setFileMessage("");
        chooseInBrowser(name);
        EXPECT_EQ(statusText(), "Loading Error: sample too long (the limit is 67,108,857 frames).") << name;
        EXPECT_EQ(fileMessage(), "Loading sample(s)... failed.") << name;
        EXPECT_EQ(contents(0), before) << name;
        // A note key on it in the browser, to hear it, says the same.
        setStatusText("");
        windows.injectKey('Q', true);
        idle();
        EXPECT_EQ(statusText(), "Loading Error: sample too long (the limit is 67,108,857 frames).") << name;
        windows.injectKey('Q', false);
        idle();
    }
    chooseInBrowser("twenty.flac");
    EXPECT_EQ(statusText(), "Sample 'twenty.flac' loaded successfully.");
    EXPECT_EQ(slot(0).length, twentyMinutes + 1);
    EXPECT_EQ(slot(0).channels, 2);
}

// A FLAC and an Ogg Vorbis file cut short, as a download that broke off
// leaves them: a note key on each in the browser plays what could be read
// of it, shows its details and says it is damaged; chosen, it loads what
// could be read into the slot and says so.
TEST_F(SamplePageTest, AFlacOrOggCutShortPlaysAndLoadsWhatCouldBeReadAndSaysItIsDamaged)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac", "oggenc"}));
    make("cut.flac", "sox -n -r 22050 -b 16 -c 2 f.wav synth 4 whitenoise && flac -s -f -o whole.flac f.wav"
                     " && head -c $(( $(stat -c %s whole.flac) / 2 )) whole.flac > cut.flac && rm whole.flac");
    make("cut_short_recording_of_rain.ogg", "sox -n -r 22050 -b 16 -c 2 o.wav synth 8 whitenoise && oggenc -Q -o whole.ogg o.wav"
                    " && head -c $(( $(stat -c %s whole.ogg) / 2 )) whole.ogg > cut_short_recording_of_rain.ogg && rm whole.ogg");
    const int64_t frames[2] = {soxi("-s", scratch.file("f.wav")), soxi("-s", scratch.file("o.wav"))};
    openPage();
    press(kWinReturn);
    TesselFileBox& box = page()->fileBox();
    const int32_t note = editor->noteFromKey(charKey('q'));
    ASSERT_GE(note, 0);
    int i = 0;
    for (const char* name : {"cut.flac", "cut_short_recording_of_rain.ogg"}) {
        while (box.getList().getSelection() > 0)
            press(kWinUp);
        while (box.getList().getSelection() < box.getList().entryCount() - 1 &&
               box.getList().entry(box.getList().getSelection()).name != name)
            press(kWinDown);
        ASSERT_EQ(box.getList().entry(box.getList().getSelection()).name, name);
        windows.injectKey('Q', true);
        idle();
        EXPECT_EQ(statusText(), "Damaged sample file: only part of it could be read.") << name;
        EXPECT_NE(engine().heldNotes[0][note], 0) << name << " plays";
        const TesselSample& previewed = box.previewModule()->samples[0];
        EXPECT_GT(previewed.length, frames[i] / 8) << name;
        EXPECT_LT(previewed.length, frames[i]) << name;
        EXPECT_FALSE(box.getList().entry(box.getList().getSelection()).detail.empty()) << name;
        windows.injectKey('Q', false);
        idle();

        press(kWinReturn);
        // A name as long as a sample's can be, told whole.
        EXPECT_EQ(statusText(), "Sample '" + std::string(name).substr(0, kSampleNameLength) +
                                    "' loaded in part: its file is damaged.");
        EXPECT_EQ(fileMessage(), "Loading sample(s)... completed.") << name;
        EXPECT_EQ(slot(0).length, previewed.length) << name;
        EXPECT_EQ(slot(0).channels, 2) << name;
        ++i;
    }
}

TEST_F(SamplePageTest, SavingWritesAWavThatReadsBackAndAZipThatLoadsBackEqual)
{
    openPage();
    fillSlot(0, "Saved", 777, 2, 16, 12000.0f);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t f = 0; f < 777; ++f)
            slot(0).audio.buffers[c][f] = std::round(slot(0).audio.buffers[c][f]);   // whole 16-bit values
    slot(0).vibrato.depth = 12;
    HeadlessDialogs& dialogs = windows.scriptedDialogs();
    // What a reader gives back: the frames as they were; a WAV file read
    // alone one silent frame more, a sample's own zip just those frames.
    const auto expectSameAudio = [&](const TesselSample& read, int32_t length) {
        ASSERT_EQ(read.length, length);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t f = 0; f < 777; ++f)
                ASSERT_EQ(read.audio.buffers[c][f], slot(0).audio.buffers[c][f]) << c << " " << f;
    };

    dialogs.answerPaths({scratch.file("out.wav")});
    clickPage(kSaveX, kSaveY);
    ASSERT_FALSE(dialogs.requests().empty());
    EXPECT_EQ(dialogs.requests().back().title, "Save Sample...");
    EXPECT_EQ(dialogs.requests().back().startPath, scratch.path() + "/");
    EXPECT_EQ(statusText(), "Sample 'Saved' saved successfully.");
    EXPECT_EQ(fileMessage(), "Saving sample... completed.");
    TesselSample wav;
    ASSERT_EQ(wav.loadFile(scratch.file("out.wav")), kFileLoaded);
    expectSameAudio(wav, 777 + 1);

    dialogs.answerPaths({scratch.file("out.zip")});
    clickPage(kSaveX, kSaveY);
    TesselSample zipped;
    ASSERT_EQ(zipped.loadFile(scratch.file("out.zip")), kFileLoaded);
    EXPECT_EQ(markup(zipped, 0), markup(slot(0), 0));
    expectSameAudio(zipped, 777);

    // Cancelled or failed, the toolbar says so, and the line why.
    dialogs.answerCancel();
    clickPage(kSaveX, kSaveY);
    EXPECT_EQ(statusText(), "Saving cancelled.");
    EXPECT_EQ(fileMessage(), "Saving sample... cancelled.");
    dialogs.answerPaths({scratch.file("none/out.wav")});
    clickPage(kSaveX, kSaveY);
    EXPECT_EQ(statusText(), "Saving failed: the folder does not exist.");
    EXPECT_EQ(fileMessage(), "Saving sample... failed.");
}

TEST_F(SamplePageTest, TheBrowserListsAFileMadeAfterThePageOpenedWithItsNameAndDateWhole)
{
    ASSERT_TRUE(outside_tools::have({"sox"}));
    make("tone.wav", "sox -n -r 22050 -b 16 -c 1 tone.wav synth 0.1 sine 440");
    openPage();
    for (int i = 0; i < 100 && page()->fileBox().firstScanPending(); ++i)
        idle();
    // Made while the page shows its sample list, seconds after its browser listed the folder.
    make("saw_220_st.wav", "sox -n -r 22050 -b 16 -c 1 saw_220_st.wav synth 0.1 sawtooth 220");
    press(kWinReturn);
    ASSERT_EQ(page()->listMode(), TesselSampleListUI::kBrowserMode);
    TesselListBox& list = page()->fileBox().getList();
    int32_t saw = -1;
    for (int32_t i = 0; i < list.entryCount(); ++i)
        if (list.entry(i).name == "saw_220_st.wav")
            saw = i;
    ASSERT_GE(saw, 0);
    ASSERT_LT(saw + 1, list.entryCount());   // a row below it, drawn after it
    ASSERT_NE(list.getSelection(), saw);
    chooseInBrowser("tone.wav");
    idle(2);
    ASSERT_TRUE(makeFolders("screenshots"));
    ASSERT_TRUE(editor->frame2()->getWindow()->image().writePng("screenshots/sample_browser.png"));

    // Window points of the list: the page stands at the side pages' corner.
    const Image& shown = editor->frame2()->getWindow()->image();
    const CRect box = *list.getRect();
    const int32_t left = kPageLeft + box.left;
    const int32_t right = kPageLeft + box.right - TesselListBox::kScrollbarWidth;
    const Colour well = control_skin::kListBackground.toPlatform();
    const auto inkOnLine = [&](int32_t y, int32_t from, int32_t to) {
        int count = 0;
        for (int32_t x = from; x < to; ++x)
            count += shown.pixelAt(x, y) == well ? 0 : 1;
        return count;
    };
    // The name has no descenders: its lowest line holds the two underscores only.
    const int32_t top = kPageTop + box.top + (saw - list.getTop()) * TesselListBox::kRowHeight;
    EXPECT_GE(inkOnLine(top + 8, left + 11, left + 11 + 14 * 8), 8);
    // The detail ends with the minutes; nothing of it reaches the scroll bar,
    // and its last column is drawn.
    const std::string& detail = list.entry(saw).detail;
    ASSERT_EQ(detail.substr(detail.size() - 6, 1), " ");
    int32_t lastInk = 0;
    for (int32_t y = top + 1; y < top + 8; ++y)
        for (int32_t x = left; x < right; ++x)
            if (!(shown.pixelAt(x, y) == well))
                lastInk = std::max(lastInk, x);
    EXPECT_GT(lastInk, left + 200);
    EXPECT_LT(lastInk, right - 1);
}

// The browser loads into the current slot, which the list keeps marked
// while the file box has the keys: the user sees where the file will go.
TEST_F(SamplePageTest, TheBrowserShowsTheSlotItLoadsInto)
{
    ASSERT_TRUE(outside_tools::have({"sox"}));
    make("tone.wav", "sox -n -r 22050 -b 16 -c 1 tone.wav synth 0.1 sine 440");
    openPage();
    for (int i = 0; i < 4; ++i)
        press(kWinDown);   // sample 05
    press(kWinReturn);
    ASSERT_EQ(page()->listMode(), TesselSampleListUI::kBrowserMode);
    idle(2);
    const Colour marked = control_skin::fromPalette(resources::palette::kHighlight).toPlatform();
    const auto markedPixels = [&](int32_t row) {
        const Image& shown = editor->frame2()->getWindow()->image();
        const int32_t y = kPageTop + resources::sample_page::kListTop + 8 * row + 4;
        int count = 0;
        for (int32_t x = resources::sample_page::kListX; x < resources::sample_page::kListCursorX; ++x)
            count += shown.pixelAt(kPageLeft + x, y) == marked ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(makeFolders("screenshots"));
    ASSERT_TRUE(editor->frame2()->getWindow()->image().writePng("screenshots/sample_browser_target_slot.png"));
    EXPECT_GT(markedPixels(4), 100) << "the slot the browser loads into is not marked";
    EXPECT_EQ(markedPixels(0), 0);
    EXPECT_EQ(markedPixels(5), 0);
    chooseInBrowser("tone.wav");
    EXPECT_GT(engine().song.samples[4].length, 0);
    EXPECT_EQ(engine().song.samples[0].length, 0);
}

} // namespace
