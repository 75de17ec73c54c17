// Rows, their further subrows and effect cells in the song document.

#include "model/markup/document_fields.h"
#include "model/song/row.h"

namespace {

// An empty effect ('.' with parameter 0) writes nothing; otherwise each attribute is written only
// where it differs from that empty value.
void writeEffect(TesselMarkupWriter& writer, const TesselEffect& effect)
{
    if (effect.command == '.' && effect.parameter == 0)
        return;
    // The command travels as its character code, signed like the reader takes it.
    const TesselIntAttribute attributes[] = {{"index", effect.cellIndex, effect.cellIndex != 0},
                                             {"command", static_cast<int8_t>(effect.command), effect.command != '.'},
                                             {"parameter", effect.parameter, effect.parameter != 0}};
    writer.writeIntElement("effect", kElementSelf, attributes, 3, false, false);
}

void readEffect(const TesselElement& element, TesselEffect& effect)
{
    // Missing attributes leave '.' and 0, the same empty effect the writer leaves out.
    int8_t command = '.';
    int16_t parameter = 0;
    readSignedByte(element, "command", "c", command);
    element.getShort("parameter", "p", parameter);
    effect.command = static_cast<char>(command);
    effect.parameter = parameter;
}

} // namespace

void TesselSubrow::writeOpen(TesselMarkupWriter& writer) const
{
    // The index is always written; pitch, volume and panning are left out at -1, and the
    // instrument at 0.
    const TesselIntAttribute attributes[] = {{"index", index},
                                             {"pitch", pitch, pitch != -1},
                                             {"volume", volume, volume != -1},
                                             {"panning", panning, panning != -1},
                                             {"instrument", instrument, instrument != 0}};
    writer.writeIntElement("row", kElementOpen, attributes, 5, true, false);
    writeEffect(writer, effect);
}

// The index is read before clear(), and the panning short name comes from the caller because
// subrows use "x" and rows use "b".
void TesselSubrow::readAttributes(const TesselElement& element, const char* panningShortName)
{
    element.getShort("index", "i", index);
    clear();
    element.getShort("pitch", "p", pitch);
    element.getShort("instrument", "s", instrument);
    element.getShort("volume", "v", volume);
    element.getShort("panning", panningShortName, panning);
}

void TesselSubrow::writeXml(TesselMarkupWriter& writer) const
{
    // A subrow with index -1 is unused and writes no element.
    if (index == -1)
        return;
    writeOpen(writer);
    writeClose(writer, "row", false, true);
}

bool TesselSubrow::readXml(TesselMemoryFile& buffer, const TesselElement& element)
{
    readAttributes(element, "x");
    if (element.kind == kElementSelf)
        return true;
    return readChildren(buffer, "row", "ro", [&](const TesselElement& child) {
        if (child.is("effect", "ef", kElementAny))
            readEffect(child, effect);
    });
}

void TesselRow::writeXml(TesselMarkupWriter& writer) const
{
    writeOpen(writer);
    // Subrows are written inside the row's element, after its effect, so the reader meets them as
    // nested row children.
    if (subrows_)
        for (const TesselSubrow& subrow : *subrows_)
            subrow.writeXml(writer);
    writeClose(writer, "row", false, true);
}

bool TesselRow::readXml(TesselMemoryFile& buffer, const TesselElement& element)
{
    readAttributes(element, "b");
    if (element.kind == kElementSelf)
        return true;
    return readChildren(buffer, "row", "ro", [&](const TesselElement& child) {
        // Only open row elements count as subrows, so a self-closing row child is ignored.
        if (child.is("row", "ro", kElementOpen)) {
            TesselSubrow subrow;
            subrow.readXml(buffer, child);
            // A negative tick number is a removed subrow; 0 is the row's own.
            if (subrow.index >= 0)
                setSubrow(subrow.index, subrow);
        } else if (child.is("effect", "ef", kElementAny)) {
            readEffect(child, effect);
        }
    });
}
