// The instrument element: general settings with the key map, the volume,
// panning, filter and pitch groups, each with its envelope.

#include "model/instrument/instrument.h"
#include "model/markup/document_fields.h"

#include <array>

namespace {

// Colours of documents older than 1.003, which stored a palette index.
constexpr std::array<uint32_t, 5> kOldPalette = {0xFFFFFF, 0x8080FF, 0x80FF80, 0x80FFFF, 0xFFA591};
// The colour attribute is read against this version. For a document below it, the colour is an
// index into kOldPalette: version 1.0 with colour 2 picks the third entry, and an index outside
// 0..4 leaves the colour as reset left it. From this version on, the value is the colour itself.
constexpr double kPaletteColoursUntil = 1.003;

// The ranges of the numbers, as wide as the importers fill them (volumes and
// pitch settings are bytes in the files they come from, fade-out a 16-bit
// word); the engine multiplies them together in 32 bits.
constexpr int32_t kMaxByte = 255;
// Each bound here is the upper limit handed to readIntWithin or readByteWithin in readXml. Raising
// one lets larger numbers reach the engine's 32-bit products.
constexpr int32_t kMaxFadeOut = 65535;
constexpr int32_t kMaxSwingPercent = 100;
// Default pan and panning swing share this bound. Default pan also takes -1, the value writeXml
// leaves out.
constexpr int32_t kMaxPan = 64;
// Cutoff and resonance are read within -1..127. A value of -1 is not written by writeXml.
constexpr int32_t kMaxFilterValue = 127;
// The filter range is read as a byte within 0..2. writeXml leaves out 2.
constexpr uint8_t kHighestFilterRange = 2;

// An empty envelope writes no child, so its group holds only its attributes between the open and
// close tags.
void writeEnvelopeIn(TesselMarkupWriter& writer, const TesselEnvelope& envelope)
{
    if (!envelope.isEmpty())
        envelope.writeXml(writer);
}

// A group's children up to its closing element: its envelope, and for
// "general" the key map. A self-contained group has none.
bool readGroup(TesselMemoryFile& buffer, const TesselElement& group, const char* longName, const char* shortName,
               TesselEnvelope* envelope, TesselInstrument* keymapOwner)
{
    // A self-contained tag has no closing tag. Reading children here would run on into the
    // siblings, looking for a close that never comes.
    if (group.kind == kElementSelf)
        return true;
    // Only the two children asked for are read and any other is passed over. A null envelope or
    // keymapOwner switches its branch off: "general" reads only the key map, and the other groups
    // only their envelope.
    return readChildren(buffer, longName, shortName, [&](const TesselElement& child) {
        if (envelope && child.is("envelope", "en", kElementAny))
            envelope->readXml(buffer, child);
        else if (keymapOwner && child.is("keymap", "ke", kElementAny))
            keymapOwner->keymap.readXml(buffer, child, keymapOwner->index);
    });
}

} // namespace

// The slot goes out as the index attribute. Every group is written with open and close tags even
// when it has no children. An attribute equal to its usual value is marked not present and left
// out, so on reading it comes back from reset; these values must stay in step with reset's.
void TesselInstrument::writeXml(int slot, TesselMarkupWriter& writer) const
{
    TesselElement element("instrument", kElementOpen);
    element.addInt("index", slot);
    element.add("name", nameText().c_str());
    element.add("label", label);
    element.addInt("colour", colour);
    writer.writeElement(element, true, true);

    TesselElement general("general", kElementOpen);
    general.addInt("newNoteAction", newNoteAction, newNoteAction != 0);
    general.addInt("duplicateCheckType", duplicateCheckType, duplicateCheckType != 0);
    general.addInt("duplicateAction", duplicateAction, duplicateAction != 0);
    writer.writeElement(general, true, true);
    // The key map is compared with this slot's default, because default rows name instrument slot
    // + 1.
    if (!keymap.isDefault(slot))
        keymap.writeXml(writer, slot);
    writeClose(writer, "general");

    TesselElement volume("volume", kElementOpen);
    volume.addInt("global", globalVolume, globalVolume != 64);
    volume.addInt("fadeOut", fadeOut, fadeOut != 0);
    volume.addInt("swing", volumeSwing, volumeSwing != 0);
    writer.writeElement(volume, true, true);
    writeEnvelopeIn(writer, envelopes[kVolumeEnvelope]);
    writeClose(writer, "volume");

    TesselElement panning("panning", kElementOpen);
    panning.addInt("default", defaultPan, defaultPan != -1);
    panning.addInt("pitchCentre", pitchCentre, pitchCentre != 60);
    panning.addInt("pitchSeparation", pitchSeparation, pitchSeparation != 0);
    panning.addInt("swing", panningSwing, panningSwing != 0);
    writer.writeElement(panning, true, true);
    writeEnvelopeIn(writer, envelopes[kPanningEnvelope]);
    writeClose(writer, "panning");

    TesselElement filter("filter", kElementOpen);
    filter.addInt("cutoff", filterCutoff, filterCutoff != -1);
    filter.addInt("resonance", filterResonance, filterResonance != -1);
    filter.addInt("range", filterRange, filterRange != 2);
    writer.writeElement(filter, true, true);
    writeEnvelopeIn(writer, envelopes[kFilterEnvelope]);
    writeClose(writer, "filter");

    TesselElement pitch("pitch", kElementOpen);
    // The pitch group's attributes come from addMidiAttributes and are read back by
    // readMidiAttributes.
    addMidiAttributes(pitch);
    writer.writeElement(pitch, true, true);
    writeEnvelopeIn(writer, envelopes[kPitchEnvelope]);
    writeClose(writer, "pitch");

    writeClose(writer, "instrument");
}

// The instrument is read into a scratch record, and the module reader copies it into the slot
// named by index. An index of -1 means it is dropped.
bool TesselInstrument::readXml(TesselMemoryFile& buffer, const TesselElement& element, float documentVersion)
{
    int32_t number = -1;
    element.getInt("index", "i", number);
    // An index below 0 or at kInstruments and above becomes -1, which slotAt rejects.
    index = (number >= 0 && number < kInstruments) ? number : -1;
    reset();
    // The buffer is sized to the value field: 255 characters and the terminator. Short names "n"
    // and "l" are matched exactly, since the case-blind flag is false.
    char text[kMarkupValueSize] = {};
    if (element.getString("name", "n", text, sizeof text, false))
        setName(text);
    if (element.getString("label", "l", text, sizeof text, false))
        setLabel(text);
    int32_t value = 0;
    // With no colour attribute, the colour stays as reset set it.
    if (element.getInt("colour", "c", value)) {
        if (static_cast<double>(documentVersion) >= kPaletteColoursUntil)
            colour = static_cast<uint32_t>(value);
        else if (value >= 0 && value < static_cast<int32_t>(kOldPalette.size()))
            colour = kOldPalette[static_cast<size_t>(value)];
    }
    // A self-contained instrument carries only its header, so every group keeps its reset values.
    if (element.kind == kElementSelf)
        return true;
    // Groups may come in any order; a self-contained one is passed over.
    return readChildren(buffer, "instrument", "in", [&](const TesselElement& child) {
        // A group that appears twice is read twice, and the later one overwrites.
        if (child.is("general", "ge", kElementAny)) {
            // Actions the engine does not know are passed over by it, as the
            // importers leave them.
            readByte(child, "newNoteAction", "n", newNoteAction);
            readByte(child, "duplicateCheckType", "c", duplicateCheckType);
            readByte(child, "duplicateAction", "a", duplicateAction);
            // Passes no envelope, so only a key map is read from "general".
            readGroup(buffer, child, "general", "ge", nullptr, this);
        } else if (child.is("volume", "vo", kElementAny)) {
            readIntWithin(child, "global", "g", globalVolume, 0, kMaxByte);
            // Fade-out is kept within 0..65535, the 16-bit range of the importers.
            readIntWithin(child, "fadeOut", "f", fadeOut, 0, kMaxFadeOut);
            readIntWithin(child, "swing", "s", volumeSwing, 0, kMaxSwingPercent);
            readGroup(buffer, child, "volume", "vo", &envelopes[kVolumeEnvelope], nullptr);
        } else if (child.is("panning", "pa", kElementAny)) {
            readIntWithin(child, "default", "d", defaultPan, -1, kMaxPan);
            readIntWithin(child, "pitchCentre", "c", pitchCentre, 0, kMaxByte);
            // Pitch separation is the one symmetric range: -255..255.
            readIntWithin(child, "pitchSeparation", "p", pitchSeparation, -kMaxByte, kMaxByte);
            readIntWithin(child, "swing", "s", panningSwing, 0, kMaxPan);
            readGroup(buffer, child, "panning", "pa", &envelopes[kPanningEnvelope], nullptr);
        } else if (child.is("filter", "fi", kElementAny)) {
            readIntWithin(child, "cutoff", "c", filterCutoff, -1, kMaxFilterValue);
            readIntWithin(child, "resonance", "z", filterResonance, -1, kMaxFilterValue);
            readByteWithin(child, "range", "r", filterRange, 0, kHighestFilterRange);
            readGroup(buffer, child, "filter", "fi", &envelopes[kFilterEnvelope], nullptr);
        } else if (child.is("pitch", "pi", kElementAny)) {
            // The pitch group has no bounds of its own here; its attributes are handled wholly by
            // readMidiAttributes.
            readMidiAttributes(child);
            readGroup(buffer, child, "pitch", "pi", &envelopes[kPitchEnvelope], nullptr);
        }
    });
}
