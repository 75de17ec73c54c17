// Starting song and pattern playback.
#include "engine/engine.h"

#include "engine/engine_actions.h"
#include "engine/engine_globals.h"
#include "engine/engine_status.h"

namespace {

bool isPatternNumber(int p)
{
    return p >= 0 && p < kPatterns;
}

} // namespace

// Every list's head node is reset and the song's channel settings are copied into the live
// channels, then all lists are marked busy so the next tick updates each one.
void TesselEngine::restartChannels()
{
    for (TesselChannelVoiceList& list : voiceLists)
        if (list.head)
            list.head->reset();
    for (int c = 0; c < kChannels; ++c)
        liveChannels()[static_cast<size_t>(c)].assign(song.channels[static_cast<size_t>(c)]);
    busyLists.markAll();
}

// Timing is recomputed only when the speed actually changes.
void TesselEngine::setSpeed(double ticks)
{
    if (ticks == speed)
        return;
    speed = ticks;
    computeTiming();
}

const char* TesselEngine::songPlayRefusal() const
{
    if (song.orderList.isEmpty())
        return "Can't playback song: no order list defined (press F11 to define an order list).";
    return nullptr;
}

bool TesselEngine::playSong(int order, int row)
{
    // Stopping first releases the voices and cuts the positions back to one.
    stop();
    if (const char* refusal = songPlayRefusal()) {
        engineStatus(refusal);
        return false;
    }
    // Rebuilding allocates and waits for the list's mutex without limit:
    // the audio thread plays the list as the last edit left it.
    if (!TesselAudioThreadScope::active())
        rebuildSongPlaylist(nullptr, false);

    TesselActionAfterLock logged;
    platform::MutexLock lock(song.songLock(), editLockWaitMs);
    if (!lock)
        return false;
    TesselPlayPosition& at = position();
    // Setting entry one below the start makes the first stepRowEvents see a new row, so row 0 (or
    // the found index) is played rather than skipped.
    if (order == -1) {
        setSpeed(song.resolution);
        at.time = 0.0;
        at.entry = -1;
    } else {
        const int32_t index = songTiming.find(order, row);
        if (index < 0) {
            engineStatus("Can't playback song: current row not part of song.");
            return false;
        }
        setSpeed(songTiming.entries()[index].speed);
        at.time = index;
        at.entry = index - 1;
    }
    restartChannels();
    // A tick of -1 makes the first frame count as a new tick.
    at.tick = -1;
    at.ticks = speed;
    // Without host time the tempo comes from the song timing at the entry about to play.
    if (!hostSendsTime)
        setTempoEntry(songTiming.tempoAt(at.entry + 1));
    transport = kPlayingSong;
    logged.note(kActPlaySong, static_cast<int32_t>(at.time));
    return true;
}

void TesselEngine::playPattern(int pattern, int row, TesselPlayPosition* at)
{
    if (!isPatternNumber(pattern))
        return;
    if (row < 0)
        row = 0;
    // The stop cuts the positions back to one; a further one handed in is
    // gone with them, and the main position plays instead.
    bool further = false;
    // This check must run before stop, whose resize would leave such a pointer dangling.
    for (size_t i = 1; i < positions.size(); ++i)
        further = further || at == &positions[i];
    if (!at || further)
        at = nullptr;
    else
        at->reset();
    stop();

    TesselActionAfterLock logged;
    platform::MutexLock lock(song.songLock(), editLockWaitMs);
    if (!lock)
        return;
    if (!at) {
        at = &position();
        at->reset();
    }
    restartChannels();
    setSpeed(song.resolution);
    at->time = row;
    at->pattern = &song.patterns[static_cast<size_t>(pattern)];
    at->entry = row - 1;
    at->ticks = speed;
    if (!hostSendsTime) {
        const TesselPlaylist& list = *patternTiming[static_cast<size_t>(pattern)];
        int32_t index = 0;
        // The pattern's timing list is searched for the start row; when the row is not found,
        // entry 0 gives the tempo.
        while (index < list.count && list.entries()[index].row != row)
            ++index;
        setTempoEntry(list.tempoAt(index < list.count ? index : 0));
    }
    transport = kPlayingPattern;
    // Row 3 of pattern 1 is logged as 3 + 65536 * 1 = 65539.
    logged.note(kActPlayPattern, row + 65536 * pattern);
}
