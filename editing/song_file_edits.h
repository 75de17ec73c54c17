#pragma once
// What the module file commands do to the song: erase it, stop it for a
// load, load a file in its place, save it. The engine builds a new or loaded
// song apart and swaps it in under the song lock, all or nothing; these
// operations add what the editor keeps around that: a replaced or saved song
// is no edit to offer to save, and a song stopped for a file command that
// then did not replace it plays on with a playing host. GUI thread only.

#include "engine/song_files/module_file.h"
#include "model/sample/unread_samples.h"

#include <cstdint>
#include <string>

class TesselSongEditing;

// What loadSong answers besides the importers' own results.
constexpr int kSongLoadFailed = 0;     // the song lock not had, or the file ended early
constexpr int kSongLoadedNothing = 1;  // no kind of song file, or no song in it
// And the engine's kSongLoadTooLarge (-1): more than the machine can hold,
// the status line saying how much.

// An empty song in the song's place. False, nothing erased, when the lock
// stayed busy; the song then plays on with a playing host.
bool eraseSong(TesselSongEditing& editing);

// Stops playback at once, before a load asks for its file. False when it is
// still playing; the song then plays on with a playing host.
bool stopForLoad(TesselSongEditing& editing);
// The load stopped for was given up: a playing host plays the song on.
void playOnWithHost(TesselSongEditing& editing);
// The file's song in place of the song (the engine's results, above). A
// song that was not replaced plays on with a playing host.
int loadSong(TesselSongEditing& editing, const std::string& path);

// Writes the song to `path` (".zip" added there when missing), through a
// symbolic link there. Anything but kSaved leaves the old file and the
// song's own path as they were; a damaged zip there is overwritten only when
// `damaged` says so (engine/song_files/module_file.h). Saved, the song is no
// edit, and takes the path (the link's, not its target's) as its own unless
// the lock stayed busy.
TesselSaveOutcome saveSong(TesselSongEditing& editing, std::string& path, TesselDamagedTarget damaged);
// The same, a damaged zip kept; true when saved.
bool saveSong(TesselSongEditing& editing, std::string& path);

// After a load: the samples whose audio could not be read, as the status
// line and box name them; none when the lock stayed busy.
TesselUnreadSamples unreadSamplesOf(const TesselSongEditing& editing);

// The host's vendor, compared without case; some hosts' file selectors want
// a file pattern after the folder they start in.
bool hostVendorIs(const TesselSongEditing& editing, const char* vendor);
