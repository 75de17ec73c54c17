// The "Audio Settings" dialog on the headless window layer over the fake
// audio system, worked by a user script: one step a pass of its modal loop.

#include "host/audio/routing_dialog.h"

#include "fake_audio.h"
#include "gui/dialogs/dialog_view.h"
#include "gui/frame/frame.h"
#include "host/host_dialogs.h"
#include "host_fixture.h"
#include "platform/headless/headless_window.h"
#include "platform/system/folders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace host;

namespace {

// Feeds the dialog's modal loop from a script. Each pass runs the next step in order, and every
// pass after the last step calls onCancel.
class ScriptedRoutingDlg : public RoutingDlg {
public:
    using Step = std::function<void(ScriptedRoutingDlg&)>;
    using RoutingDlg::RoutingDlg;

    std::vector<Step> steps;
    DialogView& items() { return *view(); }
    // Dereferences the view's entry for id without a check, so id must name an item of this
    // dialog.
    const DialogItem& item(int32_t id) { return *view()->item(id); }
    // The headless window inside the dialog's frame. Clicks are sent to it, and the tests read its
    // image.
    platform::Window& inner() { return *view()->getFrame()->getWindow(); }

protected:
    void onModalPass() override
    {
        // next only grows, so each step runs once, on the pass after the step before it. A step
        // that closes the dialog leaves the later steps unrun.
        if (next < steps.size())
            steps[next++](*this);
        else
            onCancel();
    }

private:
    size_t next = 0;
};

class RoutingDialogTest : public hosttest::HostStateTest {
protected:
    void SetUp() override
    {
        HostStateTest::SetUp();
        audio = hosttest::makeFakeAudio();
        audio.apiDefaults = {0, 2};
        state.settings.apiName = "ALSA";
        state.settings.deviceName = "Speakers (USB Audio)";
        // Six routes, with only the first two set. The first step expects exactly the front left
        // and front right lists to be enabled.
        state.settings.routes = {1, 2, 0, 0, 0, 0};
        platform::WindowOptions options;
        options.kind = platform::WindowOptions::Kind::TopLevel;
        options.rect = {0, 0, 893, 621};
        owner = windows.createWindow(options);
    }

    // Runs one dialog to its end on the given steps. Only an OK result passes the dialog's copy of
    // the settings to the model's accept, and the later checks of state.settings rely on that.
    intptr_t run(std::vector<ScriptedRoutingDlg::Step> steps)
    {
        ScriptedRoutingDlg dialog(owner.get(), audio, output, state);
        dialog.steps = std::move(steps);
        const intptr_t result = dialog.doModalWithInstance(&hostDialogs());
        if (result == IDOK)
            dialog.model().accept();
        return result;
    }

    void click(ScriptedRoutingDlg& d, int32_t id)
    {
        // Clicks the centre of the item's rectangle, found by integer halving: a rect from 10 to
        // 21 across is clicked at 15.
        const CRect& r = d.item(id).rect;
        windows.click(d.inner(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    hosttest::FakeAudioSystem audio;
    // Declared after audio, so audio is built before output is built from it.
    AudioOutput output{audio, state};
    platform::HeadlessWindowSystem windows;
    std::unique_ptr<platform::Window> owner;
};

} // namespace

TEST_F(RoutingDialogTest, ShowsTheSettingsAndAppliesWhatTheUserChose)
{
    // The stream opens before the dialog. The dialog then has a running stream whose 12 ms latency
    // the first step tells apart from the slider's 100 ms.
    ASSERT_TRUE(output.openAudioStream());
    std::string title;
    const intptr_t result = run({
        [&](ScriptedRoutingDlg& d) {
            title = windows.title(*d.window());
            DialogView& v = d.items();
            EXPECT_EQ(v.item(kDriverList)->entries, (std::vector<std::string>{"ALSA", "JACK"}));
            EXPECT_EQ(v.text(kDeviceList), "Speakers (USB Audio)");
            EXPECT_EQ(v.item(kRateList)->entries.size(), 5u);
            EXPECT_EQ(v.text(kFrontRightList), "Speakers 2");
            EXPECT_EQ(v.text(kLatencyText), "100 ms");   // as the slider, not the stream's 12 ms
            EXPECT_EQ(v.text(kDeviceLatencyText), "12 ms");   // the stream's, under it
            EXPECT_EQ(v.position(kLatencyTrackbar), 100);
            EXPECT_FALSE(v.isEnabled(kControlPanelButton));
            for (int32_t id : {kFrontLeftList, kFrontRightList, 1009, 1010, 1011, kRightSurroundList})
                EXPECT_EQ(v.isEnabled(id), id == kFrontLeftList || id == kFrontRightList) << id;
            // What a person sees.
            EXPECT_TRUE(platform::makeFolders("screenshots"));
            EXPECT_TRUE(d.inner().image().writePng("screenshots/audio_settings_headless.png"));
            // The answer is queued before the click, so the popup the click opens takes it.
            windows.answerPopup(0);   // "Line Out", the first device
            click(d, kDeviceList);
        },
        [&](ScriptedRoutingDlg& d) {
            EXPECT_EQ(d.item(kFrontLeftList).entries.size(), 9u);
            EXPECT_EQ(d.items().text(kFrontRightList), "Line Out 2");
            // The copy differs from what plays: the latency text is greyed.
            EXPECT_FALSE(d.items().isEnabled(kLatencyText));
            // Apply hands the copy over while the dialog stays open, which the next step checks
            // through state.settings and the re-enabled latency text.
            click(d, kApplyButton);
        },
        [&](ScriptedRoutingDlg& d) {
            EXPECT_EQ(state.settings.deviceName, "Line Out");
            EXPECT_TRUE(d.items().isEnabled(kLatencyText));
            // End on the focused slider moves it to its far end, which the next step reads as 1000
            // ms.
            d.items().setFocus(kLatencyTrackbar);
            windows.pressKey(platform::kWinEnd);
        },
        [&](ScriptedRoutingDlg& d) {
            EXPECT_EQ(d.items().text(kLatencyText), "1000 ms");
            windows.pressKey(platform::kWinReturn);   // the default button: OK
        },
    });
    // Return pressed OK in the last step, so run called accept. The stream was then asked for 1000
    // ms as 1.0 second of suggested latency.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(title, "Audio Settings");
    EXPECT_EQ(state.settings.latency, 1000.0);
    EXPECT_EQ(audio.lastRequest.device, 1);   // Line Out
    EXPECT_EQ(audio.lastRequest.channels, 2);
    EXPECT_EQ(audio.lastRequest.suggestedLatency, 1.0);
}

// PortAudio's name for JACK is the longest of its drivers' names: every
// letter of it is shown, its last one drawn inside the list's strip.
TEST_F(RoutingDialogTest, TheLongestDriverNameIsShownWhole)
{
    const std::string jack = "JACK Audio Connection Kit";
    // Replaces the second driver's name, and apiName selects it, so the driver list shows the long
    // name.
    audio.apis[1] = jack;
    state.settings.apiName = jack;
    state.settings.deviceName = "system";
    constexpr int32_t kCell = 8;    // the lists' font
    constexpr int32_t kInset = 2;   // the text's place in the strip
    run({[&](ScriptedRoutingDlg& d) {
        ASSERT_EQ(d.items().text(kDriverList), jack);
        EXPECT_TRUE(platform::makeFolders("screenshots"));
        EXPECT_TRUE(d.inner().image().writePng("screenshots/audio_settings_long_driver.png"));
        const CRect& list = d.item(kDriverList).rect;
        // The name has 25 letters, so the last cell starts at list.left + 2 + 8 × 24 = left + 194.
        // It must end by right − 1, so the strip needs right ≥ left + 203.
        const int32_t lastCell = list.left + kInset + kCell * static_cast<int32_t>(jack.size() - 1);
        EXPECT_LE(lastCell + kCell, list.right - 1);
        // The final "t" in the ink of the "J".
        const platform::Image& shown = d.inner().image();
        // Sums the three channels. The brightest pixel in the first letter's cell is taken as the
        // ink, and the first one found wins a tie.
        const auto brightness = [](platform::Colour c) { return c.red + c.green + c.blue; };
        platform::Colour ink = shown.pixelAt(list.left + kInset, list.top);
        for (int32_t y = list.top; y < list.bottom; ++y)
            for (int32_t x = list.left + kInset; x < list.left + kInset + kCell; ++x)
                if (brightness(shown.pixelAt(x, y)) > brightness(ink))
                    ink = shown.pixelAt(x, y);
        // Counts pixels of exactly the ink colour in the last letter's cell. Five or more means
        // the letter was drawn there, not clipped off.
        int inked = 0;
        for (int32_t y = list.top; y < list.bottom; ++y)
            for (int32_t x = lastCell; x < lastCell + kCell; ++x)
                inked += shown.pixelAt(x, y) == ink ? 1 : 0;
        EXPECT_GE(inked, 5);
    }});
}
