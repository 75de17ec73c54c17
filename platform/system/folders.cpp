#include "platform/system/folders.h"

#include "platform/system/process_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kProduct = "Quorbel";

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder()
{
    std::string home = environment("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

// A folder that is ours alone: not a link, owned by us, not open to others.
bool isPrivateFolder(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::string makePrivateFolder(const std::string& path)
{
    if (!makeFolders(path))
        return {};
    chmod(path.c_str(), 0700);
    return isPrivateFolder(path) ? path : std::string();
}

} // namespace

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool makeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return folderExists(path);
}

namespace {

// Whether the kernel, guarding links in sticky world-writable folders such
// as /tmp, would follow the link `info` describes in `folder`: a link there
// is followed only by its owner, or when it is the folder owner's. Without
// the rule another user could plant a link named as a file we save there and
// have our save replace whatever file of ours it names. Applied whether or
// not the kernel's own switch is on, as a save renames beside the target and
// so would step around the kernel's check.
bool mayFollowLink(const struct stat& info, const std::string& folder)
{
    // The folder of a link just read is there: should it vanish meanwhile,
    // the open that follows fails for that reason, not this one.
    struct stat held;
    if (stat(folder.c_str(), &held) != 0)
        return true;
    const bool guarded = (held.st_mode & S_ISVTX) && (held.st_mode & S_IWOTH);
    return !guarded || info.st_uid == geteuid() || info.st_uid == held.st_uid;
}

// The path with its first component taken off into `component`.
std::string takeComponent(const std::string& rest, std::string& component)
{
    size_t start = rest.find_first_not_of('/');
    if (start == std::string::npos) {
        component.clear();
        return {};
    }
    const size_t end = rest.find('/', start);
    component = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return end == std::string::npos ? std::string() : rest.substr(end + 1);
}

// followLinks's walk, one component at a time as the kernel walks a path, so
// that a link met anywhere (a folder's as well as the file's) is judged in
// the folder it lies in; `othersLink` tells a refusal by the rule above.
std::string walkLinks(const std::string& path, bool& othersLink)
{
    othersLink = false;
    // As many links as the kernel itself follows before it gives up.
    constexpr int kMostLinks = 40;
    int links = 0;
    std::string done;   // resolved, without its trailing '/'; empty for the root
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return {};
        done = cwd[1] ? cwd : "";
    }
    std::string rest = path;
    std::string component;
    for (;;) {
        rest = takeComponent(rest, component);
        if (component.empty())
            break;
        if (component == ".")
            continue;
        if (component == "..") {
            done.resize(done.empty() ? 0 : done.find_last_of('/'));
            continue;
        }
        const std::string next = done + "/" + component;
        struct stat info;
        if (lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            // What is missing is named as asked; whoever opens it finds that out.
            if (!rest.empty() && errno == ENOENT)
                return next + "/" + rest;
            done = next;
            continue;
        }
        if (++links > kMostLinks) {
            errno = ELOOP;
            return {};
        }
        if (!mayFollowLink(info, done.empty() ? "/" : done)) {
            othersLink = true;
            errno = EACCES;
            return {};
        }
        char target[PATH_MAX];
        const ssize_t n = readlink(next.c_str(), target, sizeof target);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof target)) {
            if (n >= 0)
                errno = ENAMETOOLONG;
            return {};
        }
        // A relative target is read from the link's own folder.
        const std::string named(target, static_cast<size_t>(n));
        rest = rest.empty() ? named : named + "/" + rest;
        if (named[0] == '/')
            done.clear();
    }
    return done.empty() ? "/" : done;
}

} // namespace

std::string followLinks(const std::string& path)
{
    bool othersLink = false;
    return walkLinks(path, othersLink);
}

bool refusesOthersLink(const std::string& path)
{
    bool othersLink = false;
    const int kept = errno;
    walkLinks(path, othersLink);
    errno = kept;
    return othersLink;
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool folderExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string settingsFolder()
{
    std::string base = environment("XDG_CONFIG_HOME");
    if (base.empty() || base[0] != '/')
        base = joinPath(homeFolder(), ".config");
    return joinPath(base, kProduct);
}

std::vector<std::string> settingsSearchFolders()
{
    std::vector<std::string> folders{settingsFolder()};
    std::string dirs = environment("XDG_CONFIG_DIRS");
    if (dirs.empty())
        dirs = "/etc/xdg";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos)
            colon = dirs.size();
        const std::string dir = dirs.substr(start, colon - start);
        if (!dir.empty() && dir[0] == '/')
            folders.push_back(joinPath(dir, kProduct));
        start = colon + 1;
    }
    return folders;
}

std::string temporaryFolder()
{
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime[0] == '/') {
        std::string folder = makePrivateFolder(joinPath(runtime, kProduct));
        if (!folder.empty())
            return folder;
    }
    std::string tmp = environment("TMPDIR");
    if (tmp.empty() || tmp[0] != '/')
        tmp = "/tmp";
    return makePrivateFolder(joinPath(tmp, std::string(kProduct) + "-" + std::to_string(geteuid())));
}

std::string heldSongsFolder()
{
    std::string base = environment("XDG_CACHE_HOME");
    if (base.empty() || base[0] != '/')
        base = joinPath(homeFolder(), ".cache");
    const std::string folder = makePrivateFolder(joinPath(base, kProduct));
    // Before anything of this process lies there, so that no sweep of
    // another namespace takes it in the instant before its own lock.
    markAlive(folder);
    return folder;
}

std::string keptSongsFolder()
{
    std::string base = environment("XDG_DATA_HOME");
    if (base.empty() || base[0] != '/')
        base = joinPath(homeFolder(), ".local/share");
    const std::string product = makePrivateFolder(joinPath(base, kProduct));
    return product.empty() ? product : makePrivateFolder(joinPath(product, "Kept songs"));
}

} // namespace platform
