#include "model/song/temporaries_folder.h"

#include "model/file_kind.h"
#include "model/song/leftover_save_folders.h"
#include "platform/system/folders.h"
#include "platform/system/process_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kNoteExtension[] = ".beside";
constexpr char kFolderStem[] = "~qrbl";
// What the last six characters of a folder's name are drawn from, as mkdtemp's.
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The names earlier versions gave every save's files beside the target.
constexpr const char* kSharedNames[] = {"~qrblxml.tmp", "~qrblzip.tmp", "~qrblarc.tmp", "~qrblupd.tmp",
                                        "~qrblsmp.tmp", "~qrblsav.tmp", kExportTemporaryName};

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string readNote(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[PATH_MAX + 1];
        const size_t n = std::fread(buffer, 1, sizeof buffer, file);
        std::fclose(file);
        if (n > 0 && n <= PATH_MAX)
            text.assign(buffer, n);
    }
    return text;
}

// A save's own folder, made by process `pid`: an absolute path whose last
// name is "~qrbl-<pid>-XXXXXX".
bool isSaveFolderOf(const std::string& path, long pid)
{
    const std::string name = nameOf(path);
    const size_t stem = std::strlen(kFolderStem);
    return !path.empty() && path[0] == '/' && name.compare(0, stem, kFolderStem) == 0 && name.size() > stem &&
           name[stem] == '-' && platform::processOfFileName(name) == pid;
}

void removeSharedNames(const std::string& folder)
{
    for (const char* name : kSharedNames) {
        const std::string path = platform::joinPath(folder, name);
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(path.c_str());
    }
}

} // namespace

bool isTemporariesNote(const std::string& name)
{
    const size_t n = std::strlen(kNoteExtension);
    return platform::processOfFileName(name) > 0 && name.size() > n &&
           name.compare(name.size() - n, n, kNoteExtension) == 0;
}

TemporariesFolder::TemporariesFolder(const std::string& besidePath)
{
    // Renaming over a link would put the file in the link's place and leave
    // what it leads to as it was.
    const std::string target = platform::followLinks(besidePath);
    char parent[PATH_MAX];
    if (target.empty() || !realpath(folderOf(target).c_str(), parent))
        return;   // errno tells why
    removeLeftoverSaveFoldersBeside(target);
    const std::string home = platform::temporaryFolder();
    int noteFd = -1;
    if (!home.empty()) {
        // Before the note, so that no sweep of another namespace takes it
        // in the instant before its lock.
        platform::markAlive(home);
        std::string note = platform::joinPath(home, platform::processFilePattern("Quorbel") + kNoteExtension);
        noteFd = mkostemps(note.data(), static_cast<int>(std::strlen(kNoteExtension)), O_CLOEXEC);
        if (noteFd >= 0) {
            note_ = note;
            noteLock_ = platform::holdAsOwner(note_);
        }
    }
    // The note names the folder before the folder exists: a process killed
    // at any instant leaves nothing beside the target that no note names.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        std::string folder = platform::joinPath(parent, platform::processFilePattern(kFolderStem));
        for (size_t at = folder.size() - 6; at < folder.size(); ++at)
            folder[at] = kNameLetters[random() % (sizeof kNameLetters - 1)];
        if (noteFd >= 0 && !(ftruncate(noteFd, 0) == 0 && pwrite(noteFd, folder.data(), folder.size(), 0) ==
                                                              static_cast<ssize_t>(folder.size()))) {
            close(noteFd);
            noteFd = -1;
            unlink(note_.c_str());
            note_.clear();   // the work goes on unnoted
        }
        if (mkdir(folder.c_str(), 0700) == 0) {
            folder_ = folder;
            folderLock_ = platform::holdAsOwner(folder_);
            // Its note may be gone after a restart; this tells a later save
            // whose folder it was.
            writeSaveFolderOwner(folder_);
        }
        else if (errno != EEXIST)
            break;
    }
    const int made = errno;
    if (noteFd >= 0)
        close(noteFd);
    if (!folder_.empty())
        target_ = platform::joinPath(parent, nameOf(target));
    if (folder_.empty()) {
        if (!note_.empty())
            unlink(note_.c_str());
        note_.clear();
        errno = made;
    }
}

TemporariesFolder::~TemporariesFolder()
{
    if (!folder_.empty())
        platform::removeWithContents(folder_);
    if (!note_.empty())
        unlink(note_.c_str());
    for (const int held : {folderLock_, noteLock_})
        if (held >= 0)
            close(held);
}

std::string TemporariesFolder::file(const char* name) const
{
    return folder_.empty() ? std::string() : folder_ + "/" + name;
}

void removeAbandonedTemporaries(const std::string& noteFolder)
{
    DIR* listing = noteFolder.empty() ? nullptr : opendir(noteFolder.c_str());
    if (!listing)
        return;
    struct Abandoned {
        std::string note, named;
        long pid;
    };
    std::vector<Abandoned> abandoned;
    std::set<std::string> inUse;
    const platform::ProcessFileOwners owners(noteFolder);
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (!isTemporariesNote(name))
            continue;
        const long pid = platform::processOfFileName(name);
        const std::string path = platform::joinPath(noteFolder, name);
        const std::string named = readNote(path);
        // A process that got the id of an ended one keeps the ended one's
        // files too, until a start after its own end.
        if (!owners.abandoned(name, pid))
            inUse.insert(named);
        else
            abandoned.push_back({path, named, pid});
    }
    closedir(listing);
    for (const Abandoned& a : abandoned) {
        if (isSaveFolderOf(a.named, a.pid)) {
            // Its name carries the ended process's id: no running save has it.
            platform::removeWithContents(a.named);
        } else if (!a.named.empty() && a.named[0] == '/') {
            if (inUse.count(a.named))
                continue;   // a running process works there now: a later start looks again
            removeSharedNames(a.named);
        }
        unlink(a.note.c_str());
    }
}
