#pragma once
// The one place where the editor and its pages change the song. An edit
// takes the song lock with the edit wait; when the lock stays busy the whole
// edit is skipped, so nothing is ever half done. Once done, the song is
// marked edited (the editor tells the host at its next idle), the undo
// checkpoint the edit asked for is recorded as the pattern was before it,
// and the timing lists the change touches are rebuilt after the lock is
// given back (building allocates; the audio thread plays the old lists till
// then). The lock is for the change alone: checkpoints are copied before it
// is taken, a whole pattern's change is made on a copy and exchanged in
// under it (song_exchange.h, which drops it when another song took the
// place of the one copied from), and what the change replaced is freed
// after it. GUI thread only: the thread that runs the editor, which holds
// the engine's editor gate for each call, so that no whole song is put in
// place while an edit reads the song.

#include "editing/playback.h"
#include "editing/song_exchange.h"
#include "model/song/module.h"
#include "platform/status_text.h"
#include "platform/system/mutex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

class TesselEngine;
class TesselPattern;
class TesselSubrow;
class TesselUndoHistory;

// Which timing lists a change touches.
enum class TesselTimingChange : uint8_t {
    kNone,
    kPattern,    // one pattern's list, and the song's when the order list plays it
    kSong,       // the song's list (the order list or the song's settings changed)
    kEverything, // every pattern's list and the song's (patterns renumbered, timing mode)
};

struct TesselEditSteps {
    // Recorded in the undo history as it was before the change, once the
    // change had the lock.
    const TesselPattern* checkpoint = nullptr;
    // The checkpoint's label; null for a plain edit.
    const char* label = nullptr;
    TesselTimingChange timing = TesselTimingChange::kNone;
    // The pattern whose list kPattern rebuilds.
    int32_t pattern = -1;
    // Listening changes (a mute, a solo) are no edit to offer to save.
    bool marksSong = true;
    // The user's say over the change was had before the edit (see Consent).
    bool consented = false;
};

class TesselSongEditing {
public:
    // Without an engine (pages made alone in tests) edits still change the
    // song; nothing plays and no timing list is kept.
    TesselSongEditing(TesselModule& song, TesselEngine* engine) : song_(song), engine_(engine), playback_(engine) {}
    // The editor's: the song the engine plays.
    explicit TesselSongEditing(TesselEngine& engine);
    TesselSongEditing(const TesselSongEditing&) = delete;
    TesselSongEditing& operator=(const TesselSongEditing&) = delete;

    // For reading: the GUI thread is the song's only writer, so it reads
    // without the lock; a song put in place from another thread waits for
    // the editor's call in progress (the editor gate). Pages only read;
    // every change is made here.
    const TesselModule& song() const { return song_; }
    // The song as it is now, taken before a copy is made from it for an
    // exchange (a page's copy kept over a whole action takes it then).
    TesselSongStamp stamp() const { return TesselSongStamp(song_); }
    // The song to change, for the layer's own operations (CMakeLists.txt
    // keeps it out of the pages).
    TesselModule& songToChange() const { return song_; }
    // Whether the pattern is one of the song's (the key map's own is not).
    bool isSongPattern(const TesselPattern& pattern) const;
    // The pattern named, to change: the song's own by its number, or, for a
    // pattern outside the song, the caller's own object, which only the GUI
    // thread sees.
    TesselPattern& patternToChange(const TesselPattern& pattern) const;
    TesselPlayback& playback() { return playback_; }
    // For the layer's own operations that reach past the song (a file
    // loaded in its place, the MIDI output, the voices the info page
    // shows); null without an engine. Pages use playback().
    TesselEngine* engine() const { return engine_; }

    // The pattern editor's history, which checkpoints go to (none: edits take
    // no checkpoint).
    void attachUndo(TesselUndoHistory* history) { undo_ = history; }
    TesselUndoHistory* undo() const { return undo_; }

    // The user's say over changes that mark the song (listening changes
    // have none), which the editor installs: this layer shows no box. While
    // `needed` says so (the song shown is not the one the host's session
    // keeps), `asked` is asked before such a change is locked in, and false
    // drops it; an edit asks before its change, a pattern's copy once the
    // copy is changed, an exchange before it takes the lock. None lets every
    // change through.
    struct Consent {
        std::function<bool()> needed;
        std::function<bool()> asked;
    };
    void setEditConsent(Consent consent) { consent_ = std::move(consent); }
    bool consentNeeded() const { return consent_.needed && consent_.needed(); }
    bool mayChangeSong() const { return !consentNeeded() || (consent_.asked && consent_.asked()); }

    // Runs `change` as one edit, under the lock. A change that returns bool
    // says whether it changed anything: when it did not, the song is not
    // marked and no timing is rebuilt (its checkpoint, if any, was taken).
    // Returns false when the lock stayed busy (nothing happened) or the
    // change changed nothing. For changes of a few cells or fields.
    template <class Change>
    bool edit(const TesselEditSteps& steps, Change&& change);
    // The same for a change of a whole pattern: `change` (pattern&) works
    // on a copy of `pattern`, made outside the lock; under it the copy's
    // cells and outline change places with the pattern's, a constant-time
    // exchange of track pointers. What the pattern held then becomes the
    // checkpoint (steps.checkpoint is `pattern` or null), or is freed after
    // the lock. Status texts the change wrote are taken back when the lock
    // stays busy. False too when memory for the copy is short, or when
    // another song took the place of the one copied from (dropped).
    template <class Change>
    bool editPatternCopy(const TesselPattern& pattern, const TesselEditSteps& steps, Change&& change);
    // Parts made apart from the song as `stamp` saw it, exchanged in as one
    // edit (exchangeIntoSong, song_exchange.h): `swap` (Parts&) under the
    // lock, the song marked when it changed anything (a swap that returns
    // bool says), then the timing the steps name rebuilt. Checkpoints are
    // the caller's. The parts come back after the lock. A change of the song
    // the user refused (Consent) is dropped before the lock.
    template <class Parts, class Swap>
    TesselExchanged<Parts> exchange(const TesselSongStamp& stamp, std::unique_ptr<Parts> parts,
                                    const TesselEditSteps& steps, Swap&& swap);

    // Rebuilds the timing lists a change touched, outside the song lock.
    void rebuildTiming(TesselTimingChange timing, int32_t pattern = -1);
    // Sounds a cell as the pattern editor's entry does (a note typed or
    // stepped onto); nothing without an engine.
    void previewCell(const TesselSubrow& cell, int32_t channel);

private:
    // The checkpoint's copy, made before the lock is taken; null when the
    // edit takes none (or memory is short: the edit is made all the same).
    std::unique_ptr<TesselPattern> copyCheckpoint(const TesselEditSteps& steps) const;
    // Into the history, once the edit had the lock.
    void recordCheckpoint(std::unique_ptr<TesselPattern> copy, const TesselEditSteps& steps);
    // A copy of the pattern, index included, to change; null without memory.
    static std::unique_ptr<TesselPattern> copyToChange(const TesselPattern& pattern);
    void endEdit(const TesselEditSteps& steps);

    TesselModule& song_;
    TesselEngine* engine_;
    TesselPlayback playback_;
    TesselUndoHistory* undo_ = nullptr;
    Consent consent_;
};

template <class Change>
bool TesselSongEditing::edit(const TesselEditSteps& steps, Change&& change)
{
    if (steps.marksSong && !steps.consented && !mayChangeSong())
        return false;
    std::unique_ptr<TesselPattern> checkpoint = copyCheckpoint(steps);
    bool changed = true;
    {
        platform::MutexLock lock(song_.songLock(), editLockWaitMs);
        if (!lock)
            return false;
        if constexpr (std::is_same_v<std::invoke_result_t<Change>, bool>)
            changed = change();
        else
            change();
        if (changed && steps.marksSong)
            song_.markEdited();
    }
    recordCheckpoint(std::move(checkpoint), steps);
    if (!changed)
        return false;
    endEdit(steps);
    return true;
}

template <class Change>
bool TesselSongEditing::editPatternCopy(const TesselPattern& pattern, const TesselEditSteps& steps,
                                        Change&& change)
{
    const TesselSongStamp copiedFrom = stamp();
    TesselPattern& target = patternToChange(pattern);
    std::unique_ptr<TesselPattern> copy = copyToChange(target);
    if (!copy)
        return false;
    const std::string status = platform::statusText();
    bool changed = true;
    if constexpr (std::is_same_v<std::invoke_result_t<Change, TesselPattern&>, bool>)
        changed = change(*copy);
    else
        change(*copy);
    // A copy that changed nothing asks nothing.
    TesselEditSteps asked = steps;
    asked.consented = steps.consented || !changed;
    TesselExchanged<TesselPattern> done =
        exchange(copiedFrom, std::move(copy), asked, [&target, changed](TesselPattern& made) {
            if (changed)
                target.swap(made);
            return changed;
        });
    if (done.result == TesselExchangeResult::kBusy)
        platform::setStatusText(status.c_str());
    if (done.result == TesselExchangeResult::kBusy || done.result == TesselExchangeResult::kSongReplaced ||
        done.result == TesselExchangeResult::kRefused)
        return false;
    // The parts hold what the pattern held (or, unchanged, the same).
    recordCheckpoint(steps.checkpoint ? std::move(done.parts) : nullptr, steps);
    return done.exchanged();
}

template <class Parts, class Swap>
TesselExchanged<Parts> TesselSongEditing::exchange(const TesselSongStamp& stamp, std::unique_ptr<Parts> parts,
                                                   const TesselEditSteps& steps, Swap&& swap)
{
    if (steps.marksSong && !steps.consented && !mayChangeSong()) {
        TesselExchanged<Parts> refused;
        refused.result = TesselExchangeResult::kRefused;
        refused.parts = std::move(parts);
        return refused;
    }
    TesselExchanged<Parts> done =
        exchangeIntoSong(song_, stamp, std::move(parts), editLockWaitMs, std::forward<Swap>(swap), [&] {
            if (steps.marksSong)
                song_.markEdited();
        });
    if (done.exchanged())
        endEdit(steps);
    return done;
}
