/*
 * Shared helpers for zipped document saves and loads. saveZippedDocument writes the markup into a
 * temporary file in the TemporariesFolder made for the target. It then zips that file into a
 * second temporary and renames the result over the target through replaceWith, so the target is
 * changed only in the last step. zipTarget, built on endsWithNoCase, settles the archive's name.
 * loadZippedDocument is the read side: it opens the archive and reads one entry into a memory
 * buffer capped at kZipMaxDocumentSize.
 */
#include "model/audio_files/sample_file_support.h"

#include "model/audio_files/memory_file.h"
#include "model/markup/markup.h"
#include "model/song/temporaries_folder.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

constexpr char kDocumentTemporary[] = "~qrblxml.tmp";
constexpr char kArchiveTemporary[] = "~qrblzip.tmp";

} // namespace

bool endsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        // Compares the last n bytes of text with the suffix, for example from index 4 of
        // "Song.ZIP" against ".zip"; the cast to unsigned char keeps std::tolower defined for
        // bytes above 127.
        const auto a = static_cast<unsigned char>(text[text.size() - n + i]);
        const auto b = static_cast<unsigned char>(suffix[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

std::string zipTarget(const std::string& path)
{
    return endsWithNoCase(path, ".zip") ? path : path + ".zip";
}

bool replaceWith(const std::string& temporary, const std::string& target)
{
    if (std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    // errno is saved before std::remove, which may change it, so the caller still learns why the
    // rename failed.
    const int error = errno;
    std::remove(temporary.c_str());
    errno = error;
    return false;
}

platform::FileSave saveZippedDocument(const std::string& target, const char* entryName,
                                      const TesselDocumentWriter& write)
{
    // Cleared first so that a failure which sets no errno is not reported with a stale value.
    errno = 0;
    const TemporariesFolder temporaries(target);
    const std::string document = temporaries.file(kDocumentTemporary);
    const std::string archive = temporaries.file(kArchiveTemporary);
    // An empty path from the temporaries folder is handled like a failed open.
    FILE* file = document.empty() ? nullptr : std::fopen(document.c_str(), "w");
    if (!file)
        return platform::fileNotSaved(target, errno);
    TesselMarkupWriter writer(file);
    write(writer, archive);
    // The stream's error state and errno are taken before fclose, which can change errno. When the
    // write itself failed, that earlier errno is reported; otherwise the one left by the failing
    // close, zip or rename is reported.
    const bool written = std::ferror(file) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || !zipAddFile(document.c_str(), archive.c_str(), entryName) ||
        !replaceWith(archive, temporaries.target()))
        return platform::fileNotSaved(target, written ? errno : error);
    return platform::fileSaved();
}

bool loadZippedDocument(ZipArchive& archive, const std::string& path, const char* entryName,
                        TesselMemoryFile& buffer)
{
    // Short-circuits: the entry is read only after the archive opened.
    return archive.open(path) && archive.read(archive.indexOf(entryName), buffer, kZipMaxDocumentSize);
}
