/*
 * Each file command goes to the engine through the editing layer, and the editor's bookkeeping is
 * done here. A new, loaded or saved song has its edit mark cleared. When a command stopped
 * playback but did not replace the song, followHostAgain lets a playing host carry the old song
 * on. Without an engine, the commands that need one report failure and change nothing.
 */
#include "editing/song_file_edits.h"

#include "editing/song_editing.h"
#include "engine/engine.h"
#include "model/sample/unread_samples.h"
#include "model/song/leftover_save_folders.h"

bool eraseSong(TesselSongEditing& editing)
{
    TesselEngine* engine = editing.engine();
    if (!engine)
        return false;
    // A false newSong leaves the old song in place, so it resumes following the host rather than
    // staying stopped.
    if (!engine->newSong()) {
        engine->followHostAgain();
        return false;
    }
    editing.songToChange().markUnedited();
    return true;
}

bool stopForLoad(TesselSongEditing& editing)
{
    TesselEngine* engine = editing.engine();
    if (!engine)
        return false;
    engine->stopNow();
    // stopNow alone does not prove a stop; only the kStoppedCut state counts, and anything else
    // hands the song back to the host.
    if (editing.playback().state() == kStoppedCut)
        return true;
    engine->followHostAgain();
    return false;
}

void playOnWithHost(TesselSongEditing& editing)
{
    if (TesselEngine* engine = editing.engine())
        engine->followHostAgain();
}

int loadSong(TesselSongEditing& editing, const std::string& path)
{
    TesselEngine* engine = editing.engine();
    if (!engine)
        return kSongLoadFailed;
    removeLeftoverSaveFoldersBeside(path);
    const int result = engine->loadModule(path);
    // Results at or below kSongLoadedNothing (-1 too large, 0 failed, 1 nothing found) leave the
    // old song, which follows the host again; any higher result replaced it, and the new song
    // starts unedited.
    if (result <= kSongLoadedNothing)
        engine->followHostAgain();
    else
        editing.songToChange().markUnedited();
    return result;
}

bool saveSong(TesselSongEditing& editing, std::string& path)
{
    return saveSong(editing, path, TesselDamagedTarget::kKeep).saved();
}

TesselSaveOutcome saveSong(TesselSongEditing& editing, std::string& path, TesselDamagedTarget damaged)
{
    TesselEngine* engine = editing.engine();
    if (!engine)
        return {TesselSaveResult::kFailed, "there is no song to save"};
    const TesselSaveOutcome result = engine->saveModule(path, damaged);
    // A failed save returns before the path or the mark is touched, so the song keeps its old path
    // and edit state.
    if (!result.saved())
        return result;
    TesselModule& song = editing.songToChange();
    // The file holds the song as it is: no edit to offer to save, even
    // when the path could not be taken.
    TesselEditSteps steps;
    // With marksSong off, storing the path sets no edit mark for markUnedited to clear.
    steps.marksSong = false;
    editing.edit(steps, [&] { song.songPath = path; });
    song.markUnedited();
    return result;
}

TesselUnreadSamples unreadSamplesOf(const TesselSongEditing& editing)
{
    const TesselModule& song = editing.song();
    // Reads under the lock with the edit wait; a busy lock yields an empty list, not a partial
    // one.
    platform::MutexLock lock(song.songLock(), editLockWaitMs);
    return lock ? unreadSamples(song) : TesselUnreadSamples{};
}

bool hostVendorIs(const TesselSongEditing& editing, const char* vendor)
{
    const TesselEngine* engine = editing.engine();
    return engine && engine->hostVendorIs(vendor);
}
