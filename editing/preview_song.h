#pragma once
// The file browser's preview song: a module of its own, beside the song,
// that holds what the browser's keys audition (a module or instrument file
// opened as a folder, or a sample or instrument file loaded into slot 1).
// It shares the song lock with the song, since the audio block plays its
// voices under that lock: so what it holds is read and decoded apart and
// put in place in one exchange, its voices silenced first under the same
// hold, and what it held is freed after the lock. Every change waits
// 1000 ms for the lock; a time-out changes nothing. GUI thread.

#include <cstdint>
#include <memory>
#include <string>

class TesselEngine;
class TesselModule;
class TesselSampleEdit;
class TesselSongEditing;

class TesselPreviewSong {
public:
    // Plays through the engine of `editing`; without one nothing plays and
    // no module can be opened.
    explicit TesselPreviewSong(TesselSongEditing* editing);
    // The preview voices silenced before the song goes; when they cannot be,
    // the song is left behind rather than freed under them.
    ~TesselPreviewSong();
    TesselPreviewSong(const TesselPreviewSong&) = delete;
    TesselPreviewSong& operator=(const TesselPreviewSong&) = delete;

    // For reading on the GUI thread, the song's only writer.
    TesselModule& song() const { return *song_; }

    // Instrument `slot` (1..99) back to its default, which plays the sample
    // of its number.
    bool resetInstrument(int32_t slot);
    // The file read into slot 1 of an empty song, which then takes the
    // preview song's place: the model's file result (kFileDamaged: the
    // frames that could be read are in). kFileUnreadable, with the preview
    // as it was, when the lock or the voices could not be had.
    unsigned loadSampleFile(const std::string& path);
    unsigned loadInstrumentFile(const std::string& path);
    // A module file read apart and put in the song's place by the engine.
    bool loadModule(const std::string& path);
    // Sample `slot` (0..98) into a fresh copy of the edit, its audio shared
    // with the preview's, read under a shared take of the lock (the edit
    // wait): the model's file result.
    unsigned copySample(int32_t slot, TesselSampleEdit& edit);

    // A key's note on `instrument` (1..99) of the song, unless it sounds
    // already; a new note fades the last.
    void playNote(int32_t note, int32_t instrument);
    void stopNote(int32_t note);

private:
    unsigned loadFile(const std::string& path, bool sample);

    TesselEngine* engine_;
    std::unique_ptr<TesselModule> song_;
};
