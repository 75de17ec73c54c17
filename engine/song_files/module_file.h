#pragma once
// The module file: a zip holding "Module.xml", one "Sample %.3d.wav" per
// sample with audio, the entries a save carries over from the file it
// replaces, and "Archive.zip" with the earlier documents.

#include <cstdint>
#include <string>

// The name a save writes: the path with ".zip" appended unless it ends in
// ".zip" already (in any letter case).
std::string moduleSavePath(const std::string& path);

// What a save of the song to a file came to.
enum class TesselSaveResult {
    kSaved,
    // Nothing written: the file could not be completed (the song lock busy,
    // the folder, the disk or the memory refused), the old file as it was.
    kFailed,
    // Nothing written: the file there is a zip that is damaged (cut short,
    // its directory or an entry unreadable), so its other entries cannot be
    // carried over; saved again with kOverwrite, the song is written with
    // only what of that file can still be read.
    kDamagedTarget,
};
// A save's result, with why it failed in the words that follow "Saving
// failed: " on the status line (platform/system/save_failure.h): the reason
// travels with the code, so that no later line can take its place.
struct TesselSaveOutcome {
    TesselSaveResult code = TesselSaveResult::kFailed;
    std::string reason;
    bool saved() const { return code == TesselSaveResult::kSaved; }
};
// What a save does with a damaged zip at its path.
enum class TesselDamagedTarget { kKeep, kOverwrite };
// How many entries of the damaged zip at `path` a save over it with
// kOverwrite could not carry over: those it finds that cannot be read, or
// whose checksum fails where its directory is lost.
uint32_t entriesLostOverwriting(const std::string& path);

// loadModule's answer for a song that needs more memory than the machine
// can give (weighed before it is read, or refused an allocation while it was
// read): nothing is loaded, and the status line says what it needs.
constexpr int kSongLoadTooLarge = -1;
// loadModule's answer for a song read whole that could not take the
// engine's place because the editor stayed busy (a dialog open, a host's
// callback waiting): the song in place stays, and the status line says so.
constexpr int kSongLoadEditorBusy = -2;

// Whether a song file of this kind (`songFileKind`) that the load answered
// with `result` is now the song: an XM file may lack some samples and still
// be one; any other result below 2 left the song as it was.
bool songLoadIsWhole(int kind, int result);

// Whether the file begins as a zip does, with an entry's local header: a
// zip cut short has lost its end record but not its start.
bool beginsAsZip(const std::string& path);

// "Module_%.4d-%.2d-%.2d_%.2dh%.2dm%.2d.xml" for an archived document.
std::string archivedDocumentName(int year, int month, int day, int hour, int minute, int second);

// True for the loose earlier documents that a save moves into the archive.
bool isArchivedDocumentName(const char* entryName);
