#pragma once
// The files one process keeps in the private temporary folder carry its
// process id in their names ("Quorbel-<pid>.log", "chunk-<pid>-XXXXXX", ...),
// so that no copy of the program removes another's, and a later start can
// tell which were left behind by processes that are no longer running. An
// id alone does not tell that across process-id namespaces: the owners hold
// locks besides (holdAsOwner, markAlive), which every sweep respects.

#include <functional>
#include <string>
#include <vector>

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

// A file or folder of a process's own holds a lock (flock) on an open
// descriptor for as long as its owner lives: locks are seen across
// process-id namespaces and containers sharing the folder, where a process
// id is not. Opens `path` (a file or a folder, never through a link) and
// takes the lock; the descriptor (close-on-exec) to keep open, or -1 when
// it cannot be locked or is gone meanwhile (a sweep took it between its
// making and the lock: make another).
int holdAsOwner(const std::string& path);

// Marks this process as alive in `folder` (once per folder): a file
// "Quorbel-<pid>-XXXXXX.alive" held as above, telling its origin. A sweep
// of the folder leaves every file of a process id whose mark is held, so
// that files a process does not hold one by one (a log, a font) are safe
// from sweeps of other namespaces too.
void markAlive(const std::string& folder);

// The one test of ownership every sweep of process files uses. A file or
// folder of a process id is abandoned only when all hold: no one holds it
// (its lock can be taken), no living process of that id is marked alive in
// its folder, and no process of that id runs here. Whatever cannot be
// proven abandoned stays.
class ProcessFileOwners {
public:
    explicit ProcessFileOwners(const std::string& folder);
    ~ProcessFileOwners();
    ProcessFileOwners(const ProcessFileOwners&) = delete;
    ProcessFileOwners& operator=(const ProcessFileOwners&) = delete;

    // Removes `name` of the folder (with what it holds) when it is abandoned,
    // holding its lock meanwhile, so that no owner can take it up then.
    // True when it was removed.
    bool removeIfAbandoned(const std::string& name, long pid) const;
    // The same test without removing.
    bool abandoned(const std::string& name, long pid) const;
    // Its owner holds `name` of the folder (or it cannot be opened to tell).
    bool held(const std::string& name) const;

private:
    int lockIfFree(const std::string& name) const;

    int folder_ = -1;
    std::vector<long> marked_;   // process ids marked alive
};

// Removes the files and folders (with what they hold) in `folder` that
// processes no longer running left there (by ProcessFileOwners), except
// those `keep` answers true for (name, pid). Links are removed, never
// followed.
void removeFilesOfEndedProcesses(const std::string& folder,
                                 const std::function<bool(const std::string& name, long pid)>& keep);

} // namespace platform
