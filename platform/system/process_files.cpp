#include "platform/system/process_files.h"

#include "platform/system/folders.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// The stems of every per-process name: the product's own files, the help
// file's temporary copy, the chunk's folders and the lists' extracted entries.
constexpr const char* kStems[] = {"Quorbel", "~qrblchm", "chunk", "~qrbl", "qrbl"};

// Removes a folder's entries and then the folder, relative to an open
// descriptor of its parent, so that no link is followed on the way.
void removeEntry(int parent, const char* name)
{
    if (unlinkat(parent, name, 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (DIR* listing = fdopendir(fd)) {
        std::vector<std::string> names;
        while (const dirent* entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        for (const std::string& inner : names)
            removeEntry(dirfd(listing), inner.c_str());
        closedir(listing);
    } else {
        close(fd);
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

// The first line of a small system file, without its line end.
std::string firstLine(const char* path)
{
    std::string line;
    if (FILE* file = std::fopen(path, "rb")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, file))
            line = buffer;
        std::fclose(file);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

ProcessOrigin readOrigin()
{
    ProcessOrigin origin;
    std::string machine = firstLine("/etc/machine-id");
    if (machine.empty())
        machine = firstLine("/var/lib/dbus/machine-id");
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    // Either alone is ambiguous: copied system images share a machine id,
    // and two machines may share a name.
    if (!machine.empty() || host[0])
        origin.machine = machine + "@" + host;
    origin.boot = firstLine("/proc/sys/kernel/random/boot_id");
    char space[64];
    const ssize_t n = readlink("/proc/self/ns/pid", space, sizeof space);
    if (n > 0 && n < static_cast<ssize_t>(sizeof space))
        origin.pidSpace.assign(space, static_cast<size_t>(n));
    return origin;
}

constexpr char kAliveExtension[] = ".alive";
// A claim that needs no lock: a link, which no owner holds.
constexpr int kNothingToHold = -2;

// Locks a descriptor of a file or folder just made as its owner's, waiting
// out a sweep that holds it meanwhile; false when the sweep removed it.
bool lockMade(int fd, const std::string& path)
{
    if (flock(fd, LOCK_EX) != 0)
        return false;
    struct stat held {};
    struct stat named {};
    return fstat(fd, &held) == 0 && held.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
           named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

bool endsWith(const std::string& name, const char* tail)
{
    const size_t n = std::strlen(tail);
    return name.size() > n && name.compare(name.size() - n, n, tail) == 0;
}

} // namespace

int holdAsOwner(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!lockMade(fd, path)) {
        close(fd);
        return -1;
    }
    return fd;
}

void markAlive(const std::string& folder)
{
    if (folder.empty())
        return;
    static std::mutex lock;
    static std::vector<std::string> marked;   // the descriptors stay open until the process ends
    const std::lock_guard<std::mutex> guard(lock);
    for (const std::string& done : marked)
        if (done == folder)
            return;
    const ProcessOrigin& origin = thisProcessOrigin();
    const std::string record = origin.machine + "\n" + origin.boot + "\n" + origin.pidSpace + "\n" +
                               std::to_string(processStartTicks(static_cast<long>(getpid()))) + "\n";
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string path = joinPath(folder, processFilePattern("Quorbel") + kAliveExtension);
        const int fd = mkostemps(path.data(), static_cast<int>(std::strlen(kAliveExtension)), O_CLOEXEC);
        if (fd < 0)
            return;
        if (lockMade(fd, path)) {
            if (write(fd, record.data(), record.size()) < 0) {
                // The lock is what counts; the record only tells a reader whose it is.
            }
            marked.push_back(folder);
            return;
        }
        close(fd);
    }
}

ProcessFileOwners::ProcessFileOwners(const std::string& folder)
{
    folder_ = folder.empty() ? -1 : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return;
    const int listed = dup(folder_);
    DIR* listing = listed < 0 ? nullptr : fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const long pid = processOfFileName(name);
        if (pid <= 0 || !endsWith(name, kAliveExtension))
            continue;
        const int fd = openat(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
            marked_.push_back(pid);
        close(fd);
    }
    closedir(listing);
}

ProcessFileOwners::~ProcessFileOwners()
{
    if (folder_ >= 0)
        close(folder_);
}

int ProcessFileOwners::lockIfFree(const std::string& name) const
{
    const int fd = openat(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? kNothingToHold : -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ProcessFileOwners::abandoned(const std::string& name, long pid) const
{
    if (folder_ < 0 || pid <= 0 || pid == static_cast<long>(getpid()) || processIsRunning(pid))
        return false;
    for (const long alive : marked_)
        if (alive == pid)
            return false;
    return !held(name);
}

bool ProcessFileOwners::held(const std::string& name) const
{
    const int fd = folder_ < 0 ? -1 : lockIfFree(name);
    if (fd >= 0)
        close(fd);
    return fd == -1;
}

bool ProcessFileOwners::removeIfAbandoned(const std::string& name, long pid) const
{
    if (!abandoned(name, pid))
        return false;
    // Taken again and held while it goes: an owner that took it up meanwhile wins.
    const int fd = lockIfFree(name);
    if (fd == -1)
        return false;
    removeEntry(folder_, name.c_str());
    if (fd >= 0)
        close(fd);
    return true;
}

const ProcessOrigin& thisProcessOrigin()
{
    static const ProcessOrigin origin = readOrigin();
    return origin;
}

unsigned long long processStartTicks(long pid)
{
    if (pid <= 0)
        return 0;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    char buffer[1024];
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = '\0';
    // The name in parentheses may hold spaces and parentheses itself; the
    // start is the 20th field after its closing one.
    const char* at = std::strrchr(buffer, ')');
    for (int field = 0; at && field < 20; ++field)
        at = std::strchr(at + 1, ' ');
    return at ? std::strtoull(at + 1, nullptr, 10) : 0;
}

std::string processFileName(long pid, const char* extension)
{
    return "Quorbel-" + std::to_string(pid) + extension;
}

std::string processFilePattern(const char* stem)
{
    return std::string(stem) + "-" + std::to_string(static_cast<long>(getpid())) + "-XXXXXX";
}

long processOfFileName(const std::string& name)
{
    for (const char* stem : kStems) {
        const size_t length = std::strlen(stem);
        if (name.compare(0, length, stem) != 0 || name.size() <= length + 1 || name[length] != '-')
            continue;
        long pid = 0;
        size_t at = length + 1;
        for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < 100000000; ++at)
            pid = pid * 10 + (name[at] - '0');
        if (at > length + 1 && at < name.size() && (name[at] == '.' || name[at] == '-') && pid > 0)
            return pid;
    }
    return 0;
}

bool processIsRunning(long pid)
{
    // EPERM: it runs, under another user.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

void removeWithContents(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (!name.empty() && name != "." && name != "..")
        removeEntry(fd, name.c_str());
    close(fd);
}

void removeFilesOfEndedProcesses(const std::string& folder,
                                 const std::function<bool(const std::string& name, long pid)>& keep)
{
    if (folder.empty())
        return;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<std::pair<std::string, long>> found;
    while (const dirent* entry = readdir(listing)) {
        const long pid = processOfFileName(entry->d_name);
        if (pid > 0 && pid != static_cast<long>(getpid()))
            found.emplace_back(entry->d_name, pid);
    }
    closedir(listing);
    const ProcessFileOwners owners(folder);
    for (const auto& [name, pid] : found)
        if (!(keep && keep(name, pid)))
            owners.removeIfAbandoned(name, pid);
}

} // namespace platform
