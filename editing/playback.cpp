/*
 * Forwards the pages' playback calls to the engine. Each call checks engine_ first, so a page
 * without an engine gets a neutral answer: stopped, -1, null, false, the fallback or 0.0. Only the
 * OrNothing variants take the song lock, waiting at most editLockWaitMs, and they do nothing when
 * it stays busy.
 */
#include "editing/playback.h"

#include "engine/engine.h"
#include "platform/system/mutex.h"

TesselTransport TesselPlayback::state() const
{
    // The transport is held as an atomic integer and cast back to the enum.
    return engine_ ? static_cast<TesselTransport>(engine_->transport.load()) : kStoppedCut;
}

bool TesselPlayback::isPlaying() const
{
    return engine_ && engine_->isPlaying();
}

bool TesselPlayback::playSong(int32_t order, int32_t row)
{
    return engine_ && engine_->playSong(order, row);
}

void TesselPlayback::playPattern(int32_t pattern, int32_t row)
{
    if (engine_)
        engine_->playPattern(pattern, row);
}

bool TesselPlayback::playRow(int32_t pattern, int32_t row)
{
    return engine_ && engine_->playRow(pattern, row);
}

void TesselPlayback::stop()
{
    if (engine_)
        engine_->stop();
}

bool TesselPlayback::canStartNote(int32_t instrument, int32_t note) const
{
    // Bounds are checked before heldNotes is indexed, so an instrument or note outside the table
    // answers false; a nonzero entry means that key still sounds.
    return engine_ && instrument >= 0 && instrument < kHeldInstruments && note >= 0 && note < kHeldNotes &&
           engine_->heldNotes[instrument][note] == 0;
}

bool TesselPlayback::playSample(int32_t note, int32_t sample)
{
    return engine_ && engine_->playSample(note, sample);
}

bool TesselPlayback::playNote(const TesselSubrow& cell, int32_t channel)
{
    return engine_ && engine_->playNote(cell, channel);
}

void TesselPlayback::stopNote(int32_t instrument, int32_t note)
{
    if (engine_)
        engine_->stopNote(instrument, note);
}

int32_t TesselPlayback::playingOrder() const
{
    return engine_ ? engine_->getPlayingOrder() : -1;
}

// --- the pattern editor, order list, info and file pages

int32_t TesselPlayback::currentOrder() const
{
    return engine_ ? engine_->currentOrder.load() : -1;
}

void TesselPlayback::setCurrentOrder(int32_t order)
{
    if (engine_)
        engine_->currentOrder = order;
}

bool TesselPlayback::playSongOrNothing(int32_t order, int32_t row)
{
    if (!engine_)
        return false;
    platform::MutexLock lock(engine_->song.songLock(), editLockWaitMs);
    // `lock` is false when the wait ran out, and playSong is then never called.
    return lock && engine_->playSong(order, row);
}

bool TesselPlayback::playPatternOrNothing(int32_t pattern, int32_t row)
{
    if (!engine_)
        return false;
    platform::MutexLock lock(engine_->song.songLock(), editLockWaitMs);
    // When the wait runs out, playPattern is skipped and false tells the page nothing started.
    if (!lock)
        return false;
    engine_->playPattern(pattern, row);
    return true;
}

void TesselPlayback::reset()
{
    if (engine_)
        engine_->reset();
}

int32_t TesselPlayback::playingTick() const
{
    return engine_ ? engine_->position().tick : -1;
}

double TesselPlayback::shownTempo(double fallback) const
{
    return engine_ ? engine_->shownTempo() : fallback;
}

bool TesselPlayback::followsPattern() const
{
    return engine_ && engine_->preferences.followPattern;
}

void TesselPlayback::setFollowPattern(bool on)
{
    if (engine_)
        engine_->preferences.followPattern = on;
}

void TesselPlayback::setMidiInMode(int32_t mode)
{
    if (engine_)
        engine_->preferences.midiInMode = mode;
}

const TesselPlaylist* TesselPlayback::songTiming() const
{
    return engine_ ? &engine_->songTiming : nullptr;
}

const TesselPlaylist* TesselPlayback::patternTiming(int32_t pattern) const
{
    if (!engine_ || pattern < 0 || pattern >= kPatterns)
        return nullptr;
    // An out-of-range pattern gives null before any indexing; get() can still be null for a
    // pattern with no list.
    return engine_->patternTiming[size_t(pattern)].get();
}

double TesselPlayback::speedAtRow(int32_t pattern, int32_t row) const
{
    return engine_ ? engine_->speedAtRow(pattern, row) : 0.0;
}

