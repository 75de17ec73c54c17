/*
 * Builds, resets and copies whole songs. The constructor opens the process-wide named song lock,
 * numbers the patterns and resets the song only when there is no owner. The copy functions build a
 * full or piecewise copy of another song's settings, channels, patterns, samples and instruments.
 * takeSongFrom exchanges patterns, samples and instruments with the other module and bumps the
 * generation, so an edit copied from the song it replaced no longer matches.
 */
#include "model/song/module.h"

#include "platform/system/library_handle.h"

#include <algorithm>

TesselModule::TesselModule(TesselEngine* owner)
    : mutex_(platform::openNamedMutex(platform::handleName("QB_MODULE_"))), owner_(owner)
{
    // Patterns are numbered here as well, because an owned module is not reset until its owner
    // calls reset.
    for (int i = 0; i < kPatterns; ++i)
        patterns[static_cast<size_t>(i)].index = i;
    if (!owner)
        reset(120.0, 6.0, 4);
}

void TesselModule::reset(double newTempo, double newResolution, int newRowsPerQuarter)
{
    // Rows per quarter is clamped to 1..kMaxRowsPerQuarter. For example, 4 gives pattern defaults
    // 64, 16 and 4, while 0 becomes 1 and gives 16, 4 and 1.
    const int r = std::clamp(newRowsPerQuarter, 1, kMaxRowsPerQuarter);
    songCounter().fetch_add(1);
    std::fill(std::begin(text), std::end(text), '\0');
    orderList.reset();
    tempo = newTempo;
    resolution = newResolution;
    rowsPerQuarter = r;
    patternDefaults = {16 * r, 4 * r, r};
    midiIn = 1;
    timingMode = Resolution;
    for (int i = 0; i < kPatterns; ++i) {
        patterns[static_cast<size_t>(i)].reset(patternDefaults);
        patterns[static_cast<size_t>(i)].index = i;
    }
    for (int j = 0; j < kSamples; ++j) {
        samples[static_cast<size_t>(j)].reset();
        samples[static_cast<size_t>(j)].index = j;
    }
    for (int j = 0; j < kInstruments; ++j) {
        // Instruments and channels receive their index before reset, since their resets go by it;
        // a channel's name, for one, follows its index.
        instruments[static_cast<size_t>(j)].index = j;
        instruments[static_cast<size_t>(j)].reset();
    }
    for (int j = 0; j < kChannels; ++j) {
        channels[static_cast<size_t>(j)].index = j;
        channels[static_cast<size_t>(j)].reset();
    }
}

void TesselModule::copySettingsFrom(const TesselModule& other)
{
    std::copy(std::begin(other.text), std::end(other.text), text);
    timingMode = other.timingMode;
    tempo = other.tempo;
    resolution = other.resolution;
    rowsPerQuarter = other.rowsPerQuarter;
    patternDefaults = other.patternDefaults;
    outputBus = other.outputBus;
    reserved = other.reserved;
    midiIn = other.midiIn;
    orderList.assign(other.orderList);
}

bool TesselModule::copySongFrom(const TesselModule& other)
{
    copyOutlineFrom(other);
    for (size_t i = 0; i < patterns.size(); ++i) {
        patterns[i].index = other.patterns[i].index;
        patterns[i].assign(other.patterns[i]);
    }
    bool whole = true;
    // Every sample is copied even after one fails; the copy stays whole only if every sample
    // reports its full length.
    for (size_t i = 0; i < samples.size(); ++i)
        whole = copySampleFrom(other, i) && whole;
    for (size_t i = 0; i < instruments.size(); ++i)
        copyInstrumentFrom(other, i);
    return whole;
}

void TesselModule::copyOutlineFrom(const TesselModule& other)
{
    copySettingsFrom(other);
    for (size_t i = 0; i < channels.size(); ++i)
        channels[i].assign(other.channels[i]);
    songPath = other.songPath;
}

bool TesselModule::copySampleFrom(const TesselModule& other, size_t i)
{
    samples[i].index = other.samples[i].index;
    samples[i].assign(other.samples[i], true);
    samples[i].reserved = other.samples[i].reserved;
    // A copied length different from the source's shows that the audio did not come across whole.
    return samples[i].length == other.samples[i].length;
}

void TesselModule::copyInstrumentFrom(const TesselModule& other, size_t i)
{
    instruments[i].index = other.instruments[i].index;   // its resets go by the index
    instruments[i].assign(other.instruments[i]);
}

void TesselModule::takeSongFrom(TesselModule& other)
{
    // A new generation tells edits made on copies of the previous song that this is no longer
    // their song.
    generation_.fetch_add(1, std::memory_order_relaxed);
    copySettingsFrom(other);
    for (size_t i = 0; i < patterns.size(); ++i)
        patterns[i].swap(other.patterns[i]);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i].takeFrom(other.samples[i]);
    for (size_t i = 0; i < instruments.size(); ++i)
        instruments[i].takeFrom(other.instruments[i]);
    // Channels are assigned, not exchanged, so the other module keeps its own channel settings;
    // songPath is left untouched.
    for (size_t i = 0; i < channels.size(); ++i)
        channels[i].assign(other.channels[i]);
}
