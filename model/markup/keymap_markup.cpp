// Instrument key maps and key regions in the song document.

#include "model/instrument/keymap.h"
#include "model/markup/document_fields.h"

namespace {

// A row is the default for its key when it plays that key on instrument instrumentIndex + 1, with
// volume, panning and depth at -1 and no effect. Rows number instruments from 1 and slots from 0,
// so key 60 of slot 0 needs pitch 60 and instrument 1.
bool isDefaultKeyRow(const TesselRow& row, int key, int instrumentIndex)
{
    return row.pitch == key && row.instrument == instrumentIndex + 1 && row.volume == -1 && row.panning == -1 &&
           row.depth == -1 && row.effect.command == '.' && row.effect.parameter == 0;
}

// Only the first region is examined, so a list whose first region is zero counts as empty.
bool hasRegions(const TesselKeyRegions& regions)
{
    return !regions.regions[0].isZero();
}

} // namespace

// A key's regions are written one tag each on a shared line, followed by one newline. A key with
// no regions writes nothing at all.
void TesselKeymap::writeRegionXml(TesselMarkupWriter& writer, int key) const
{
    const TesselKeyRegions& list = regionsOf(key);
    const int n = list.count();
    for (int i = 0; i < n; ++i) {
        const TesselKeyRegion& region = list.regions[static_cast<size_t>(i)];
        TesselElement element("region", kElementSelf);
        element.addInt("key", key);
        element.addInt("from", region.from);
        element.addInt("to", region.to);
        element.addInt("value", region.value);
        writer.writeElement(element, true, false);
    }
    if (n > 0)
        std::fputc('\n', writer.stream());
}

void TesselKeymap::writeMapXml(TesselMarkupWriter& writer) const
{
    writer.writeElement(TesselElement("map", kElementOpen), true, true);
    for (int key = 0; key < kKeys; ++key)
        writeRegionXml(writer, key);
    writeClose(writer, "map");
}

// Only rows that differ from the key's default are written, and the reader's
// reset(instrumentIndex) restores the rest. The map follows the rows only when at least one key
// has regions.
void TesselKeymap::writeXml(TesselMarkupWriter& writer, int instrumentIndex) const
{
    writer.writeElement(TesselElement("keymap", kElementOpen), true, true);
    bool anyRegions = false;
    for (int key = 0; key < kKeys; ++key) {
        anyRegions = anyRegions || hasRegions(regionsOf(key));
        const TesselRow* row = rowAt(key);
        if (row && !isDefaultKeyRow(*row, key, instrumentIndex)) {
            row->writeXml(writer);
        } else if (!row && !isDefaultKeyRow(TesselRow::blank(), key, instrumentIndex)) {
            // A key without a row plays nothing: written as an empty row of its number.
            TesselRow empty(static_cast<int16_t>(key));
            // The empty row carries the key as its index, so the reader returns it to that key.
            empty.writeXml(writer);
        }
    }
    if (anyRegions)
        writeMapXml(writer);
    writeClose(writer, "keymap");
}

bool TesselKeymap::readRegionsXml(TesselMemoryFile& buffer, const TesselElement& element)
{
    if (element.kind == kElementSelf)
        return true;
    return readChildren(buffer, "map", "mp", [&](const TesselElement& child) {
        if (!child.is("region", "rg", kElementAny))
            return;
        int32_t key = 0;
        // A region with no key attribute goes to key 0.
        child.getInt("key", "k", key);
        if (key < 0 || key >= kKeys)
            return;
        int16_t value = 0;
        TesselKeyRegion region;
        // From and to are read as shorts and cut to a byte, so 300 becomes 44.
        if (child.getShort("from", "f", value))
            region.from = static_cast<uint8_t>(value);
        if (child.getShort("to", "t", value))
            region.to = static_cast<uint8_t>(value);
        child.getShort("value", "v", region.value);
        regionsOf(key).insert(region);   // a fifth region of a key is dropped
    });
}

bool TesselKeymap::readXml(TesselMemoryFile& buffer, const TesselElement& element, int instrumentIndex)
{
    // The reset comes first, so keys the document leaves out keep their default rows.
    reset(instrumentIndex);
    if (element.kind == kElementSelf)
        return true;
    return readChildren(buffer, "keymap", "ke", [&](const TesselElement& child) {
        if (child.is("row", "ro", kElementAny)) {
            TesselRow scratch;
            scratch.readXml(buffer, child);
            // A row whose index lies outside 0..kKeys-1 is dropped.
            if (scratch.index >= 0 && scratch.index < kKeys)
                getRow(scratch.index).assign(scratch);
        } else if (child.is("map", "mp", kElementAny)) {
            readRegionsXml(buffer, child);
        }
    });
}
