#pragma once
// The files one process keeps in the private temporary folder carry its
// process id in their names ("Quorbel-<pid>.log", "chunk-<pid>-XXXXXX", ...),
// so that no copy of the program removes another's, and a later start can
// tell which were left behind by processes that are no longer running.

#include <functional>
#include <string>

namespace platform {

// "Quorbel-<pid>" and the extension (".log", ".ttf", ...).
std::string processFileName(long pid, const char* extension);

// "<stem>-<pid of this process>-XXXXXX": a pattern for mkstemp or mkdtemp.
std::string processFilePattern(const char* stem);

// The process id that a name of the forms above carries; 0 for any other name.
long processOfFileName(const std::string& name);

// True while a process with this id exists (after a restart it may be another
// program that got the id: its files are then left alone all the same).
bool processIsRunning(long pid);

// Where a process runs, as far as a file it leaves can tell a later one:
// the machine (its machine id and host name), the boot (the kernel's boot
// id) and the process-id namespace. A process id names the same process
// only for a reader with the same origin.
struct ProcessOrigin {
    std::string machine, boot, pidSpace;
    bool operator==(const ProcessOrigin&) const = default;
};
// This process's origin, read once; fields the system does not tell are empty.
const ProcessOrigin& thisProcessOrigin();

// When process `pid` of this process-id namespace started, in clock ticks
// after boot; 0 when no such process runs or the system does not tell. A
// process that got an ended one's id has another start.
unsigned long long processStartTicks(long pid);

// Removes the file or the folder (with what it holds) at `path`; links are
// removed, never followed.
void removeWithContents(const std::string& path);

// Removes the files and folders (with what they hold) in `folder` that
// processes no longer running left there, except those `keep` answers true
// for (name, pid). Links are removed, never followed.
void removeFilesOfEndedProcesses(const std::string& folder,
                                 const std::function<bool(const std::string& name, long pid)>& keep);

} // namespace platform
