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

std::string followLinks(const std::string& path)
{
    // As many levels as the kernel itself follows before it gives up.
    constexpr int kMostLevels = 40;
    std::string at = path;
    for (int level = 0; level <= kMostLevels; ++level) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return at;
        char target[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), target, sizeof target);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof target)) {
            if (n >= 0)
                errno = ENAMETOOLONG;
            return {};
        }
        const std::string named(target, static_cast<size_t>(n));
        // A relative target is read from the link's own folder.
        const size_t slash = at.find_last_of('/');
        at = named[0] == '/' || slash == std::string::npos ? named : at.substr(0, slash + 1) + named;
    }
    errno = ELOOP;
    return {};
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
