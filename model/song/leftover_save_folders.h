#pragma once
// The save folders ("~qrbl-<pid>-XXXXXX", model/song/temporaries_folder.h)
// that saves killed before the machine restarted leave beside songs. Their
// notes lay in a folder that the restart emptied, so no start finds them;
// they are removed where they are met instead, beside the song a save or a
// load reaches. Each folder holds a record of who made it, written when it
// is made: a folder is removed only when that record shows its process has
// surely ended, and never when its maker cannot be known.

#include <string>

// The name of the record in each save folder.
constexpr char kSaveFolderOwnerName[] = "owner";

// Writes the record of this process into a save folder it just made.
bool writeSaveFolderOwner(const std::string& folder);

// Removes from the folder of the file `path` names (its links followed, as
// a save there follows them) each save folder, with what it holds, that
// - is a folder of this user's, not a link,
// - was last changed more than a day ago,
// - holds a record of this machine whose process ended: of an earlier boot,
//   or of this boot and process-id namespace with no process of that id and
//   start running,
// - and that no note in the private temporary folder names (a start
//   removes those).
// A folder without a record, or of another machine or namespace, stays.
void removeLeftoverSaveFoldersBeside(const std::string& path);
