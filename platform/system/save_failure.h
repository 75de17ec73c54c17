#pragma once
// Why a save failed, in words a user can act on: the status line says
// "Saving failed: <reason>." and a host's export its own line, each whole.
#include <string>

namespace platform {

// A save of one file: done, or why not (the words after "Saving failed: ").
struct FileSave {
    bool saved = false;
    std::string reason;
    explicit operator bool() const { return saved; }
};

inline FileSave fileSaved() { return {true, {}}; }

// Not saved, for the reason saveFailureReason gives.
FileSave fileNotSaved(const std::string& path, int error);

// The status line after a failed save: "Saving failed: <reason>."
void tellSaveFailed(const std::string& reason);

// Why writing the file `path` names failed with errno `error`: a guarded
// link on the way (platform::followLinks), the folder missing or closed to
// us, the disk full, ... Never empty, and short enough that "Saving failed:
// <reason>." fits the status line.
std::string saveFailureReason(const std::string& path, int error);

} // namespace platform
