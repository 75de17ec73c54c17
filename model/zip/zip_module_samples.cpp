// The sample files a zipped module announces, so that saving can carry them over.

#include "model/markup/markup.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"

#include <cstdio>

bool zipModuleSampleNames(ZipArchive& archive, ZipEntryList& list)
{
    list.clear();
    TesselMemoryFile text;
    // Module.xml is read whole, up to kZipMaxDocumentSize.
    if (!archive.read(archive.indexOf("Module.xml"), text, kZipMaxDocumentSize))
        return false;
    TesselElement element;
    // Only opening sample elements count, and listing stops after 99 names.
    while (list.count() < kModuleSampleListLimit && readElement(text, element)) {
        if (!element.is("sample", "sa", kElementOpen))
            continue;
        int32_t index = 0;
        // When there is no index attribute, index stays 0, giving "Sample 000.wav". %.3d pads the
        // number, so 7 becomes "Sample 007.wav".
        element.getInt("index", "i", index);
        ZipEntry entry;
        std::snprintf(entry.name, sizeof entry.name, "Sample %.3d.wav", index);
        list.entries.push_back(std::move(entry));
    }
    return true;
}

bool zipListModuleSamples(const char* modulePath, ZipEntryList& list)
{
    // The list is emptied first, so a failed open leaves it empty.
    list.clear();
    ZipArchive archive;
    return archive.open(modulePath) && zipModuleSampleNames(archive, list);
}
