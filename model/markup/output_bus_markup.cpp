// The song's output bus in the song document.

#include "model/markup/document_fields.h"
#include "model/song/output_bus.h"

void TesselOutputBus::writeXml(TesselMarkupWriter& writer) const
{
    // A bus still at its defaults writes no element, so songs that never touch it leave the
    // document unchanged.
    if (isDefault())
        return;
    TesselElement element("bus", kElementSelf);
    element.addInt("index", index);
    element.add("name", name);
    element.addInt("type", type);
    writer.writeElement(element, true, true);
}

bool TesselOutputBus::readXml(TesselMemoryFile& buffer, const TesselElement& element)
{
    // The bus is numbered 0 and reset before anything is read, so a self-closing element leaves it
    // at its defaults.
    index = 0;
    reset();
    if (element.kind == kElementSelf)
        return true;
    return readChildren(buffer, "outputs", "ou", [&](const TesselElement& child) {
        if (!child.is("bus", "b", kElementAny))
            return;
        int32_t number = 0;
        child.getInt("index", "i", number);
        // Children carrying any other number are skipped whole; a missing index counts as 0.
        if (number != 0)
            return;   // the song has bus 0 only
        // Each matching child resets again, so if bus 0 appears twice the last one's fields win
        // without mixing with the first.
        reset();
        char text[kStoredOutputBusName + 1] = {};
        if (child.getString("name", "n", text, sizeof text, false))
            setName(text);
        readIntWithin(child, "type", "t", type, 0, kMaxOutputBusType);
    });
}
