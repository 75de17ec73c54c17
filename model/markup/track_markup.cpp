// Pattern tracks in the song document.

#include "model/markup/document_fields.h"
#include "model/song/track.h"

void TesselTrack::writeRows(TesselMarkupWriter& writer) const
{
    // Only rows below length_ that exist and are not empty are written.
    for (int i = 0; i < length_; ++i) {
        const TesselRow* row = rows_[static_cast<size_t>(i)].get();
        if (row && !row->isEmpty())
            row->writeXml(writer);
    }
}

void TesselTrack::writeXml(TesselMarkupWriter& writer) const
{
    const TesselIntAttribute attributes[] = {{"index", index}};
    // Only the index is written; when a pattern reads the track back, it gives the track the
    // pattern's length.
    writer.writeIntElement("track", kElementOpen, attributes, 1, true, true);
    writeRows(writer);
    writeClose(writer, "track");
}

bool TesselTrack::readXml(TesselMemoryFile& buffer, const TesselElement& element)
{
    element.getInt("index", "i", index);
    clear();
    int32_t rowCount = 0;
    // A length outside 0..kMaxRows is ignored, and the track keeps the length it already has.
    if (element.getInt("length", "l", rowCount) && rowCount >= 0 && rowCount <= kMaxRows)
        setLength(rowCount);
    if (element.kind == kElementSelf)
        return true;
    return readChildren(buffer, "track", "tr", [&](const TesselElement& child) {
        if (!child.is("row", "ro", kElementAny))
            return;
        TesselRow scratch;
        scratch.readXml(buffer, child);
        // Rows indexed outside 0..length_-1 are dropped, so a stray row never grows the track.
        if (scratch.index >= 0 && scratch.index < length_)
            getRow(scratch.index).assign(scratch);
    });
}
