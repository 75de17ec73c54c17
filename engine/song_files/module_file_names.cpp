/*
 * Names for module files. The save path gains ".zip" unless it already ends in it, in any case. A
 * load counts as whole by its result code. Earlier documents kept in the archive are named
 * "Module_" plus a date and time, and are recognised by that prefix and the ".xml" ending.
 */
#include "engine/song_files/module_file.h"

#include "model/import/xm_import.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

std::string moduleSavePath(const std::string& path)
{
    const bool zip = path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".zip") == 0;
    return zip ? path : path + ".zip";
}

bool songLoadIsWhole(int kind, int result)
{
    return result >= 2 || (kind == 4 && result == kXmLoadedWithWarning);
}

std::string archivedDocumentName(int year, int month, int day, int hour, int minute, int second)
{
    char name[64];
    std::snprintf(name, sizeof name, "Module_%.4d-%.2d-%.2d_%.2dh%.2dm%.2d.xml", year, month, day, hour, minute,
                  second);
    return name;
}

bool isArchivedDocumentName(const char* entryName)
{
    const size_t n = std::strlen(entryName);
    // Eleven characters is the 7 of the prefix plus the 4 of ".xml", so the two checks never
    // overlap; "Module_.xml" is the shortest name that passes.
    return n >= 11 && strncasecmp(entryName, "Module_", 7) == 0 && strcasecmp(entryName + n - 4, ".xml") == 0;
}
