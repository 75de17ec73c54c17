// The settings page's keys and clicks, and what each control's value does.

#include "editor/preferences/settings_page.h"

#include "editing/song_settings_edits.h"
#include "gui/bitmap.h"
#include "gui/lists/drop_list.h"
#include "platform/status_text.h"
#include "shell/preferences.h"
#include "resources/resource_ids.h"

#include <cstring>

namespace {

// Only the left button works the controls and the close box.
constexpr int32_t kLeftButton = 1;
// The editor keeps folders this long; the preferences keep less.
constexpr int32_t kFolderLength = 1024;
// One chooser title per folder box, in the same order as folders_: samples, instruments, modules.
constexpr const char* kFolderPrompts[3] = {
    "Select the directory which contains your samples...",
    "Select the directory which contains your instruments...",
    "Select the directory which contains your modules...",
};

// Every control is 11 pixels tall from its own top in kControlTops and shares one left and right
// edge.
CRect controlPlace(int32_t control)
{
    const int32_t top = TesselSettingsUI::kControlTops[control];
    return CRect(TesselSettingsUI::kControlLeft, top, TesselSettingsUI::kControlRight, top + 11);
}


} // namespace

// The refresh drop list is handed to adoptDropList after its two entries are added. The heading
// bitmap is released in the destructor.
TesselSettingsUI::TesselSettingsUI(TesselEditorPageServices* editor)
    : TesselSubPage(editor, resources::kSettingsPanel, kClassId),
      refresh_(new TesselDropList(controlPlace(kRefresh), nullptr, "Normal")), font_(controlPlace(kFace), editor),
      width_(controlPlace(kWidth), -1, 32, -1, 2, "Auto"),
      folders_{TesselPathBox(controlPlace(kSamples), kFolderLength, "", editor),
               TesselPathBox(controlPlace(kInstruments), kFolderLength, "", editor),
               TesselPathBox(controlPlace(kModules), kFolderLength, "", editor)},
      delay_(controlPlace(kDelay), -1, 250, -1, 3, "Auto"), heading_(new CBitmap(resources::kSettingsHeading))
{
    for (size_t i = 0; i < folders_.size(); ++i)
        folders_[i].chooserTitle = kFolderPrompts[i];
    refresh_->addEntry("Normal");
    refresh_->addEntry("Faster");
    adoptDropList(refresh_);
}

TesselSettingsUI::~TesselSettingsUI()
{
    heading_->forget();
}


const TesselPathBox& TesselSettingsUI::folderBox(int32_t control) const
{
    // The folder controls follow kSamples in order, so control minus kSamples indexes folders_.
    return folders_[static_cast<size_t>(control - kSamples)];
}

TesselControl* TesselSettingsUI::controlAt(int32_t control)
{
    switch (control) {
    case kRefresh: return refresh_;
    case kFace: return &font_;
    case kWidth: return &width_;
    case kDelay: return &delay_;
    // Any control not named above is treated as a folder box.
    default: return &folders_[static_cast<size_t>(control - kSamples)];
    }
}

std::string TesselSettingsUI::sliderText(int32_t control) const
{
    bool typed = false;
    // Any control other than kWidth reads the delay slider. The typed flag the readout reports is
    // discarded.
    return (control == kWidth ? width_ : delay_).readout(typed);
}

const char* TesselSettingsUI::refreshText() const
{
    return refresh_->shownText();
}

std::string* TesselSettingsUI::editorFolder(int32_t control) const
{
    TesselEditorPageServices* editor = owner();
    // With no owner there are no editor folders. Callers then fall back to the preference field or
    // skip the change.
    if (!editor)
        return nullptr;
    switch (control) {
    case kSamples: return &editor->sampleFolder();
    case kInstruments: return &editor->instrumentFolder();
    default: return &editor->moduleFolder();
    }
}

char* TesselSettingsUI::preferenceFolder(int32_t control) const
{
    TesselPreferences& preferences = getPreferences();
    switch (control) {
    case kSamples: return preferences.samplePath;
    case kInstruments: return preferences.instrumentPath;
    default: return preferences.modulePath;
    }
}

void TesselSettingsUI::opened()
{
    const TesselPreferences& preferences = getPreferences();
    refresh_->setValue(preferences.graphicsPriority ? 1.0f : 0.0f);
    font_.setFont(preferences.font);
    width_.value = preferences.fontWidth;
    delay_.value = preferences.midiDelay;
    // Each folder box starts from the editor's folder when there is an owner, otherwise from the
    // preference field.
    for (int32_t control = kSamples; control <= kModules; ++control) {
        const std::string* folder = editorFolder(control);
        TesselPathBox& box = folders_[static_cast<size_t>(control - kSamples)];
        box.init(*box.getRect(), kFolderLength, folder ? *folder : preferenceFolder(control), false);
    }
    // Opening always puts focus back on the refresh list.
    focus_ = kRefresh;
}

void TesselSettingsUI::applyFolder(int32_t control)
{
    TesselPathBox& box = folders_[static_cast<size_t>(control - kSamples)];
    std::string* folder = editorFolder(control);
    // An unchanged name, or no owner, writes nothing.
    if (!folder || box.name == *folder)
        return;
    // A folder longer than the preference's field is not kept cut: the old
    // one stays, in the preference, the editor and the box.
    if (box.name.size() >= static_cast<size_t>(TesselPreferences::kFolderSize)) {
        box.init(*box.getRect(), kFolderLength, *folder, false);
        platform::setStatusText("That folder's name is too long: the folder stays as it was.");
        return;
    }
    *folder = box.name;
    // Copies the name with its terminator into the preference field. The length check above keeps
    // the copy inside that field.
    std::memcpy(preferenceFolder(control), box.name.c_str(), box.name.size() + 1);
}

void TesselSettingsUI::apply(int32_t control)
{
    TesselPreferences& preferences = getPreferences();
    TesselEditorPageServices* editor = owner();
    switch (control) {
    case kRefresh:
        // Only a choice that differs from the stored preference reaches the editor.
        if ((refresh_->currentValue() != 0) != (preferences.graphicsPriority != 0) && editor)
            editor->setFastRefresh(refresh_->currentValue() != 0);
        break;
    case kFace:
        // Fonts are compared byte for byte over the whole font structure.
        if (std::memcmp(&font_.getFont(), &preferences.font, sizeof preferences.font) != 0 && editor)
            editor->setPatternFont(font_.getFont());
        break;
    case kWidth:
        if (width_.value != preferences.fontWidth && editor)
            editor->setPatternFontWidth(width_.value);
        break;
    case kDelay:
        if (delay_.value == preferences.midiDelay)
            break;
        // Unlike the other controls, the delay writes its preference here directly.
        preferences.midiDelay = delay_.value;
        // Without a MIDI output only the preference changes.
        if (editing)
            setMidiOutputDelay(*editing, delay_.value);
        break;
    default: applyFolder(control); break;
    }
}

void TesselSettingsUI::toControl(const TesselKeyEvent* key, int32_t buttons, const CPoint& point)
{
    TesselControl* control = controlAt(focus_);
    if (control == &font_)
        font_.setFont(getPreferences().font);   // the chooser starts from the font in use
    if (key)
        control->onKey(*key);
    else
        control->onMouse(buttons, point);
    // Each key or click is applied at once, with no separate confirm step.
    apply(focus_);
}

int32_t TesselSettingsUI::onKeyEvent(const TesselKeyEvent& key)
{
    if (key.keyUp)
        return 0;
    const uint8_t v = key.virtualKey;
    if (v == kVkTab || v == kVkDown || v == kVkUp) {
        const bool back = v == kVkUp || (v == kVkTab && (key.modifiers & kModShift));
        // Focus wraps around: stepping back from the first control lands on the last.
        focus_ = (focus_ + (back ? kControlCount - 1 : 1)) % kControlCount;
    } else if (v == kVkEscape) {
        // Escape only hides the page. Values already applied stay applied.
        hide();
    } else {
        toControl(&key, 0, CPoint());
    }
    setDirty();
    return 1;
}

int32_t TesselSettingsUI::onMouseDown(int32_t x, int32_t y, CDrawContext* /*context*/, int32_t buttons)
{
    // Anything other than a new left press is left unhandled.
    if (!newPress(buttons, kLeftButton))
        return 0;
    if (inCloseBox(x, y)) {
        hide();
        return 1;
    }
    const CPoint point(x, y);
    // The first control under the point takes focus and the click. A click that misses every
    // control is still reported as handled and marks the page dirty.
    for (int32_t i = 0; i < kControlCount; ++i) {
        if (!controlAt(i)->hitTest(point))
            continue;
        focus_ = i;
        toControl(nullptr, buttons, point);
        break;
    }
    setDirty();
    return 1;
}
