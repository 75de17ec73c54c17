// The file box's threads, for the address and thread sanitizers: boxes
// destroyed during their first listing, drawing and input while it runs,
// a box destroyed while its preview sounds on a rendering thread, and files
// previewed one after another while their voices play there.
#include "editing/slot_edits.h"
#include "gui/file_box_fixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kFiles = 5000;

void fillFolder(const ScratchFolder& folder)
{
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%04d.%s", i % 2 ? "Take" : "loop", i, i % 3 ? "txt" : "wav");
        folder.write(name, "");
    }
}

// Renders the engine's voices as the audio block would, until stopped: under
// a shared take of the song lock, as the block takes it.
class RenderingThread {
public:
    explicit RenderingThread(TesselEngine& engine)
        : thread_([this, &engine] {
              while (!stop_.load()) {
                  platform::MutexLock lock(engine.song.songLock(), 100, platform::LockUse::kShared);
                  if (!lock)
                      continue;
                  engine.output.frames = 256;
                  engine.output.silence();
                  TesselEngine::renderVoices(engine.voiceLists, engine.output, 256);
                  ++blocks;
              }
          })
    {
    }
    ~RenderingThread()
    {
        stop_.store(true);
        thread_.join();
    }

    std::atomic<int> blocks{0};

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

TEST_F(FileBoxTest, HundredBoxesOnAFiveThousandFileFolderGoAtOnce)
{
    fillFolder(scratch);
    std::vector<std::unique_ptr<TesselFileBox>> boxes;
    for (int i = 0; i < 100; ++i)
        boxes.push_back(box(scratch.path(), i % 2 ? TesselFileBox::kSampleBrowser : TesselFileBox::kInstrumentBrowser));
    settle(*boxes.front());
    EXPECT_EQ(boxes.front()->getList().entryCount(), kFiles + 2);
    EXPECT_EQ(boxes.front()->getList().entry(2).name, "loop0000.wav");
    boxes.clear();
}

TEST_F(FileBoxTest, DrawingAndInputDuringTheFirstListing)
{
    fillFolder(scratch);
    auto b = box(scratch.path());
    COffscreenContext page{nullptr, 420, 230, kBlackCColor};
    const CRect list = *b->getList().getRect();
    int passes = 0;
    do {
        b->drawBrowser(&page, true);
        b->onFileKey(namedKey(kVkDown));
        b->onFileKey(namedKey(kVkDown));
        b->onFileKey(charKey('z'));
        b->onFileKey(namedKey(kVkUp));
        b->onWheel(CPoint(list.left + 20, list.top + 20), -1.0f);
        b->handleClick(1 | TesselFileBox::kFreshPress, CPoint(list.left + 20, list.top + 12));
        b->handleClick(0, CPoint(list.left + 20, list.top + 12));
        b->relist();   // nothing while the first listing runs; after it, a listing of its own
        ++passes;
    } while (b->firstScanPending() && !b->idle());
    EXPECT_GT(passes, 0);
    EXPECT_EQ(b->getList().entryCount(), kFiles + 2);
    EXPECT_TRUE(b->getList().getMessage().empty());
    b->drawBrowser(&page, true);
    // A file made since: the next listing shows it.
    scratch.write("zzz.wav", "RIFF");
    b->relist();
    EXPECT_EQ(b->getList().entryCount(), kFiles + 3);
    EXPECT_EQ(b->getList().entry(kFiles + 2).name, "zzz.wav");
}

TEST_F(FileBoxTest, BoxDestroyedWhileItsPreviewSounds)
{
    buildFolder();
    RenderingThread audio(*engine);
    for (const char* start : {"", "song.zip"}) {
        auto b = box(*start ? scratch.file(start) : scratch.path());
        settle(*b);
        if (*start) {
            b->getList().setSelection(3);   // "03: Snare"
            b->onFileKey(namedKey(kVkDown));
            b->onFileKey(namedKey(kVkUp));
        } else {
            b->getList().setSelection(6);   // drum.wav
        }
        b->onFileKey(namedKey(kVkDown));
        b->onFileKey(charKey('z'));
        TesselVoiceListNode* head = nullptr;
        {
            platform::MutexLock lock(engine->song.songLock(), platform::kWaitForever);
            head = engine->voiceLists[TesselChannelVoiceList::kPreview].head;
            ASSERT_TRUE(head && head->voice && head->voice->sample) << start;
        }
        const int before = audio.blocks.load();
        while (audio.blocks.load() < before + 3)
            std::this_thread::yield();
        b.reset();
        {
            platform::MutexLock lock(engine->song.songLock(), platform::kWaitForever);
            EXPECT_EQ(head->voice->sample, nullptr) << "silenced before its samples went";
            EXPECT_EQ(engine->heldNotes[0][48], 0);
        }
        const int after = audio.blocks.load();
        while (audio.blocks.load() < after + 3)
            std::this_thread::yield();
    }
}

// Sample and instrument files previewed one after another with a note key,
// each while the last one's voice still plays on the rendering thread: each
// is read apart and put in place in one exchange under the song lock, its
// voices silenced first. A slot of the preview copied into the song, its
// audio shared, plays on beside the next previews.
TEST_F(FileBoxTest, FilesPreviewedOneAfterAnotherWhileTheirVoicesPlay)
{
    buildFolder();
    TesselSample snare;
    fillTone(snare, 0, "Snare");
    ASSERT_TRUE(snare.saveFile(scratch.file("snare.wav")));
    ASSERT_TRUE(engine->song.instruments[0].saveFile(scratch.file("brass.zip"), engine->song.samples));
    RenderingThread audio(*engine);
    TesselKeyEvent release = charKey('z');
    release.keyUp = 1;
    const auto select = [](TesselFileBox& b, const std::string& name) {
        int32_t wanted = -1;
        for (int32_t i = 0; i < b.getList().entryCount() && wanted < 0; ++i)
            if (b.getList().entry(i).name == name)
                wanted = i;
        ASSERT_GE(wanted, 0) << name;
        while (b.getList().getSelection() < wanted)
            b.onFileKey(namedKey(kVkDown));
        while (b.getList().getSelection() > wanted)
            b.onFileKey(namedKey(kVkUp));
    };
    const struct {
        int32_t mode;
        std::vector<std::string> files;
    } browsers[] = {{TesselFileBox::kSampleBrowser, {"drum.wav", "snare.wav", "link.wav"}},
                    {TesselFileBox::kInstrumentBrowser, {"strings.zip", "brass.zip"}}};
    int played = 0;
    for (const auto& browser : browsers) {
        auto b = box(scratch.path(), browser.mode);
        settle(*b);
        b->onFileKey(namedKey(kVkDown));   // the list takes the focus
        for (int round = 0; round < 5; ++round)
            for (const std::string& name : browser.files) {
                select(*b, name);
                b->onFileKey(charKey('z'));
                played += engine->heldNotes[0][48] != 0;
                const int blocks = audio.blocks.load();
                while (audio.blocks.load() < blocks + 2)
                    std::this_thread::yield();
                if (round % 2)
                    b->onFileKey(release);
            }
        if (browser.mode == TesselFileBox::kSampleBrowser) {
            TesselSampleEdit edit(editor.editing(), 5);
            ASSERT_EQ(b->preview().copySample(0, edit), kFileLoaded);
            edit.changed();
            ASSERT_TRUE(edit.commit());
            EXPECT_EQ(engine->song.samples[5].audio.buffers[0], b->preview().song().samples[0].audio.buffers[0]);
            ASSERT_TRUE(engine->playSample(48, 5));
        }
    }
    EXPECT_EQ(played, 5 * 5);
}
