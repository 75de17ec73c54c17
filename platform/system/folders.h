#pragma once
#include <string>
#include <vector>

namespace platform {

// Where settings are written: $XDG_CONFIG_HOME/Quorbel (default ~/.config/Quorbel).
std::string settingsFolder();

// Where settings are looked for, in order: the settings folder, then
// Quorbel below each folder of $XDG_CONFIG_DIRS (default /etc/xdg).
std::vector<std::string> settingsSearchFolders();

// A private per-user folder for temporary files ($XDG_RUNTIME_DIR/Quorbel, else
// /tmp/Quorbel-<uid>), created with mode 0700; empty when no safe folder can be made.
std::string temporaryFolder();

// A private per-user folder on disk for the copies of songs the plug-in
// holds for its host: $XDG_CACHE_HOME/Quorbel (default ~/.cache/Quorbel),
// mode 0700. Not the temporary folder, which is most often held in memory
// and a small part of it. Empty when no safe folder can be made.
std::string heldSongsFolder();

// Where copies of songs that must outlive the process are put for the
// user: $XDG_DATA_HOME/Quorbel/Kept songs (default ~/.local/share/...),
// mode 0700; empty when it cannot be made.
std::string keptSongsFolder();

// Creates the folder and its parents; true when it exists afterwards.
bool makeFolders(const std::string& path);

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);

// What a save to `path` replaces: the file the path leads to, every link on
// the way followed, its folders' as well as its own (a dangling link names
// the file to create), as an absolute path. Empty, errno set, when a link
// cannot be read or the links go round (ELOOP), and (EACCES) at a link the
// kernel guards: one in a sticky world-writable folder that is neither ours
// nor the folder owner's.
std::string followLinks(const std::string& path);

// True when followLinks(path) stops at such a guarded link; errno is kept.
bool refusesOthersLink(const std::string& path);

// Joins with exactly one '/' between the parts.
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace platform
