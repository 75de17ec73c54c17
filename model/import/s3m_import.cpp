// Header, channel settings, orders and parapointers, then each structure in
// the file's order of work.

#include "model/import/s3m_import.h"

#include "model/audio_files/memory_file.h"
#include "model/import/import_reading.h"
#include "model/import/s3m_import_parts.h"
#include "model/song/module.h"
#include "platform/status_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Offsets in the file: the name takes 28 bytes, one channel setting byte for each of 32 channels
// starts at 64, and the orders start at 96.
constexpr size_t kNameSize = 28;
constexpr size_t kChannelSettings = 64;
constexpr int kFileChannels = 32;
constexpr int kPatternRows = 64;
constexpr size_t kOrders = 96;
constexpr uint8_t kDisabled = 0x80;
constexpr uint8_t kOrderEndByte = 255;
constexpr uint8_t kOrderSkipByte = 254;
// Compared with the format word at offset 42; only a value of exactly 1 reads the samples as
// signed.
constexpr uint16_t kSignedSamples = 1;
constexpr char kNotS3m[] = "Error: File is not Scream Tracker 3 format.";

// The order bytes are followed by the sample parapointers, then the pattern parapointers, two
// bytes each. Example: 20 orders and 10 samples put the sample table at 116 and the pattern table
// at 136.
struct Header {
    uint16_t orders = 0;
    uint16_t samples = 0;
    uint16_t patterns = 0;
    uint16_t format = 0;
    uint8_t speed = 0;
    uint8_t tempo = 0;

    size_t sampleTable() const { return kOrders + orders; }
    size_t patternTable() const { return sampleTable() + 2 * size_t{samples}; }
};

bool isS3m(TesselMemoryFile& file)
{
    // All three checks must pass: 0x1A at 28, 16 at 29 and "SCRM" at 44.
    if (readLittleAt(file, 28, 1) != 0x1A || readLittleAt(file, 29, 1) != 16)
        return false;
    file.seek(44);
    return file.match("SCRM");
}

Header readHeader(TesselMemoryFile& file)
{
    Header h;
    h.orders = static_cast<uint16_t>(readLittleAt(file, 32, 2));
    h.samples = static_cast<uint16_t>(readLittleAt(file, 34, 2));
    h.patterns = static_cast<uint16_t>(readLittleAt(file, 36, 2));
    h.format = static_cast<uint16_t>(readLittleAt(file, 42, 2));
    h.speed = static_cast<uint8_t>(readLittleAt(file, 49, 1));
    h.tempo = static_cast<uint8_t>(readLittleAt(file, 50, 1));
    return h;
}

void readSong(TesselMemoryFile& file, const Header& h, TesselModule& song)
{
    const std::string name = readTextAt(file, 0, kNameSize);
    std::memcpy(song.text, name.data(), name.size());
    // Rows keep the source's length at any speed only in speed mode.
    song.timingMode = TesselModule::Speed;
    // A speed or tempo of 0 would stop the clock: the reset's values stay.
    if (h.speed != 0)
        song.resolution = h.speed;
    if (h.tempo != 0)
        song.tempo = h.tempo;

    // A channel byte with its top bit set mutes that channel.
    for (int c = 0; c < kFileChannels; ++c)
        if (readLittleAt(file, kChannelSettings + static_cast<size_t>(c), 1) & kDisabled)
            song.channels[static_cast<size_t>(c)].mute = 1;

    // At most kOrderEntries are read; 255 becomes kOrderEnd, 254 kOrderSkip, and any other number
    // of kPatterns or more kOrderEmpty.
    const int orders = std::min<int>(h.orders, kOrderEntries);
    file.seek(kOrders);
    for (int i = 0; i < orders; ++i) {
        const uint32_t k = file.readUInt(1);
        int32_t& entry = song.orderList.entries[static_cast<size_t>(i)].pattern;
        entry = k == kOrderEndByte ? kOrderEnd : k == kOrderSkipByte ? kOrderSkip : k < kPatterns ? int32_t(k) : kOrderEmpty;
    }
    song.orderList.updateLength();
}

size_t parapointer(TesselMemoryFile& file, size_t table, int i)
{
    // A 16-bit word scaled by kS3mParagraph; a zero word gives offset 0.
    return kS3mParagraph * readLittleAt(file, table + 2 * static_cast<size_t>(i), 2);
}

int importImage(TesselMemoryFile& file, TesselModule& song, const TesselSongSettings& fallback)
{
    // A refused file is reset again with the caller's fallback, replacing the (120, 6, 4) reset
    // the entry points made.
    if (!isS3m(file)) {
        song.reset(fallback.tempo, fallback.resolution, fallback.rowsPerQuarter);
        platform::setStatusText(kNotS3m);
        return kImportUnreadable;
    }
    const Header h = readHeader(file);
    readSong(file, h, song);

    const int samples = std::min<int>(h.samples, kSamples);
    // The sources outlive pattern reading because the sample data are read last; slots past the
    // header's count keep the default source.
    std::array<S3mSampleSource, kSamples> sources{};
    for (int i = 0; i < samples; ++i) {
        const size_t at = parapointer(file, h.sampleTable(), i);
        sources[static_cast<size_t>(i)] = readS3mSampleHeader(file, at, song.samples[static_cast<size_t>(i)]);
    }

    const int patterns = std::min<int>(h.patterns, kPatterns);
    for (int p = 0; p < patterns; ++p) {
        const size_t at = parapointer(file, h.patternTable(), p);
        // Offset 0 marks a pattern not stored in the file, which stays as the reset left it.
        if (at != 0)
            readS3mPattern(file, at, song.patterns[static_cast<size_t>(p)]);
    }
    song.convertImportedEffects();

    for (int i = 0; i < samples; ++i) {
        const S3mSampleSource& source = sources[static_cast<size_t>(i)];
        // Only sources that readS3mSampleHeader marked as used get audio.
        if (source.used)
            readS3mSampleData(file, source, h.format == kSignedSamples, song.samples[static_cast<size_t>(i)]);
    }
    return kImportLoaded;
}

// What each structure the import reads declares, read as the import reads it.
TesselImportCost weighImage(TesselMemoryFile& file)
{
    TesselImportCost cost;
    if (!isS3m(file))
        return cost;
    const Header h = readHeader(file);
    // Mirrors importImage: the same sample cap, parapointers and used test, so the weight matches
    // what the import reads.
    for (int i = 0; i < std::min<int>(h.samples, kSamples); ++i) {
        const S3mSampleSource source = s3mSampleSource(file, parapointer(file, h.sampleTable(), i));
        if (source.used)
            cost.addSample(source.channels, source.length, 8 * source.bytes);
    }
    for (int p = 0; p < std::min<int>(h.patterns, kPatterns); ++p) {
        const size_t at = parapointer(file, h.patternTable(), p);
        // The word at the start of the pattern is capped at the bytes after it, and each pattern
        // counts 64 rows of 32 channels.
        if (at != 0 && at + 2 < file.size)
            cost.addPattern(std::min<size_t>(readLittleAt(file, at, 2), file.size - at - 2),
                            uint64_t{kPatternRows} * kFileChannels);
    }
    return cost;
}

} // namespace

TesselImportCost screamTracker3ImportCost(TesselMemoryFile& file)
{
    return weighImage(file);
}

int importScreamTracker3(TesselMemoryFile& file, TesselModule& song, const TesselSongSettings& fallback)
{
    // The reset comes first, so an unreadable file leaves (120, 6, 4) and only a file of another
    // format gets the fallback.
    song.reset(120.0, 6.0, 4);
    return importImage(file, song, fallback);
}

int importScreamTracker3(const uint8_t* data, size_t size, TesselModule& song, const TesselSongSettings& fallback)
{
    song.reset(120.0, 6.0, 4);
    TesselMemoryFile file;
    if (size > UINT32_MAX || !file.assign(data, static_cast<uint32_t>(size)))
        return kImportUnreadable;
    return importImage(file, song, fallback);
}

int importScreamTracker3(const std::string& path, TesselModule& song, const TesselSongSettings& fallback)
{
    song.reset(120.0, 6.0, 4);
    TesselMemoryFile file;
    if (!file.load(path))
        return kImportUnreadable;
    return importImage(file, song, fallback);
}
