#pragma once
// A save keeps its temporary files ("~qrblzip.tmp", "~qrblarc.tmp", ...) in
// a folder of its own beside the song, sample or instrument file it
// replaces ("~qrbl-<pid>-XXXXXX", made exclusively), so that saves into one
// folder, by two programs or two threads, never meet each other's files and
// each renames only the file it wrote; beside the target, the rename stays
// on one file system and so whole. While the folder exists, a note naming it
// lies in the private temporary folder ("Quorbel-<pid>-XXXXXX.beside"); the
// save holds both locked. A process killed meanwhile leaves both, and a
// later start removes them once no one holds them and that process has
// surely ended; the folder also holds a record of its maker,
// by which a save or load that meets it after a restart removes it
// (model/song/leftover_save_folders.h). A target that is a symbolic link is saved
// through: the folder goes beside the file the link leads to, and that file
// is replaced, so the link stays a link.

#include <string>

class TemporariesFolder {
public:
    // Makes the folder beside the file `besidePath` names (target());
    // without a private temporary folder it is not noted and the work goes
    // on all the same. When the folder cannot be made, file() and target()
    // answer empty and errno tells why.
    explicit TemporariesFolder(const std::string& besidePath);
    // Removes the folder with whatever it still holds, then the note.
    ~TemporariesFolder();
    TemporariesFolder(const TemporariesFolder&) = delete;
    TemporariesFolder& operator=(const TemporariesFolder&) = delete;

    // The temporary file of that name in the folder; empty without a folder.
    std::string file(const char* name) const;
    // What the finished file is renamed over: `besidePath` with its links
    // followed; empty without a folder.
    const std::string& target() const { return target_; }

private:
    std::string folder_;
    std::string target_;
    std::string note_;
    // The note and the folder are held (platform/system/process_files.h)
    // while they exist, so that no sweep of another process, in whatever
    // process-id namespace, takes them from a save at work.
    int noteLock_ = -1;
    int folderLock_ = -1;
};

// True for a note's file name.
bool isTemporariesNote(const std::string& name);

// At a start: for each note in `noteFolder` of a process proven to have
// ended (platform::ProcessFileOwners),
// removes the folder it names, with what it holds, and the note. (A note
// that names the target's folder itself comes from a version that gave
// every save the same names there: those are removed unless a running
// process has a note of that folder too.)
void removeAbandonedTemporaries(const std::string& noteFolder);
