// The file box's preview: what the keyboard auditions. Inside a module or
// an instrument file the selection's own slot plays; in a folder the
// selected sample or instrument file is loaded into slot 1 first. The
// preview song itself (editing/preview_song.h) makes each change under its
// lock, with the preview voices silenced first.
#include "pagekit/file_box.h"
#include "pagekit/list_entries.h"

#include "pagekit/file_box_paths.h"
#include "model/audio_files/wav_reader.h"
#include "model/song/module.h"
#include "platform/status_text.h"

#include <cctype>

int32_t TesselFileBox::selectedSlot() const
{
    const int32_t selection = list.getSelection();
    if (selection < 0 || selection >= list.entryCount())
        return 0;
    const std::string& name = list.entry(selection).name;
    if (name.size() < 2 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1])))
        return 0;
    return (name[0] - '0') * 10 + (name[1] - '0');
}

bool TesselFileBox::previewSlotOfSelection()
{
    const int32_t slot = selectedSlot();
    if (slot < 1 || slot > kInstruments)
        return false;
    // The default instrument of a slot plays the sample of that number.
    if (mode == kSampleBrowser && !preview_.resetInstrument(slot))
        return false;
    previewInstrument = &preview_.song().instruments[static_cast<size_t>(slot - 1)];
    return true;
}

void TesselFileBox::loadPreview(bool force)
{
    const int32_t selection = list.getSelection();
    if (!force && selection == previewedSelection && listing == previewedListing)
        return;
    previewedSelection = selection;
    previewedListing = listing;
    if (selection > 1 && insideSlotListing()) {
        previewSlotOfSelection();
        return;
    }
    if (!force || listedKind != PathKind::Folder || selection >= list.entryCount())
        return;
    const std::string path = file_box_paths::combine(currentPath, list.entry(selection).name);
    if (file_box_listing::isChosenKind(path, browserMode()))
        loadPreviewFile(path, mode == kSampleBrowser ? PathKind::SampleFile : PathKind::InstrumentFile);
}

void TesselFileBox::loadPreviewFile(const std::string& path, PathKind kind)
{
    const bool sample = kind == PathKind::SampleFile;
    platform::setStatusText(sample ? "(Loading sample...)" : "(Loading instrument...)");
    redrawEditor();
    const unsigned result = sample ? preview_.loadSampleFile(path) : preview_.loadInstrumentFile(path);
    // A damaged file plays what could be read of it, and says so.
    if (result == kFileLoaded || result == kFileDamaged) {
        TesselModule& song = preview_.song();
        const TesselListItem shown = sample ? sampleListEntry(song.samples[0]) : instrumentListEntry(song.instruments[0]);
        list.setEntryDetail(list.getSelection(), shown.detail);
        list.layout();
        previewInstrument = &song.instruments[0];
    }
    if (result == kFileDamaged)
        platform::setStatusText("Damaged sample file: only part of it could be read.");
    else if (result == kFileTooLong)
        platform::setStatusText(sampleTooLongText());
    else
        platform::clearStatusText();
}

void TesselFileBox::listPreviewSlots()
{
    const TesselModule& song = preview_.song();
    if (mode == kSampleBrowser) {
        for (const TesselSample& sample : song.samples)
            if (sample.length > 0 && sample.bits > 0)
                list.addEntry(sampleListEntry(sample));
        return;
    }
    for (const TesselInstrument& instrument : song.instruments)
        if (!instrument.isEmpty())
            list.addEntry(instrumentListEntry(instrument));
}

void TesselFileBox::playPreview(int32_t note)
{
    if (previewInstrument)
        preview_.playNote(note, previewInstrument->index + 1);
}
