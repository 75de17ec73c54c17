// The instrument page's controls: the key map, the MIDI panel, the file
// box, the envelope graph, the button groups, drop lists, number boxes and
// sliders of the tabs, placed as instrument_list_layout.h says.
#include "editor/instrument_list/instrument_list_page.h"

#include "editing/slot_edits.h"
#include "editing/song_editing.h"
#include "engine/midi/midi_out.h"
#include "gui/controls/button_group.h"
#include "gui/controls/control_skin.h"
#include "gui/lists/drop_list.h"
#include "pagekit/envelope_graph.h"
#include "pagekit/file_box.h"
#include "plugin/plugin_globals.h"
#include "gui/controls/slider.h"
#include "gui/controls/text_box.h"
#include "model/song/module.h"
#include "resources/resource_ids.h"

#include <cstdio>
#include <string>
#include <initializer_list>

using namespace instrument_layout;

namespace {

// Digit count each envelope node box is built with; makeNodeBox passes it to every loop and
// sustain box.
constexpr int32_t kNodeDigits = 3;

// Lays the images out left to right in one row, each button kGroupButtonWidth wide with a 2-pixel
// gap, so three images put buttons at lefts 0, W+2 and 2W+4, where W is kGroupButtonWidth.
std::unique_ptr<TesselButtonGroup> makeGroup(int32_t x, int32_t y, std::initializer_list<int32_t> images)
{
    auto group = std::make_unique<TesselButtonGroup>(x, y, nullptr, 0);
    int32_t left = 0;
    for (int32_t image : images) {
        group->addButton(left, 0, left + kGroupButtonWidth, kGroupButtonHeight, image, control_skin::kButtonFace,
                         control_skin::kButtonFrame);
        left += kGroupButtonWidth + 2;
    }
    return group;
}

// Maps a tab field number, starting at 10, to its row: field 10 sits at kSliderTop and field 13
// three kSliderStep rows lower. Tabs reuse the same rows, since only the current tab's controls
// are drawn.
CRect sliderRect(int32_t field)
{
    const int32_t top = kSliderTop + kSliderStep * (field - 10);
    return CRect(kSliderLeft, top, kSliderRight, top + kFieldHeight);
}

// Each slider made here starts at its minimum value and takes the row sliderRect gives its field.
std::unique_ptr<TesselSlider> makeSlider(int32_t field, int32_t minimum, int32_t maximum, const char* label = "--")
{
    return std::make_unique<TesselSlider>(sliderRect(field), minimum, maximum, minimum, 3, label);
}

// Node boxes are 30 pixels wide, so the pairs at 414/448 and 624/658 leave 4 pixels between them.
std::unique_ptr<TesselTextBox> makeNodeBox(int32_t left, int32_t top)
{
    auto box = std::make_unique<TesselTextBox>(CRect(left, top, left + 30, top + kFieldHeight), kNodeDigits, "", true);
    box->setColour(control_skin::kDefaultColour);
    return box;
}

} // namespace

// The song and editing must be settled first: the key map is built on *editing and loads the
// song's instrument current_, so current_ must already be a valid slot index.
void TesselInstrumentListUI::buildControls()
{
    if (!editing) {
        // Without an editor the page keeps a song of its own, and its
        // editing, so that it never reads through a null song.
        ownSong_ = std::make_unique<TesselModule>();
        song = ownSong_.get();
        ownEditing_ = std::make_unique<TesselSongEditing>(*ownSong_, nullptr);
        editing = ownEditing_.get();
    }
    keyMap_ = std::make_unique<TesselKeyMapUI>(*editing, editor);
    keyMap_->layout(kKeyMapGrid);
    keyMap_->goToSample = [this](int32_t sample) { goToSample(sample); };
    keyMap_->loadFromInstrument(song->instruments[static_cast<size_t>(current_)]);
    // The MIDI panel's rectangle spans kWidth by kHeight from its key origin, the same point
    // fieldKey opens it at.
    midiPanel_ = std::make_unique<TesselMIDIUI>(
        CRect(TesselMIDIUI::kKeyOrigin.h, TesselMIDIUI::kKeyOrigin.v, TesselMIDIUI::kKeyOrigin.h + TesselMIDIUI::kWidth,
              TesselMIDIUI::kKeyOrigin.v + TesselMIDIUI::kHeight),
        owner(), this);
    // owner() can be null; the file box then starts with an empty folder.
    TesselEditorPageServices* full = owner();
    fileBox_ = std::make_unique<TesselFileBox>(kFileBox, full ? full->instrumentFolder() : std::string(), editor,
                                               TesselFileBox::kInstrumentBrowser);
    graph_ = std::make_unique<TesselEnvelopeGraph>(kGraph, editor);

    // Four file buttons, New, Load, Save and Swap in image order, each kFileButtonWidth plus
    // kFileButtonGap from the previous one.
    fileButtons_ = std::make_unique<TesselButtonGroup>(kFileButtonsX, kFileButtonsY, nullptr, -1);
    int32_t left = 0;
    for (int32_t image : {resources::kInstrumentNewButton, resources::kInstrumentLoadButton,
                          resources::kInstrumentSaveButton, resources::kInstrumentSwapButton}) {
        fileButtons_->addButton(left, 0, left + kFileButtonWidth, kFileButtonHeight, image, control_skin::kButtonFace,
                                control_skin::kButtonFrame);
        left += kFileButtonWidth + kFileButtonGap;
    }
    newNoteActions_ = makeGroup(kGroupsX, kGroupY[0], {resources::kActionCut, resources::kActionContinue,
                                                         resources::kActionNoteOff, resources::kActionFade});
    duplicateChecks_ = makeGroup(kGroupsX, kGroupY[1], {resources::kCheckOff, resources::kCheckNote,
                                                          resources::kCheckSample, resources::kCheckInstrument});
    duplicateActions_ =
        makeGroup(kGroupsX, kGroupY[2], {resources::kActionCut, resources::kActionNoteOff, resources::kActionFade});
    // The filter range group has three imageless buttons on field 12's row; drawEnvelopeTab writes
    // LOW, MID and HIGH over them.
    filterRange_ = makeGroup(kSliderLeft, sliderRect(12).top, {0, 0, 0});

    // Drop lists are made with new and handed to adoptDropList; the members keep only the raw
    // pointer, unlike the unique_ptr controls.
    const auto list = [this](const CRect& rect, std::initializer_list<const char*> entries) {
        auto* made = new TesselDropList(rect, nullptr, "");
        for (const char* entry : entries)
            made->addEntry(entry);
        adoptDropList(made);
        return made;
    };
    const int32_t row = kEnvelopeRowY;
    const int32_t loops = kLoopRowY;
    // The envelope and loop rows use fixed x positions, with drawFieldLabels placing CARRY at 430
    // and SUSTAIN at 486 between them.
    envelopeOn_ = list(CRect(330, row, 410, row + kFieldHeight), {"Off", "On (ticks)"});
    carry_ = list(CRect(470, row, 520, row + kFieldHeight), {"Off", "On"});
    loopType_ = list(CRect(330, loops, 410, loops + kFieldHeight), {"Off", "Forwards", "Ping Pong"});
    loopBegin_ = makeNodeBox(414, loops);
    loopEnd_ = makeNodeBox(448, loops);
    sustainType_ = list(CRect(540, loops, 620, loops + kFieldHeight), {"Off", "Forwards", "Ping Pong"});
    sustainBegin_ = makeNodeBox(624, loops);
    sustainEnd_ = makeNodeBox(658, loops);

    // Sliders of different tabs share rows: field 10+i is entry i of its tab's row in
    // fieldControl, so globalVolume_, defaultPan_ and cutoff_ all take field 10. Panning leaves
    // field 11 for the pitch centre drawn by hand.
    globalVolume_ = makeSlider(10, 0, 128);
    fadeOut_ = makeSlider(11, 0, 256);
    volumeSwing_ = makeSlider(12, 0, 100);
    // Default pan runs from -1, labelled "Off", to 64, and its default value is 32.
    defaultPan_ = makeSlider(10, -1, 64, "Off");
    defaultPan_->setDefaultValue(32);
    pitchSeparation_ = makeSlider(12, -32, 32);
    pitchSeparation_->setDefaultValue(0);
    panSwing_ = makeSlider(13, 0, 64);
    // On the pitch tab field 11's row is the MIDI Settings button, so the MIDI sliders start at
    // field 12.
    midiSwitch_ = list(sliderRect(10), {"Off", "On"});
    midiChannel_ = makeSlider(12, 0, 16, "Map");
    // fieldValue shows midiProgram plus one, so a stored -1 appears here as 0.
    midiProgram_ = makeSlider(13, 0, 128, "Off");
    bankMsb_ = makeSlider(14, -1, 127, "Off");
    bankLsb_ = makeSlider(15, -1, 127, "Off");
    // The port list starts empty; fillPortList adds the entries.
    midiPort_ = list(sliderRect(16), {});
    fillPortList();
    cutoff_ = makeSlider(10, -1, 127, "Off");
    resonance_ = makeSlider(11, -1, 15, "Off");
}

// Returns with the list empty when there are no MIDI ports to list. Inside its own host port 0 is
// left out, and firstListedPort_ records that offset. Each entry is the two-digit port number and
// a colon before the port's name: port 3, open, reads "03:" plus its name, and closed reads
// "-G03:". Port 0 is never greyed.
void TesselInstrumentListUI::fillPortList()
{
    const TesselMidiOut* out = instrumentMidiPorts(editing);
    if (!out)
        return;
    firstListedPort_ = inOwnHost() ? 1 : 0;
    for (int32_t port = firstListedPort_; port < out->portCount(); ++port) {
        const bool greyed = port != 0 && !out->portOpen(port);
        char number[16];
        std::snprintf(number, sizeof number, "%s%.2d:", greyed ? "-G" : "", static_cast<int>(port));
        midiPort_->addEntry((number + std::string(out->portName(port))).c_str());
    }
    // A machine without MIDI ports, in a host that takes none: the list says
    // so rather than showing an empty strip, and offers nothing to choose.
    if (midiPort_->getNbEntries() == 0)
        midiPort_->addEntry("-G(none)");
}
