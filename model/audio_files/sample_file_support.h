#pragma once
// Shared steps of the sample and instrument files: the zipped markup
// document, written in the save's own folder beside the target
// (model/song/temporaries_folder.h), and the replace-by-rename that keeps the
// old file until the new one is complete.

#include <cstdio>
#include <functional>
#include <string>

#include "platform/system/save_failure.h"

class TesselMarkupWriter;
class TesselMemoryFile;
class ZipArchive;

bool endsWithNoCase(const std::string& text, const char* suffix);
// The path with ".zip" appended unless it already ends in it (any case).
std::string zipTarget(const std::string& path);
// Renames the temporary file over the target; on failure the temporary file
// goes, the target stays as it was, and errno tells why.
bool replaceWith(const std::string& temporary, const std::string& target);

// Writes the document through `write` (which may add entries to the archive
// it is given) into "~qrblxml.tmp", zips it as `entryName` into
// "~qrblzip.tmp", both in the save's own folder, and renames that over the
// target. Not saved, with why, when any step fails. The writer is the
// document's own.
using TesselDocumentWriter = std::function<void(TesselMarkupWriter& writer, const std::string& archive)>;
platform::FileSave saveZippedDocument(const std::string& target, const char* entryName, const TesselDocumentWriter& write);
// Opens the archive and reads the entry (any case) into the buffer; false
// when either is missing or unreadable, or the entry is no document's size.
bool loadZippedDocument(ZipArchive& archive, const std::string& path, const char* entryName,
                        TesselMemoryFile& buffer);
