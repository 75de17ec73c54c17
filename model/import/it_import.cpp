// Header, channels, orders and offset tables, then each structure in the
// file's order of work.

#include "model/audio_files/memory_file.h"
#include "model/import/it_import.h"
#include "model/import/it_import_parts.h"
#include "model/song/module.h"
#include "platform/status_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Fixed header layout: the song name at 4 (26 bytes), one pan byte per channel at 64, one volume
// byte per channel at 128, and the orders from 192.
constexpr size_t kOrders = 192;
constexpr size_t kSongName = 4;
constexpr size_t kSongNameSize = 26;
constexpr size_t kChannelPan = 64;
constexpr size_t kChannelVolume = 128;
// Compatible versions from 0x200 use the newer instrument layout; exactly 0x215 selects the
// twice-integrated sample decoding.
constexpr uint16_t kNewInstruments = 0x200;
constexpr uint16_t kIntegrateTwice = 0x215;
// A flag bit in a channel's pan byte; the remaining bits are the pan itself.
constexpr uint8_t kMuted = 0x80;
// This pan value is read as the centre pan 32.
constexpr uint8_t kSurround = 100;
constexpr uint16_t kExtendedFilterRange = 0x1000;
constexpr uint16_t kUseInstruments = 0x0004;

struct Header {
    uint8_t rowsPerBeat = 0;
    uint8_t rowsPerMeasure = 0;
    uint16_t orders = 0;
    uint16_t instruments = 0;
    uint16_t samples = 0;
    uint16_t patterns = 0;
    uint16_t compatible = 0;
    uint16_t flags = 0;
    uint8_t speed = 0;
    uint8_t tempo = 0;
    uint8_t pitchWheelDepth = 0;

    // The three offset tables follow the orders back to back at 4 bytes an entry: 10 orders, 3
    // instruments and 5 samples put the instrument table at 202, the sample table at 214 and the
    // pattern table at 234.
    size_t instrumentTable() const { return kOrders + orders; }
    size_t sampleTable() const { return instrumentTable() + 4 * size_t{instruments}; }
    size_t patternTable() const { return sampleTable() + 4 * size_t{samples}; }
};

Header readHeader(const ItView& file)
{
    Header h;
    h.rowsPerBeat = file.u8(30);
    h.rowsPerMeasure = file.u8(31);
    h.orders = file.u16(32);
    h.instruments = file.u16(34);
    h.samples = file.u16(36);
    h.patterns = file.u16(38);
    h.compatible = file.u16(42);
    h.flags = file.u16(44);
    h.speed = file.u8(50);
    h.tempo = file.u8(51);
    h.pitchWheelDepth = file.u8(53);
    return h;
}

void readSong(const ItView& file, const Header& h, TesselModule& song, ItLog& log)
{
    // text stops at the first zero byte or the image's end, so name.size() is at most 26.
    const std::string name = file.text(kSongName, kSongNameSize);
    std::memcpy(song.text, name.data(), name.size());
    song.text[name.size()] = '\0';
    // Rows keep the source's length at any speed only in speed mode.
    song.timingMode = TesselModule::Speed;
    // A zero speed or tempo keeps the value song.reset gave and is only reported.
    if (h.speed != 0)
        song.resolution = h.speed;
    else
        log.warn("song speed 0 replaced by 6");
    if (h.tempo != 0)
        song.tempo = h.tempo;
    else
        log.warn("song tempo 0 replaced by 120");

    bool badChannel = false;
    for (int c = 0; c < kChannels; ++c) {
        TesselChannel& channel = song.channels[static_cast<size_t>(c)];
        int pan = file.u8(kChannelPan + static_cast<size_t>(c));
        // The mute bit is removed before the surround and range checks, so a muted channel's byte
        // 160 reads as pan 32.
        if (pan & kMuted) {
            channel.mute = 1;
            pan -= kMuted;
        }
        if (pan == kSurround)
            pan = 32;
        const int volume = file.u8(kChannelVolume + static_cast<size_t>(c));
        // A disabled channel's pan byte is often 255; its panning is moot.
        badChannel = badChannel || (pan > 64 && !channel.mute) || volume > 64;
        channel.setPanning(pan);
        channel.setVolume(volume);
    }
    if (badChannel)
        log.warn("channel pan or volume above 64 cut to 64");

    // At most kOrderEntries orders are read; the rest are dropped without a warning.
    const int orders = std::min<int>(h.orders, kOrderEntries);
    for (int i = 0; i < orders; ++i) {
        const uint8_t k = file.u8(kOrders + static_cast<size_t>(i));
        int32_t& entry = song.orderList.entries[static_cast<size_t>(i)].pattern;
        // 255 ends the list, 254 skips, and a number at or beyond kPatterns becomes an empty
        // entry.
        entry = k == 255 ? kOrderEnd : k == 254 ? kOrderSkip : k < kPatterns ? k : kOrderEmpty;
    }
    // Called after every entry is set, so the length reflects the finished list.
    song.orderList.updateLength();
}

// Header offsets beyond the model's slots are checked for their tag only.
bool tagsPresent(const ItView& file, size_t table, int from, int count, const char* tag)
{
    // Checks the entries from `from` up to `count`; when from is at least count it returns true.
    for (int i = from; i < count; ++i)
        if (!file.hasTag(file.u32(table + 4 * static_cast<size_t>(i)), tag))
            return false;
    return true;
}

// False when an instrument offset does not lead to "IMPI".
bool readInstruments(const ItView& file, const Header& h, TesselModule& song, ItLog& log)
{
    if (!(h.flags & kUseInstruments)) {
        // A song in sample mode plays cell n with sample n, as the reset
        // instruments' key maps do; the file's instruments (often left over
        // from editing) play no part.
        for (TesselInstrument& instrument : song.instruments) {
            instrument.filterRange = (h.flags & kExtendedFilterRange) ? 1 : 0;
            instrument.setMidiPitchBend(h.pitchWheelDepth);
        }
        return true;
    }
    const bool newLayout = h.compatible >= kNewInstruments;
    const int count = std::min<int>(h.instruments, kInstruments);
    for (int i = 0; i < count; ++i) {
        // Each offset must lead to "IMPI"; the first one that does not ends the read, with earlier
        // instruments already filled in.
        const uint32_t at = file.u32(h.instrumentTable() + 4 * static_cast<size_t>(i));
        if (!file.hasTag(at, "IMPI"))
            return false;
        TesselInstrument& instrument = song.instruments[static_cast<size_t>(i)];
        readItInstrument(file, at, newLayout, instrument, log);
        instrument.filterRange = (h.flags & kExtendedFilterRange) ? 1 : 0;
        instrument.setMidiPitchBend(h.pitchWheelDepth);
    }
    // Entries past kInstruments are not read but must still carry their tag, so a file whose 120th
    // instrument is missing is refused as well.
    if (!tagsPresent(file, h.instrumentTable(), count, h.instruments, "IMPI"))
        return false;
    if (h.instruments > kInstruments)
        log.warn("instruments beyond 99 dropped");
    return true;
}

// False when a sample offset does not lead to "IMPS".
bool readSampleHeaders(const ItView& file, const Header& h, TesselModule& song, std::vector<ItSampleSource>& sources,
                       ItLog& log)
{
    // sources was sized to min(samples, kSamples), so only headers with a slot are read, and
    // source i pairs with song.samples[i].
    for (size_t i = 0; i < sources.size(); ++i) {
        const uint32_t at = file.u32(h.sampleTable() + 4 * i);
        if (!file.hasTag(at, "IMPS"))
            return false;
        sources[i] = readItSampleHeader(file, at, song.samples[i], log);
    }
    if (!tagsPresent(file, h.sampleTable(), static_cast<int>(sources.size()), h.samples, "IMPS"))
        return false;
    if (h.samples > kSamples)
        log.warn("samples beyond 99 dropped");
    return true;
}

void readPatterns(const ItView& file, const Header& h, TesselModule& song, ItLog& log)
{
    // A zero offset means an empty pattern, which stays as reset left it.
    for (int p = 0; p < std::min<int>(h.patterns, kPatterns); ++p) {
        const uint32_t at = file.u32(h.patternTable() + 4 * static_cast<size_t>(p));
        if (at == 0)
            continue;
        TesselPattern& pattern = song.patterns[static_cast<size_t>(p)];
        // Zero steps would leave the editor nothing to divide by: such a file keeps the defaults.
        if (h.rowsPerMeasure != 0 && h.rowsPerBeat != 0) {
            pattern.majorStep = h.rowsPerMeasure;
            pattern.minorStep = h.rowsPerBeat;
        }
        readItPattern(file, at, pattern, log);
    }
    // Patterns beyond kPatterns are only checked for a nonzero offset, so the warning is given
    // once, and only when a dropped pattern has data.
    for (int p = kPatterns; p < h.patterns; ++p) {
        if (file.u32(h.patternTable() + 4 * static_cast<size_t>(p)) != 0) {
            log.warn("patterns beyond 200 dropped");
            return;
        }
    }
}

int importImage(const ItView& file, TesselModule& song, TesselImportReport* report)
{
    // Refused before the log exists, so no warnings reach the report.
    if (!file.hasTag(0, "IMPM")) {
        platform::setStatusText("Error: File is not Impulse Tracker format.");
        return kImportUnreadable;
    }
    ItLog log;
    // From here on, finish hands the collected warnings to the report on every return, failures
    // included.
    auto finish = [&](int result) {
        if (report)
            report->warnings = std::move(log.warnings);
        return result;
    };
    const Header h = readHeader(file);
    readSong(file, h, song, log);
    if (!readInstruments(file, h, song, log)) {
        platform::setStatusText("Error: Impulse Tracker instrument(s) not found.");
        return finish(kImportHeaderMissing);
    }
    // One source per sample slot read; it records where that sample's audio lies, which is read
    // only at the end.
    std::vector<ItSampleSource> sources(static_cast<size_t>(std::min<int>(h.samples, kSamples)));
    if (!readSampleHeaders(file, h, song, sources, log)) {
        // The headers read stay, but lengths and loops without audio behind
        // them would lead playback off a missing buffer.
        for (size_t i = 0; i < sources.size(); ++i)
            dropItSampleAudio(song.samples[i]);
        return finish(kImportHeaderMissing);
    }
    // Effects are converted once all patterns are read, and sample audio comes last, after every
    // header has succeeded.
    readPatterns(file, h, song, log);
    song.convertImportedEffects();
    for (size_t i = 0; i < sources.size(); ++i)
        readItSampleData(file, sources[i], h.compatible == kIntegrateTwice, song.samples[i], log);
    return finish(kImportLoaded);
}

// What each structure the import reads declares, read as the import reads it.
TesselImportCost weighImage(const ItView& file)
{
    TesselImportCost cost;
    if (!file.hasTag(0, "IMPM"))
        return cost;
    const Header h = readHeader(file);
    // A missing header ends the import before any audio is read.
    for (int i = 0; i < std::min<int>(h.samples, kSamples); ++i) {
        const uint32_t at = file.u32(h.sampleTable() + 4 * static_cast<size_t>(i));
        if (!file.hasTag(at, "IMPS"))
            break;
        const ItSampleSource source = itSampleSource(file, at);
        // Each sample counts as one channel at 8 or 16 bits; a compressed one also needs a 16-bit
        // buffer of its length, and only the largest such buffer is kept.
        cost.addSample(1, source.length, source.sixteenBit ? 16 : 8);
        if (source.compressed)
            cost.addDecoding(uint64_t{source.length} * sizeof(int16_t));
    }
    for (int p = 0; p < std::min<int>(h.patterns, kPatterns); ++p) {
        const uint32_t at = file.u32(h.patternTable() + 4 * static_cast<size_t>(p));
        if (at != 0)
            cost.addPattern(std::min<size_t>(file.u16(at), file.available(at + 8)), uint64_t{kMaxRows} * kChannels);
    }
    return cost;
}

} // namespace

TesselImportCost impulseTrackerImportCost(const uint8_t* data, size_t size)
{
    return weighImage(ItView{data, size});
}

bool ItView::hasTag(size_t at, const char* tag) const
{
    const size_t n = std::strlen(tag);
    // memcmp runs only when available(at) reports at least n bytes, so a tag at an offset past the
    // image fails.
    return available(at) >= n && std::memcmp(data + at, tag, n) == 0;
}

std::string ItView::text(size_t at, size_t n) const
{
    std::string s;
    // Stops at n bytes, the image's end or a zero byte, whichever comes first.
    for (size_t i = 0; i < n && at + i < size && data[at + i] != 0; ++i)
        s.push_back(static_cast<char>(data[at + i]));
    return s;
}

int importImpulseTracker(const uint8_t* data, size_t size, TesselModule& song, TesselImportReport* report)
{
    // The song is reset first, so a refused file still leaves a song with the defaults 120 and 6
    // that readSong's warnings name.
    song.reset(120.0, 6.0, 4);
    return importImage(ItView{data, size}, song, report);
}

int importImpulseTracker(const std::string& path, TesselModule& song, TesselImportReport* report)
{
    song.reset(120.0, 6.0, 4);
    TesselMemoryFile file;
    // An empty file is refused as unreadable before any tag check.
    if (!file.load(path) || file.size == 0) {
        platform::setStatusText("Error: File is not Impulse Tracker format.");
        return kImportUnreadable;
    }
    return importImage(ItView{file.data, file.size}, song, report);
}
