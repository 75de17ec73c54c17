#include "editing/preview_song.h"

#include "editing/slot_edits.h"
#include "editing/song_editing.h"
#include "editing/song_exchange.h"
#include "engine/engine.h"
#include "model/song/module.h"

namespace {

constexpr uint32_t kPreviewLockMs = 1000;
// The engine's loadModule result for a song loaded whole.
constexpr int kModuleLoaded = 2;
// S74: a new note fades the last.
constexpr int16_t kNewNoteFades = 0x74;

} // namespace

TesselPreviewSong::TesselPreviewSong(TesselSongEditing* editing)
    : engine_(editing ? editing->engine() : nullptr), song_(std::make_unique<TesselModule>(engine_))
{
    // New and known to no one: no lock needed.
    song_->reset(120.0, 6.0, 4);
}

TesselPreviewSong::~TesselPreviewSong()
{
    // No preview voice may go on reading the samples freed here.
    if (engine_ && !engine_->removePreviewVoices(*song_, TesselEngine::lockWaitMs))
        (void)song_.release();
}

bool TesselPreviewSong::resetInstrument(int32_t slot)
{
    if (slot < 1 || slot > kInstruments)
        return false;
    platform::MutexLock lock(song_->songLock(), kPreviewLockMs);
    if (!lock)
        return false;
    song_->instruments[static_cast<size_t>(slot - 1)].reset();
    return true;
}

unsigned TesselPreviewSong::loadSampleFile(const std::string& path)
{
    return loadFile(path, true);
}

unsigned TesselPreviewSong::loadInstrumentFile(const std::string& path)
{
    return loadFile(path, false);
}

unsigned TesselPreviewSong::loadFile(const std::string& path, bool sample)
{
    // Read into a song of its own, which nobody else sees, while the audio
    // thread plays on; a file that cannot be read leaves it empty, as the
    // preview then is. The exchange takes it, and gives back the preview's
    // old song after the lock.
    const TesselSongStamp stamp(*song_);
    auto incoming = std::make_unique<TesselModule>(engine_);
    incoming->reset(120.0, 6.0, 4);
    const unsigned result = sample ? incoming->samples[0].loadFile(path)
                                   : incoming->instruments[0].loadFile(path, incoming->samples);
    const bool exchanged = exchangeIntoSong(*song_, stamp, std::move(incoming), kPreviewLockMs,
                                            [this](TesselModule& made) {
                                                if (engine_ && !engine_->removePreviewVoices(*song_, kPreviewLockMs))
                                                    return false;
                                                song_->takeSongFrom(made);
                                                return true;
                                            })
                               .exchanged();
    return exchanged ? result : kFileUnreadable;
}

bool TesselPreviewSong::loadModule(const std::string& path)
{
    if (!engine_)
        return false;
    // The engine holds the song lock (every module's) only to put the module
    // read apart in place: the audio thread plays on while the file is read.
    // The preview's voices go with its old song.
    if (!engine_->removePreviewVoices(*song_, kPreviewLockMs))
        return false;
    return engine_->loadModule(path, song_.get()) == kModuleLoaded;
}

unsigned TesselPreviewSong::copySample(int32_t slot, TesselSampleEdit& edit)
{
    if (slot < 0 || slot >= kSamples)
        return kFileUnreadable;
    // A shared take, as a save's: the audio block, which reads this song
    // too, plays on beside it, and the audio is shared, not copied (the
    // preview's samples are never changed in place; they are replaced).
    platform::MutexLock lock(song_->songLock(), editLockWaitMs, platform::LockUse::kShared);
    if (!lock)
        return kFileUnreadable;
    const TesselSample& source = song_->samples[static_cast<size_t>(slot)];
    if (source.length <= 0 || source.bits == 0)
        return kFileNothingFound;
    TesselSample* target = edit.fresh();
    if (!target)
        return kFileUnreadable;
    target->assign(source, true);
    return isWholeCopy(*target, source) ? kFileLoaded : kFileUnreadable;
}

void TesselPreviewSong::playNote(int32_t note, int32_t instrument)
{
    if (!engine_ || note < 0 || note >= kHeldNotes || engine_->heldNotes[0][note] != 0)
        return;
    TesselSubrow subrow;
    subrow.pitch = static_cast<int16_t>(note);
    subrow.instrument = static_cast<int16_t>(instrument);
    subrow.effect.command = 'S';
    subrow.effect.parameter = kNewNoteFades;
    engine_->previewNote(subrow, song_.get());
}

void TesselPreviewSong::stopNote(int32_t note)
{
    if (engine_)
        engine_->stopNote(0, note);
}
