// Patterns in the song document.

#include "model/markup/document_fields.h"
#include "model/song/pattern.h"

bool TesselPattern::isLeftOutOfDocument() const
{
    return tracks.isEmpty() && length() == 64 && majorStep == 16 && minorStep == 4 && label[0] == '\0';
}

void TesselPattern::writeXml(TesselMarkupWriter& writer) const
{
    TesselElement element("pattern", kElementOpen);
    element.addInt("index", index);
    // The label attribute is written only when the label is not empty.
    element.add("label", label, label[0] != '\0');
    element.addInt("majorStep", majorStep);
    element.addInt("minorStep", minorStep);
    element.addInt("length", length());
    writer.writeElement(element, true, true);
    // Only non-empty tracks are written, in channel order, and the reader keeps channels it finds
    // no element for empty.
    for (int i = 0; i < kChannels; ++i) {
        const TesselTrack* track = tracks.trackAt(i);
        if (track && !track->isEmpty())
            track->writeXml(writer);
    }
    writeClose(writer, "pattern");
}

bool TesselPattern::readXml(TesselMemoryFile& buffer, const TesselElement& element,
                            const TesselPatternDefaults& defaults)
{
    int32_t number = -1;
    element.getInt("index", "i", number);
    // An index outside 0..kPatterns-1 becomes -1: for example 300, or a missing attribute, which
    // keeps the starting -1.
    index = (number >= 0 && number < kPatterns) ? number : -1;
    // The reset comes after the index and before the other attributes, so each attribute that is
    // present overrides the song's defaults and each missing one keeps them.
    reset(defaults);
    element.getInt("majorStep", "p", majorStep);
    element.getInt("minorStep", "v", minorStep);
    char text[kMarkupValueSize] = {};
    if (element.getString("label", "lb", text))
        setLabel(text);
    int32_t rows = 0;
    // A length the row table cannot hold is dropped; the default stays.
    if (element.getInt("length", "l", rows) && rows >= 1 && rows <= kMaxRows)
        setLength(rows);
    if (element.kind == kElementSelf)
        return true;
    return readChildren(buffer, "pattern", "pa", [&](const TesselElement& child) {
        if (!child.is("track", "tr", kElementAny))
            return;
        // Each track is read into a scratch track with this pattern's length and copied in only
        // when its index names a channel, so a bad track element never creates or overwrites a
        // channel.
        TesselTrack scratch(0, length());
        scratch.readXml(buffer, child);
        if (scratch.index < 0 || scratch.index >= kChannels)
            return;
        TesselTrack& track = tracks.getTrack(scratch.index);
        track.assign(scratch);
        track.setLength(length());   // a track never runs past its pattern
    });
}
