/*
 * Turns the errno of a failed write into the short reason shown after "Saving failed: ". A refused
 * link is checked first, then a table of common errors, with the system's own message as the
 * fallback. fileNotSaved pairs that reason with a false result, and tellSaveFailed puts the
 * sentence on the status line.
 */
#include "platform/system/save_failure.h"

#include "platform/status_text.h"
#include "platform/system/folders.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {

std::string saveFailureReason(const std::string& path, int error)
{
    // An EACCES that refusesOthersLink accounts for gets its own words here, before the switch
    // would call it an unwritable folder.
    if (error == EACCES && refusesOthersLink(path))
        return "a link there is another user's, in a shared folder";
    switch (error) {
    case EACCES:
    case EPERM: return "the folder may not be written";
    case EROFS: return "the disk is read-only";
    case ENOENT:
    case ENOTDIR: return "the folder does not exist";
    case ELOOP: return "the links there go round";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case ENAMETOOLONG: return "the name is too long";
    case ENOMEM: return "there is not enough memory";
    case EISDIR: return "a folder has that name";
    default: break;
    }
    // The system's own words for the rest, as the line's sentence goes on.
    std::string words = error ? std::strerror(error) : "the file could not be written";
    // Only the first letter is lowered so the system's message continues the sentence; error 0
    // gets fixed words instead.
    if (!words.empty())
        words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

void tellSaveFailed(const std::string& reason)
{
    formatStatusText("Saving failed: %s.", reason.c_str());
}

FileSave fileNotSaved(const std::string& path, int error)
{
    return {false, saveFailureReason(path, error)};
}

} // namespace platform
