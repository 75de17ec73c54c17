/*
 * Writes an owner record into each save folder when it is made, and later removes the save folders
 * beside a song whose recorded process has surely ended. removeLeftoverSaveFoldersBeside lists the
 * song's folder and filters entries by name prefix, by a process id in the name, by type, by
 * owning user and by a one-day age. It then reads each folder's record and checks it through
 * ownerEnded. Candidates are collected first and removed only after the listing is closed. Each
 * must also pass two more checks: no note in the private temporary folder names it, and no running
 * save holds it.
 */
#include "model/song/leftover_save_folders.h"

#include "model/song/temporaries_folder.h"
#include "platform/system/folders.h"
#include "platform/system/process_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kFolderPrefix[] = "~qrbl-";
// Long enough that no save still runs, whatever the clocks of two machines
// sharing the folder say.
constexpr time_t kLeftoverAgeSeconds = 24 * 60 * 60;

struct OwnerRecord {
    platform::ProcessOrigin origin;
    unsigned long long start = 0;
};

// Four "key value" lines, each ending in a newline; readRecord accepts only this shape.
std::string recordText(const OwnerRecord& record)
{
    return "machine " + record.origin.machine + "\nboot " + record.origin.boot + "\npids " +
           record.origin.pidSpace + "\nstart " + std::to_string(record.start) + "\n";
}

// False for a record that is missing, cut short or of another form.
bool readRecord(const std::string& path, OwnerRecord& record)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[1024];
    // The record is taken in a single read of at most 1024 bytes. A longer record leaves its last
    // line without a newline and is rejected as cut short.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n <= 0)
        return false;
    const std::string text(buffer, static_cast<size_t>(n));
    int fields = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false;   // cut short
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            return false;
        const std::string key = line.substr(0, space), value = line.substr(space + 1);
        if (key == "machine")
            record.origin.machine = value;
        else if (key == "boot")
            record.origin.boot = value;
        else if (key == "pids")
            record.origin.pidSpace = value;
        else if (key == "start")
            record.start = std::strtoull(value.c_str(), nullptr, 10);
        else
            continue;
        ++fields;
    }
    // Each of the four known keys must be counted, and an empty machine or boot is refused,
    // because ownerEnded could not judge such a record.
    return fields == 4 && !record.origin.machine.empty() && !record.origin.boot.empty();
}

// Whether the process that wrote the record has surely ended.
bool ownerEnded(const OwnerRecord& record, long pid)
{
    const platform::ProcessOrigin& here = platform::thisProcessOrigin();
    // Without this machine's identity, or for a record made on another machine, nothing can be
    // known, so the folder stays.
    if (here.machine.empty() || here.boot.empty() || record.origin.machine != here.machine)
        return false;
    // Every process of an earlier boot has ended, whatever runs under its id now.
    if (record.origin.boot != here.boot)
        return true;
    if (here.pidSpace.empty() || record.origin.pidSpace != here.pidSpace)
        return false;
    // A record naming this very process id could be this process's own folder, so it is kept.
    if (pid == static_cast<long>(getpid()))
        return false;
    const unsigned long long start = platform::processStartTicks(pid);
    // When the id's start time is readable, a start different from the recorded one means the id
    // was reused and the owner ended. A recorded start of 0 keeps the folder. Only when no start
    // can be read does the check fall back to whether the id is running.
    if (start != 0)
        return record.start != 0 && start != record.start;   // the id went to another process
    return !platform::processIsRunning(pid);
}

// Whether a note in the private temporary folder names `folder`.
bool noted(const std::string& folder)
{
    const std::string notes = platform::temporaryFolder();
    DIR* listing = notes.empty() ? nullptr : opendir(notes.c_str());
    if (!listing)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(listing)) {
        if (!isTemporariesNote(entry->d_name))
            continue;
        FILE* file = std::fopen(platform::joinPath(notes, entry->d_name).c_str(), "rb");
        if (!file)
            continue;
        char named[PATH_MAX + 1];
        const size_t n = std::fread(named, 1, sizeof named, file);
        std::fclose(file);
        // The note's content must equal the folder path exactly; a note holding anything more or
        // less does not match.
        if ((found = std::string(named, n) == folder))
            break;
    }
    closedir(listing);
    return found;
}

} // namespace

bool writeSaveFolderOwner(const std::string& folder)
{
    OwnerRecord record;
    record.origin = platform::thisProcessOrigin();
    record.start = platform::processStartTicks(static_cast<long>(getpid()));
    const std::string text = recordText(record);
    const std::string path = platform::joinPath(folder, kSaveFolderOwnerName);
    // O_EXCL makes the call fail if a record already exists rather than overwrite it, and mode
    // 0600 keeps the file to this user.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The record counts as written only when the full text went out and the close also succeeded.
    return close(fd) == 0 && written;
}

void removeLeftoverSaveFoldersBeside(const std::string& path)
{
    const std::string target = platform::followLinks(path);
    const size_t slash = target.find_last_of('/');
    // The folder keeps its trailing slash; a path without any slash means the current folder.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    char real[PATH_MAX];
    if (target.empty() || !realpath(folder.c_str(), real))
        return;
    DIR* listing = opendir(real);
    if (!listing)
        return;
    const time_t now = std::time(nullptr);
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(listing)) {
        // A folder of songs may hold thousands of files: most are passed
        // over by their first letter.
        const char* name = entry->d_name;
        // Directories and entries of unreported type pass this test. fstatat then checks the real
        // type without following links.
        if (name[0] != kFolderPrefix[0] || (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) ||
            std::strncmp(name, kFolderPrefix, sizeof kFolderPrefix - 1) != 0)
            continue;
        // The owner's process id comes from the folder name; a name without one is passed over.
        const long pid = platform::processOfFileName(name);
        if (pid <= 0)
            continue;
        struct stat info {};
        // Age is measured from the folder's last change. A folder changed 23 hours ago stays,
        // while one changed 25 hours ago is considered.
        if (fstatat(dirfd(listing), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid() || now - info.st_mtime < kLeftoverAgeSeconds)
            continue;
        const std::string saveFolder = platform::joinPath(real, name);
        OwnerRecord record;
        if (readRecord(platform::joinPath(saveFolder, kSaveFolderOwnerName), record) && ownerEnded(record, pid))
            leftovers.push_back(saveFolder);
    }
    closedir(listing);
    // A save at work holds its folder, whatever its record says from another namespace.
    const platform::ProcessFileOwners owners(real);
    // Removal runs only after the listing is closed, so readdir never walks a folder whose entries
    // are being deleted.
    for (const std::string& leftover : leftovers)
        if (!noted(leftover) && !owners.held(leftover.substr(leftover.find_last_of('/') + 1)))
            platform::removeWithContents(leftover);
}
