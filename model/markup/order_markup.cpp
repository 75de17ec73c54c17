// The order list in the song document.

#include "model/markup/document_fields.h"
#include "model/song/order_list.h"
#include "model/song/pattern.h"

// Each entry is a self-contained tag holding its list position and its pattern number.
void TesselOrderEntry::writeXml(TesselMarkupWriter& writer) const
{
    TesselElement element("entry", kElementSelf);
    element.addInt("index", index);
    element.addInt("pattern", pattern);
    writer.writeElement(element, true, true);
}

bool TesselOrderList::readXml(TesselMemoryFile& buffer, const TesselElement& element)
{
    reset();
    if (element.kind == kElementSelf)
        return true;
    const bool closed = readChildren(buffer, "order", "or", [&](const TesselElement& child) {
        if (!child.is("entry", "en", kElementAny))
            return;
        int32_t position = -1;
        int32_t value = kOrderEmpty;
        child.getInt("index", "i", position);
        child.getInt("pattern", "p", value);
        // An entry is dropped when its position lies outside the list or its pattern is below
        // kOrderEnd or at kPatterns and above.
        if (position < 0 || position >= kOrderEntries || value < kOrderEnd || value >= kPatterns)
            return;
        entries[static_cast<size_t>(position)].pattern = value;
    });
    // The length is recomputed from the entries read, even when no closing tag was found.
    updateLength();
    return closed;
}
