/*
 * Turns the playing voices into one row per channel and draws those rows incrementally. capture
 * reads, under the song lock, each channel's first voice and copies what its row needs into
 * voices_. drawRows and drawVoice then compare each visible row with its Shown record in shown_,
 * draw only the parts that differ and update the record. Two sliders per channel live in sliders_,
 * volume at even and panning at odd indexes, moved into their rows by placeSliders, and reset
 * clears records so rows are drawn anew.
 */
#include "editor/info/info_display.h"

#include "editing/playing_voices.h"
#include "engine/voice/voice.h"
#include "gui/bitmap.h"
#include "gui/bitmap_text.h"
#include "gui/controls/control_skin.h"
#include "gui/draw_context.h"
#include "gui/page_fonts.h"
#include "model/song/module.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr CColor kCellBackground{0, 0, 0, 0};
constexpr int32_t kFontWidth = 8;
// Sliders run from 0 to 64, and captured volume and panning are clamped to that range.
constexpr int32_t kSliderRange = 64;
// Scale from a summed peak to meter pixels: a level of 0.3 gives 60.
constexpr float kMeterScale = 200.0f;

TesselFont* cursorFont()
{
    return pageFont(resources::kFontWhite, kFontWidth);
}

TesselFont* normalFont()
{
    return pageFont(resources::kFontNormal, kFontWidth);
}

TesselFont* mutedFont()
{
    return pageFont(resources::kFontMuted, kFontWidth);
}

void drawText(VSTGUI::CDrawContext* into, const char* text, int32_t x, int32_t y, TesselFont* font)
{
    drawBitmapText(into, text, x, y, font, &kCellBackground);
}

// The row's level as a meter width: both peaks added, scaled, rounded and
// made positive; limited before it becomes an integer, since a peak may be
// anything a sample's data holds.
int32_t levelWidth(float level)
{
    const double scaled = std::fabs(static_cast<double>(level) * kMeterScale);
    // The negated test also catches NaN and infinity, which compare false, so the cast never sees
    // them; 1000 is later clamped to the meter width.
    if (!(scaled < 1000.0))
        return 1000;
    return static_cast<int32_t>(std::lround(scaled));
}

// What channel c's row shows: its mute, and what its first voice plays.
TesselInfoVoice rowOf(const TesselModule& song, int32_t c, const TesselVoice* voice)
{
    TesselInfoVoice shown;
    shown.muted = song.channels[static_cast<size_t>(c)].mute != 0;
    // A missing or inactive voice leaves only the mute flag set.
    if (!voice || !(voice->state() & voice_state::kActive))
        return shown;
    shown.active = true;
    const int32_t number = voice->instrumentNumber;
    // Instrument numbers are 1-based; any other number shows no instrument, name or sample.
    if (number >= 1 && number <= kInstruments) {
        const TesselInstrument& instrument = song.instruments[static_cast<size_t>(number - 1)];
        shown.instrument = number;
        std::memcpy(shown.name, instrument.name, kInstrumentNameLength);
        if (voice->note >= 0 && voice->note < kKeys) {
            shown.hasNote = true;
            shown.sample = instrument.keymap.keyRow(voice->note).instrument;
        }
    }
    // Three characters are copied, leaving the array's last byte zero.
    std::memcpy(shown.stateText, voice->noteText, sizeof shown.stateText - 1);
    // Packs state << 24 | t0 << 16 | t1 << 8 | t2; only the state's low byte survives the shifts,
    // so a change there or in the text changes the code.
    uint32_t code = voice->state();
    for (int i = 0; i < 3; ++i)
        code = code << 8 | static_cast<uint8_t>(shown.stateText[i]);
    shown.stateCode = code;
    shown.volume = std::clamp<int32_t>(voice->volume, 0, kSliderRange);
    shown.panning = std::clamp<int32_t>(voice->panning, 0, kSliderRange);
    shown.level = voice->peaks[0] + voice->peaks[1];
    return shown;
}

} // namespace

TesselInfoDisplay::TesselInfoDisplay() : meter_(new CBitmap(resources::kLevelMeter))
{
    for (int32_t c = 0; c < kChannels; ++c) {
        // Volume starts at full (64) and panning in the middle (32), which is also panning's
        // default value.
        auto volume = std::make_unique<TesselSlider>(CRect(), 0, kSliderRange, kSliderRange, 2);
        auto panning = std::make_unique<TesselSlider>(CRect(), 0, kSliderRange, kSliderRange / 2, 2);
        volume->setCompact(true);
        panning->setCompact(true);
        panning->setDefaultValue(kSliderRange / 2);
        // Channel c's volume slider goes to index 2c and its panning slider to 2c + 1, as slider()
        // reads them.
        sliders_[static_cast<size_t>(2 * c)] = std::move(volume);
        sliders_[static_cast<size_t>(2 * c + 1)] = std::move(panning);
    }
    placeSliders(0);
}

TesselInfoDisplay::~TesselInfoDisplay()
{
    meter_->forget();
}

size_t TesselInfoDisplay::clampChannel(int32_t channel)
{
    // Out-of-range channels map to the nearest end: -5 gives 0 and 70 gives 63.
    return static_cast<size_t>(std::clamp(channel, 0, kChannels - 1));
}

TesselSlider& TesselInfoDisplay::slider(int32_t channel, bool panning)
{
    return *sliders_[2 * clampChannel(channel) + (panning ? 1 : 0)];
}

void TesselInfoDisplay::placeSliders(int32_t firstChannel)
{
    for (int32_t c = 0; c < kChannels; ++c) {
        // Channels above firstChannel get a y above the first row and those past the visible rows
        // lie below them; with firstChannel 10, channel 12 goes to y 48.
        const int32_t y = kFirstRowY + kRowHeight * (c - firstChannel);
        slider(c, false).setRect(CRect(kVolumeLeft, y, kVolumeRight, y + kRowHeight));
        slider(c, true).setRect(CRect(kVolumeRight, y, kPanningRight, y + kRowHeight));
    }
}

void TesselInfoDisplay::reset(int32_t channel)
{
    // Any negative channel clears every row.
    if (channel < 0) {
        shown_.fill(Shown{});
        return;
    }
    // For a single channel the mute flag is kept, since drawRows redraws the number only when the
    // mute state changes.
    const bool muted = shown_[clampChannel(channel)].muted;
    shown_[clampChannel(channel)] = Shown{};
    shown_[clampChannel(channel)].muted = muted;
}

bool TesselInfoDisplay::capture(TesselSongEditing& editing, uint32_t waitMs)
{
    // The callback copies every channel while the lock is held; when capture fails, voices_ keeps
    // the previous copy.
    return readFirstVoices(editing, waitMs, [this](const TesselModule& song, const TesselFirstVoices& voices) {
        for (int32_t c = 0; c < kChannels; ++c)
            voices_[static_cast<size_t>(c)] = rowOf(song, c, voices[static_cast<size_t>(c)]);
    });
}

void TesselInfoDisplay::drawRows(VSTGUI::CDrawContext* into, VSTGUI::CBitmap* background, int32_t firstChannel,
                                 int32_t cursor, bool redrawAll, int32_t pageRight)
{
    // At most 48 rows, stopping at the last channel.
    for (int32_t r = 0; r < kVisibleRows && firstChannel + r < kChannels; ++r) {
        const int32_t c = firstChannel + r;
        const int32_t y = kFirstRowY + kRowHeight * r;
        const TesselInfoVoice& voice = voices_[static_cast<size_t>(c)];
        Shown& shown = shown_[static_cast<size_t>(c)];
        char number[16];
        // Channel numbers are 1-based with two digits: channel 4 shows as 05.
        std::snprintf(number, sizeof number, "%.2d", c + 1);
        if (voice.muted) {
            // A muted row is drawn once on the change: the cursor row keeps its number in the
            // muted font, others are blanked, and the record is cleared so unmuting draws
            // everything again.
            if (redrawAll || !shown.muted) {
                drawText(into, c == cursor ? number : "   ", kNumberX, y, mutedFont());
                shown = Shown{};
            }
        } else {
            if (redrawAll || shown.muted)
                drawText(into, number, kNumberX, y, c == cursor ? cursorFont() : normalFont());
            if (voice.active) {
                drawVoice(into, c, y);
            } else if (shown.active) {
                if (background)
                    background->draw(into, CRect(kRestoreX, y, pageRight, y + kRowHeight), CPoint(kRestoreX, y));
                shown = Shown{};
            }
            shown.active = voice.active;
        }
        shown.muted = voice.muted;
    }
}

void TesselInfoDisplay::drawVoice(VSTGUI::CDrawContext* into, int32_t channel, int32_t y)
{
    const TesselInfoVoice& voice = voices_[static_cast<size_t>(channel)];
    Shown& shown = shown_[static_cast<size_t>(channel)];
    char text[32];
    // Instrument, sample and name are drawn together, only when the instrument differs from the
    // one shown.
    if (voice.instrument > 0 && voice.instrument != shown.instrument) {
        std::snprintf(text, sizeof text, "%.2d", voice.instrument);
        drawText(into, text, kInstrumentX, y, cursorFont());
        if (voice.hasNote && voice.sample > 0)
            std::snprintf(text, sizeof text, "%.2d", voice.sample);
        else
            std::snprintf(text, sizeof text, "--");
        drawText(into, text, kSampleX, y, normalFont());
        std::snprintf(text, sizeof text, "%.25s", voice.name);
        drawText(into, text, kNameX, y, normalFont());
        shown.instrument = voice.instrument;
    }
    // The record starts at -1 and is 64-bit, so it differs from any 32-bit code and the first
    // state is always drawn.
    if (static_cast<int64_t>(voice.stateCode) != shown.stateCode) {
        std::snprintf(text, sizeof text, "%-3.3s", voice.stateText);
        drawText(into, text, kStateX, y, normalFont());
        shown.stateCode = voice.stateCode;
    }
    if (voice.volume != shown.volume) {
        slider(channel, false).draw(into, voice.volume, false);
        shown.volume = voice.volume;
    }
    if (voice.panning != shown.panning) {
        slider(channel, true).draw(into, voice.panning, false);
        shown.panning = voice.panning;
    }
    // The meter averages the new width with the last drawn one: a level width of 80 after 20 gives
    // 50, kept within 1..100, so an active voice always shows at least one pixel.
    const int32_t width = std::clamp((levelWidth(voice.level) + shown.meter) / 2, 1, kMeterWidth);
    meter_->draw(into, CRect(kMeterX, y, kMeterX + width, y + kRowHeight));
    shown.meter = width;
}
