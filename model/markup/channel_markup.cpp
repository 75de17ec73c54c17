// Channel settings in the song document.

#include "model/markup/document_fields.h"
#include "model/song/channel.h"
#include "model/song/pattern.h"

namespace {

// Bounds that readXml clamps the read values into.
constexpr int32_t kMaxPanning = 64;
constexpr int32_t kMaxVolume = 64;
constexpr int32_t kMaxFilterValue = 127;

} // namespace

void TesselChannel::writeXml(TesselMarkupWriter& writer) const
{
    TesselElement element("channel", kElementSelf);
    element.addInt("index", index);
    // Each attribute is written only when it differs from the value named here, while index and
    // name are always written.
    element.addInt("panning", panning, panning != 32);
    element.addInt("volume", volume, volume != 64);
    element.addInt("cutoff", cutoff, cutoff != 127);
    element.addInt("resonance", resonance, resonance != 0);
    element.addInt("mute", mute, mute != 0);
    element.addInt("solo", solo, solo != 0);
    element.add("name", name);
    element.addInt("colour", colour, colour != 0xFFFFFF);
    writer.writeElement(element, true, true);
}

bool TesselChannel::readXml(TesselMemoryFile& buffer, const TesselElement& element)
{
    int32_t number = -1;
    element.getInt("index", "i", number);
    // The index is taken before reset. A value outside 0..kChannels-1 becomes -1.
    index = (number >= 0 && number < kChannels) ? number : -1;
    reset();
    // A value outside the range becomes the nearest bound, so a panning of 80 reads as 64 and -5
    // reads as 0.
    readIntWithin(element, "panning", "p", panning, 0, kMaxPanning);
    readIntWithin(element, "volume", "v", volume, 0, kMaxVolume);
    readIntWithin(element, "cutoff", "f", cutoff, 0, kMaxFilterValue);
    readIntWithin(element, "resonance", "r", resonance, 0, kMaxFilterValue);
    readByte(element, "mute", "m", mute);
    readByte(element, "solo", "s", solo);
    char text[kMarkupValueSize] = {};
    if (element.getString("name", "n", text, sizeof text, false))
        setName(text);
    int32_t value = 0;
    // The colour is kept as the bit pattern of the signed attribute.
    if (element.getInt("colour", "c", value))
        colour = static_cast<uint32_t>(value);
    // A self-closing element has no children. Otherwise, child elements are skipped up to the
    // closing "channel", and the method answers false when the input ends first.
    if (element.kind == kElementSelf)
        return true;
    return readChildren(buffer, "channel", "ch", [](const TesselElement&) {});
}
