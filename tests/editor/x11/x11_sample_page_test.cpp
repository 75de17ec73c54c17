// The sample page on a real X server of the test's own: the editor opened
// over a host window of a second connection, keys through the host's key
// calls, and PNG screenshots of the list with a stereo sample, a zoomed loop
// view, the browser and a long load under way, read back from the server;
// the pointer's shape as the server shows it through XFixes.

#include "editor/core/splash_page.h"
#include "editor/core/tessel_editor.h"
#include "editor/sample_list/sample_list_page.h"
#include "engine/engine.h"
#include "model/scratch_folder.h"
#include "pagekit/file_box.h"
#include "pagekit/page_globals.h"
#include "platform/graphics/image.h"
#include "platform/status_text.h"
#include "platform/system/folders.h"
#include "plugin/fake_host.h"
#include "plugin/plugin_globals.h"
#include "plugin/plugin_object.h"
#include "resources/palette.h"
#include "shell/preferences.h"
#include "support/outside_tools.h"
#include "support/x11_grab.h"
#include "support/xvfb_server.h"
#include "x11_editor_fixture.h"
#include "support/x11_pointer_shape.h"

// After the window layer's headers: Xlib's macros rename two of its messages.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kPageLeft = TesselEditor::kSidePageLeft;
constexpr int32_t kPageTop = TesselEditor::kSidePageTop;

class SamplePageOnX : public EditorOnX {
protected:
    void SetUp() override
    {
        EditorOnX::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        editor->sampleFolder() = scratch.path() + "/";
    }

    // The host's calls with an index (keys).
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        AEffect* effect = plugin->getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // A host key call: a named key (VST virtual key) or a character.
    void key(uint8_t virtualKey, int32_t character = 0)
    {
        dispatch(effEditKeyDown, character, virtualKey);
        dispatch(effEditKeyUp, character, virtualKey);
        idlePasses(3);
    }
    // The editor opened over a host window of a second connection, its
    // splash faded by a key.
    void openOverHostWindow()
    {
        XSetWindowAttributes set{};
        const ::Window hostWindow = XCreateWindow(host, DefaultRootWindow(host), 100, 40, 493, 36, 0, CopyFromParent,
                                                  InputOutput, CopyFromParent, 0, &set);
        XMapWindow(host, hostWindow);
        XSync(host, False);
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow)), 1);
        idlePasses(10);
        ASSERT_NE(editor->editorWindow(), nullptr);
        key(54);   // Shift: the splash fades
        for (int i = 0; i < 100 && editor->splash()->isShown(); ++i)
            idlePasses(1);
    }
    // The sample page's file browser (F3, then F3 on the page), its first
    // look at the folder done.
    void openBrowser(TesselSampleListUI*& page)
    {
        key(kVkF1 + 2);
        key(kVkF1 + 2);
        page = dynamic_cast<TesselSampleListUI*>(editor->pages().sampleList);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->listMode(), TesselSampleListUI::kBrowserMode);
        for (int i = 0; i < 100 && page->fileBox().firstScanPending(); ++i)
            idlePasses(1);
    }
    // The editor window as the server holds it, written as a PNG.
    platform::Image shot(const std::string& name)
    {
        const auto xid = static_cast<::Window>(editor->editorWindow()->handle());
        platform::Image picture = grabWindow(host, xid);
        EXPECT_TRUE(platform::makeFolders("screenshots") && picture.writePng("screenshots/" + name));
        return picture;
    }
    // Pixels of a colour in a page rectangle of the shot.
    static int count(const platform::Image& picture, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     platform::Colour colour)
    {
        int n = 0;
        for (int32_t y = kPageTop + top; y < kPageTop + bottom; ++y)
            for (int32_t x = kPageLeft + left; x < kPageLeft + right; ++x)
                n += picture.pixelAt(x, y) == colour;
        return n;
    }
    // A stereo chord in slot 1: a sine on the left, a slower one on the right.
    void stereoSample()
    {
        TesselSample& s = plugin->getEngine().song.samples[0];
        constexpr uint32_t kFrames = 44100;
        ASSERT_TRUE(s.audio.allocate(2, kFrames));
        for (uint32_t f = 0; f < kFrames; ++f) {
            const float fade = 1.0f - static_cast<float>(f) / kFrames;
            s.audio.buffers[0][f] = 30000.0f * fade * std::sin(0.01f * static_cast<float>(f));
            s.audio.buffers[1][f] = 20000.0f * std::sin(0.0023f * static_cast<float>(f));
        }
        s.setName("Stereo pad");
        s.filename = "pad.wav";
        s.length = kFrames;
        s.channels = 2;
        s.bits = 16;
        s.speed = s.fileRate = 44100;
        s.loop.type = 1;
        s.loop.setBegin(11025);
        s.loop.setEnd(33075);
        s.sustain.setEnd(kFrames);
        s.vibrato = {8, 0, 4, 20};
        s.buildOverview();
    }

    ScratchFolder scratch;
};

TEST_F(SamplePageOnX, ListModeWithAStereoSampleAZoomedLoopAndTheBrowser)
{
    scratch.write("kick.wav", "RIFF");
    scratch.write("Loops.zip", "PK");
    ASSERT_EQ(mkdir(scratch.file("drums").c_str(), 0700), 0);
    stereoSample();
    ASSERT_NO_FATAL_FAILURE(openOverHostWindow());
    key(kVkF1 + 2);   // F3
    ASSERT_EQ(currentPageNumber(), kSampleListPage);
    auto* page = dynamic_cast<TesselSampleListUI*>(editor->pages().sampleList);
    ASSERT_NE(page, nullptr);

    const platform::Image list = shot("sample_list_stereo.png");
    const platform::Colour wave = resources::palette::kInkCyan;
    // Both lanes of the waveform carry the overview.
    EXPECT_GT(count(list, 278, 30, 690, 132, wave), 2000);
    EXPECT_GT(count(list, 278, 134, 690, 236, wave), 2000);

    key(2);    // Tab: the file name
    for (int i = 0; i < 3; ++i)
        key(14);   // Down: speed, loop type, loop begin
    key(10);   // Home, then four digits right: ten frames a column
    for (int i = 0; i < 4; ++i)
        key(13);
    ASSERT_EQ(page->focusedField(), TesselSampleFields::kLoopBegin);
    const platform::Image zoom = shot("sample_loop_zoom.png");
    // The two points' marks, in the middle of each view.
    const platform::Colour mark = resources::palette::kInkAmber;
    EXPECT_GT(count(zoom, 278 + 102, 30, 278 + 103, 236, mark), 60);
    EXPECT_GT(count(zoom, 278 + 207 + 102, 30, 278 + 207 + 103, 236, mark), 60);
    EXPECT_GT(count(zoom, 278, 30, 690, 236, wave), 300);

    key(kVkF1 + 2);   // F3 on the page: the browser
    ASSERT_EQ(page->listMode(), TesselSampleListUI::kBrowserMode);
    for (int i = 0; i < 100 && page->fileBox().firstScanPending(); ++i)
        idlePasses(1);
    idlePasses(3);
    const platform::Image browser = shot("sample_browser.png");
    EXPECT_EQ(count(browser, 278, 30, 690, 236, wave), 0);   // the waveform has gone
    // The folder's entries in the list: "/", "..", the folder and the two files.
    EXPECT_GT(count(browser, 280, 42, 680, 90, resources::palette::kInkNormal), 100);

    dispatch(effEditClose);
}

// What the audio thread sees of the song lock before each of its blocks:
// whether the block would give up waiting (100 ms) and go silent, and how
// long it would wait, counted in the processor time that the editor's
// thread, which takes the lock, spends meanwhile. A machine too busy to run
// either thread for a while changes neither figure: a hold that does little
// work stays short however long its thread is set aside; a file read or
// decoded under the lock shows as the decoder's work.
class LockWatch {
public:
    explicit LockWatch(pthread_t editorThread) { pthread_getcpuclockid(editorThread, &editorClock_); }

    void beforeBlock(platform::RecursiveTimedMutex& lock)
    {
        if (lock.lockToShare(0)) {
            lock.unlock();
            return;
        }
        ++contended;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        uint64_t takes = lock.changingTakes();
        double from = editorMs();
        while (!lock.lockToShare(0)) {
            const double now = editorMs();
            // Another take since: a hold of its own.
            if (lock.changingTakes() != takes) {
                takes = lock.changingTakes();
                from = now;
            }
            longestHoldMs = std::max(longestHoldMs, now - from);
            if (std::chrono::steady_clock::now() > giveUp) {
                ++silent;
                return;
            }
            std::this_thread::yield();
        }
        lock.unlock();
    }

    int contended = 0;
    int silent = 0;
    double longestHoldMs = 0.0;

private:
    double editorMs() const
    {
        timespec t{};
        clock_gettime(editorClock_, &t);
        return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
    }
    clockid_t editorClock_{};
};

// Two long FLAC files made by sox and flac, each previewed in the browser
// with a note key through the host's key calls while a host's audio thread
// renders 64-frame blocks at real-time pace: none gives up waiting for the
// song lock, and none waits longer than a period. The preview plays the
// file, and the browser shows its details (a PNG of it is written).
TEST_F(SamplePageOnX, LongFlacFilesPreviewedBesideTheAudioThreadNeverMakeABlockWait)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac"}));
    const std::string make = "cd '" + scratch.path() + "' && sox -R -n -r 44100 -c 2 -b 16 n.wav synth 90 pinknoise"
                             " && flac -s -f -o first.flac n.wav && cp first.flac second.flac && rm n.wav";
    ASSERT_EQ(std::system(make.c_str()), 0);
    constexpr int kBlock = 64;
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effSetBlockSize, 0, kBlock);
    dispatch(effMainsChanged, 0, 1);
    stereoSample();
    ASSERT_NO_FATAL_FAILURE(openOverHostWindow());
    TesselSampleListUI* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBrowser(page));
    TesselFileBox& box = page->fileBox();
    TesselEngine& engine = plugin->getEngine();
    const int32_t note = editor->noteFromKey(charKey('q'));
    ASSERT_GE(note, 0);

    LockWatch watch(pthread_self());
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        AEffect* effect = plugin->getAeffect();
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        while (running) {
            watch.beforeBlock(engine.song.songLock());
            effect->processReplacing(effect, nullptr, outputs, kBlock);
            ++blocks;
            next.tv_nsec += 1000000000L * kBlock / 44100;
            if (next.tv_nsec >= 1000000000L) {
                next.tv_nsec -= 1000000000L;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
    });
    int previewed = 0;
    for (const char* name : {"first.flac", "second.flac"}) {
        for (int i = 0; i < 10 && box.getList().entry(box.getList().getSelection()).name != name; ++i)
            key(14);   // Down
        ASSERT_EQ(box.getList().entry(box.getList().getSelection()).name, name);
        const int before = blocks.load();
        dispatch(effEditKeyDown, 'q', 0);
        EXPECT_GT(blocks.load(), before + 10) << "blocks went on while " << name << " was read";
        EXPECT_NE(engine.heldNotes[0][note], 0) << name << " plays";
        previewed += box.previewModule()->samples[0].length > 44100 * 89;
        EXPECT_FALSE(box.getList().entry(box.getList().getSelection()).detail.empty()) << name;
        dispatch(effEditKeyUp, 'q', 0);
        idlePasses(3);
    }
    running = false;
    audio.join();
    EXPECT_EQ(previewed, 2);
    EXPECT_EQ(watch.silent, 0);
#ifndef QB_SANITIZED_BUILD
    EXPECT_LT(watch.longestHoldMs, 1e3 * kBlock / 44100) << watch.contended << " blocks met the lock taken";
#endif

    const platform::Image browser = shot("sample_browser_preview.png");
    EXPECT_GT(count(browser, 280, 42, 680, 90, resources::palette::kInkNormal), 100);

    // Chosen, the file goes into slot 1 in place of the stereo pad, and the
    // list shows its waveform.
    key(4);   // Return
    EXPECT_EQ(engine.song.samples[0].length, box.previewModule()->samples[0].length);
    key(kVkF1 + 2);   // F3: back to the list
    ASSERT_EQ(page->listMode(), TesselSampleListUI::kListMode);
    const platform::Image list = shot("sample_list_long_flac.png");
    EXPECT_GT(count(list, 278, 30, 690, 132, resources::palette::kInkCyan), 2000);
    dispatch(effEditClose);
}

int differingPixels(const platform::Image& a, const platform::Image& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    int n = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x)
            n += !(a.pixelAt(x, y) == b.pixelAt(x, y));
    return n;
}

// The pointer drawn over a shot of a window at its place, as a user sees it.
void drawPointer(platform::Image& picture, const PointerShape& shape, Display* display, ::Window w)
{
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, DefaultRootWindow(display), w, shape.x - shape.hotX, shape.y - shape.hotY, &x, &y,
                          &child);
    uint32_t* pixels = picture.mutablePixels();
    for (int row = 0; row < shape.height; ++row)
        for (int column = 0; column < shape.width; ++column) {
            const int px = x + column, py = y + row;
            const uint32_t p = shape.pixels[size_t(row * shape.width + column)];
            const uint32_t alpha = p >> 24;
            if (alpha == 0 || px < 0 || py < 0 || px >= picture.width() || py >= picture.height())
                continue;
            uint32_t& under = pixels[py * picture.stride() + px];
            uint32_t mixed = 0;
            // The cursor's colours come premultiplied.
            for (int bits = 0; bits < 24; bits += 8)
                mixed |= std::min<uint32_t>(255, ((p >> bits) & 0xFF) + ((under >> bits) & 0xFF) * (255 - alpha) / 255)
                         << bits;
            under = mixed;
        }
}

// A five-minute FLAC made by sox and flac, chosen in the browser with Return:
// while it decodes on the editor's thread, which pumps nothing meanwhile, the
// server already shows the toolbar's "Loading sample(s)..." line and the busy
// pointer over the pages and over the toolbar, as another connection sees
// them (a PNG of the page with the pointer drawn in is written). After the
// load the pointer is the one from before again.
TEST_F(SamplePageOnX, ALongFlacLoadingIntoASlotShowsTheLoadingLineAndTheBusyPointer)
{
    ASSERT_TRUE(outside_tools::have({"sox", "flac"}));
    const std::string make = "cd '" + scratch.path() + "' && sox -R -n -r 44100 -c 2 -b 16 n.wav synth 300 pinknoise"
                             " && flac -s -f -0 -o long.flac n.wav && rm n.wav";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The cursor font's own shapes on the test's and the editor's
    // connections, made from here on: they hold still, where a theme's
    // animated watch shows another frame at each look.
    const EnvironmentSetting coreCursors("XCURSOR_CORE", "1");
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(host, &eventBase, &errorBase));
    const PointerShape watch = fontCursorShape(host, XC_watch);
    ASSERT_GT(watch.width, 1) << "the watch should be a still shape of the cursor font";

    ASSERT_NO_FATAL_FAILURE(openOverHostWindow());
    TesselSampleListUI* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBrowser(page));
    TesselFileBox& box = page->fileBox();
    for (int i = 0; i < 10 && box.getList().entry(box.getList().getSelection()).name != "long.flac"; ++i)
        key(kVkDown);
    ASSERT_EQ(box.getList().entry(box.getList().getSelection()).name, "long.flac");

    const auto pagesXid = static_cast<::Window>(editor->frame2()->getWindow()->handle());
    const auto toolbarXid = static_cast<::Window>(editor->toolbarFrame()->getWindow()->handle());
    pointTo(host, toolbarXid);
    const PointerShape overToolbarBefore = pointerShape(host);
    pointTo(host, pagesXid);
    idlePasses(2);
    const PointerShape overPagesBefore = pointerShape(host);
    ASSERT_FALSE(overPagesBefore.sameShape(watch));
    const platform::Image toolbarBefore = grabWindow(host, toolbarXid);

    // Another connection watches the pointer over the pages and, once it is
    // the busy one, reads the windows and moves the pointer onto the toolbar.
    std::atomic<bool> loadReturned{false};
    bool busyOverPages = false, busyOverToolbar = false, seenWhileLoading = false;
    platform::Image toolbarDuring, pagesDuring;
    PointerShape busy;
    std::thread watcher([&] {
        Display* look = XOpenDisplay(server->name().c_str());
        if (!look)
            return;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!loadReturned && std::chrono::steady_clock::now() < giveUp) {
            busy = pointerShape(look);
            if (!busy.sameShape(watch)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            busyOverPages = true;
            toolbarDuring = grabWindow(look, toolbarXid);
            pagesDuring = grabWindow(look, pagesXid);
            pointTo(look, toolbarXid);
            busyOverToolbar = pointerShape(look).sameShape(watch);
            seenWhileLoading = !loadReturned;
            break;
        }
        XCloseDisplay(look);
    });
    dispatch(effEditKeyDown, 0, kVkReturn);   // the load, on this thread
    loadReturned = true;
    watcher.join();
    dispatch(effEditKeyUp, 0, kVkReturn);
    idlePasses(3);

    TesselEngine& engine = plugin->getEngine();
    EXPECT_GE(engine.song.samples[0].length, 300 * 44100);
    EXPECT_TRUE(busyOverPages) << "the pointer over the pages was never the busy one";
    EXPECT_TRUE(seenWhileLoading);
    EXPECT_TRUE(busyOverToolbar);
    ASSERT_FALSE(pagesDuring.empty());
    drawPointer(pagesDuring, busy, host, pagesXid);
    EXPECT_TRUE(platform::makeFolders("screenshots") && pagesDuring.writePng("screenshots/sample_load_busy.png")
                && toolbarDuring.writePng("screenshots/sample_load_busy_toolbar.png"));

    // The toolbar during the load is the toolbar drawn with the loading line.
    platform::setFileMessage("Loading sample(s)...");
    editor->drawToolbarNow();
    editor->windowSystem()->presentNow();
    const platform::Image loadingLine = grabWindow(host, toolbarXid);
    EXPECT_GT(differingPixels(toolbarBefore, loadingLine), 50);
    EXPECT_EQ(differingPixels(toolbarDuring, loadingLine), 0);

    // Afterwards, each window's pointer as it was.
    pointTo(host, pagesXid);
    EXPECT_TRUE(pointerShape(host).sameShape(overPagesBefore));
    pointTo(host, toolbarXid);
    EXPECT_TRUE(pointerShape(host).sameShape(overToolbarBefore));
    EXPECT_EQ(editor->frame2()->getWindow()->cursor(), platform::Cursor::Arrow);
    dispatch(effEditClose);
}

} // namespace
