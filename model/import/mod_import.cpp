// Tag, song settings, sample headers, orders, patterns and sample data in the
// file's order. Words are big-endian.

#include "model/import/mod_import.h"

#include "model/audio_files/memory_file.h"
#include "model/import/import_reading.h"
#include "model/import/mod_import_parts.h"
#include "model/song/module.h"
#include "platform/status_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Offsets in the file: the name takes bytes 0..19, then 31 sample headers of 30 bytes end at 20 +
// 930 = 950, the song length byte; the order bytes run from 952 to 1079, the tag from 1080, and
// pattern data start at 1084.
constexpr size_t kNameSize = 20;
constexpr size_t kSampleHeaders = 20;
constexpr size_t kSampleHeaderSize = 30;
constexpr size_t kSampleNameSize = 22;
constexpr int kFileSamples = 31;
constexpr size_t kSongLength = 950;
constexpr size_t kOrders = 952;
constexpr int kOrderBytes = 128;
constexpr size_t kTag = 1080;
constexpr size_t kPatternData = 1084;
// Every pattern has 64 rows of 4-byte cells per channel.
constexpr int kRows = 64;
constexpr int32_t kMaxVolume = 64;
// Written over the reset's 120 once the tag is recognised.
constexpr double kTempo = 125.0;

// The tag from position `from` on reads `form` (upper case).
bool tagIs(const char tag[4], const char* form, int from)
{
    // Compares tag[from..3] with form[0..3-from], so form must be upper case and at least 4 - from
    // long. Example: tagIs("6chn", "CHN", 1) is true.
    for (int i = from; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(tag[i])) != form[i - from])
            return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What sample data reading needs after the patterns are read; length is in frames, twice the word
// count.
struct SampleHeader {
    uint32_t length = 0;   // frames the file declares
    int finetune = 0;
};

size_t sampleHeaderAt(int i)
{
    // Example: header 30 starts at 20 + 900 = 920.
    return kSampleHeaders + kSampleHeaderSize * static_cast<size_t>(i);
}

// The frames sample header i declares (words in the file).
uint32_t declaredLength(TesselMemoryFile& file, int i)
{
    // A big-endian word count at offset 22, doubled. Example: 0x0800 words give 4096 frames, and
    // the largest is 131070.
    return 2 * readBig16At(file, sampleHeaderAt(i) + 22);
}

SampleHeader readSampleHeader(TesselMemoryFile& file, int i, TesselSample& sample)
{
    const size_t at = sampleHeaderAt(i);
    sample.setName(readTextAt(file, at, kSampleNameSize).c_str());
    SampleHeader header;
    header.length = declaredLength(file, i);
    // The raw byte; modFinetuneSpeed turns it into a speed once the data are read.
    header.finetune = static_cast<int>(readLittleAt(file, at + 24, 1));
    sample.defaultVolume = std::min<int32_t>(static_cast<int32_t>(readLittleAt(file, at + 25, 1)), kMaxVolume);
    const uint32_t loopStart = 2 * readBig16At(file, at + 26);
    const uint32_t loopWords = readBig16At(file, at + 28);
    // A loop of 0 or 1 word stays off. Loop points are left unbounded here because the length the
    // file holds is not known until readSampleData calls boundImportedLoop.
    sample.loop.type = loopWords >= 2 ? 1 : 0;
    sample.loop.setBegin(static_cast<int32_t>(loopStart));
    sample.loop.setEnd(static_cast<int32_t>(loopStart + 2 * loopWords));
    return header;
}

// The largest of all 128 order bytes counts the patterns the file holds.
int patternsInFile(TesselMemoryFile& file)
{
    // All 128 bytes count, not only those within the song length, so patterns named only past it
    // still move the sample data. Example: a largest byte of 5 gives 6 patterns.
    int largest = 0;
    file.seek(kOrders);
    for (int i = 0; i < kOrderBytes; ++i)
        largest = std::max(largest, static_cast<int>(file.readUInt(1)));
    return largest + 1;
}

// Orders up to the song length.
void readOrders(TesselMemoryFile& file, TesselModule& song)
{
    // Positions past the song length keep what the reset left, and numbers of kPatterns or more
    // become kOrderEmpty.
    const int length = std::min<int>(static_cast<int>(readLittleAt(file, kSongLength, 1)), kOrderBytes);
    file.seek(kOrders);
    for (int i = 0; i < length; ++i) {
        const int k = static_cast<int>(file.readUInt(1));
        song.orderList.entries[static_cast<size_t>(i)].pattern = k < kPatterns ? k : kOrderEmpty;
    }
    song.orderList.updateLength();
}

size_t patternBytes(int channels)
{
    // Example: 4 channels give 64 × 4 × 4 = 1024 bytes.
    return size_t{kRows} * static_cast<size_t>(channels) * 4;
}

// Where the sample data begin: after every pattern the file holds.
size_t sampleDataStart(TesselMemoryFile& file, int channels)
{
    // Example: 4 channels and 6 patterns give 1084 + 6144 = 7228.
    return kPatternData + patternBytes(channels) * static_cast<size_t>(patternsInFile(file));
}

void readPattern(TesselMemoryFile& file, size_t at, int channels, TesselPattern& pattern)
{
    // The length is set before reading, so a pattern cut short by the end of the file still has 64
    // rows.
    pattern.setLength(kRows);
    file.seek(at);
    // The end of the file is checked once per row; cells that convertModCell rejects leave the row
    // as it was.
    for (int r = 0; r < kRows && !file.atEnd(); ++r) {
        for (int c = 0; c < channels; ++c) {
            uint8_t bytes[4] = {};
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(file.readUInt(1));
            TesselSubrowData cell;
            if (convertModCell(bytes, cell))
                static_cast<TesselSubrow&>(pattern.tracks.getTrack(c).getRow(r)).assign(cell);
        }
    }
}

void readSampleData(TesselMemoryFile& file, size_t at, const SampleHeader& header, TesselSample& sample)
{
    // A header cannot promise more audio than the file holds.
    const uint32_t length = framesInFile(file, at, header.length, 1);
    // Bits and file rate stay 0 when the file holds none of the sample's frames.
    sample.length = static_cast<int32_t>(length);
    sample.channels = 1;
    sample.bits = length ? 8 : 0;
    sample.fileRate = length ? kImportFileRate : 0;
    sample.speed = modFinetuneSpeed(header.finetune);
    // Bounded only now, once the length is what the file holds.
    boundImportedLoop(sample);
    if (!allocateImportedAudio(sample, 1, length))
        return;
    file.seek(at);
    readImportedChannel(file, sample.audio.channel(0), length, 1, 0);
    finishImportedAudio(sample);
}

int importImage(TesselMemoryFile& file, TesselModule& song)
{
    char tag[4];
    for (int i = 0; i < 4; ++i)
        tag[i] = static_cast<char>(readLittleAt(file, kTag + static_cast<size_t>(i), 1));
    // The tag is checked before anything of the song is written, so a refusal leaves the target as
    // the reset made it.
    const int channels = modChannelsFromTag(tag);
    if (channels == 0) {
        char shown[5] = {};
        for (int i = 0; i < 4; ++i)
            shown[i] = std::isprint(static_cast<unsigned char>(tag[i])) ? tag[i] : '?';
        platform::formatStatusText("Error: File is not a recognised MOD format. (%s)", shown);
        return kImportUnreadable;
    }
    // Rows keep the source's length at any speed only in speed mode.
    song.timingMode = TesselModule::Speed;
    for (int i = 0; i < channels; ++i)
        song.channels[static_cast<size_t>(i)].setPanning((((i >> 1) ^ i) & 1) ? 64 : 0);
    const std::string name = readTextAt(file, 0, kNameSize);
    std::memcpy(song.text, name.data(), name.size());
    song.tempo = kTempo;

    // Kept so the sample data, which follow the patterns, can be read after them.
    SampleHeader headers[kFileSamples];
    for (int i = 0; i < kFileSamples; ++i)
        headers[i] = readSampleHeader(file, i, song.samples[static_cast<size_t>(i)]);

    readOrders(file, song);
    const int patterns = patternsInFile(file);
    // Patterns beyond kPatterns are skipped but still counted in sampleDataStart.
    for (int p = 0; p < std::min(patterns, kPatterns); ++p)
        readPattern(file, kPatternData + patternBytes(channels) * static_cast<size_t>(p), channels,
                    song.patterns[static_cast<size_t>(p)]);
    // Effects are converted once every pattern has been read, before any sample data.
    song.convertImportedEffects();

    size_t at = sampleDataStart(file, channels);
    for (int i = 0; i < kFileSamples; ++i) {
        readSampleData(file, at, headers[i], song.samples[static_cast<size_t>(i)]);
        // The position advances by the declared length rather than by the frames read, so each
        // sample is looked for where the headers place it even after a short one.
        at += headers[i].length;
    }
    return kImportLoaded;
}

// What each structure the import reads declares, read as the import reads
// it: every sample as much of its length as the file holds from where its
// data begin.
TesselImportCost weighImage(TesselMemoryFile& file)
{
    TesselImportCost cost;
    char tag[4];
    for (int i = 0; i < 4; ++i)
        tag[i] = static_cast<char>(readLittleAt(file, kTag + static_cast<size_t>(i), 1));
    const int channels = modChannelsFromTag(tag);
    // An unrecognised tag weighs nothing, as the import then loads nothing.
    if (channels == 0)
        return cost;
    const int patterns = std::min(patternsInFile(file), kPatterns);
    const uint64_t cells = uint64_t{kRows} * static_cast<uint64_t>(channels);
    for (int p = 0; p < patterns; ++p)
        cost.addPattern(cells, cells);
    size_t at = sampleDataStart(file, channels);
    for (int i = 0; i < kFileSamples; ++i) {
        const uint32_t length = declaredLength(file, i);
        // The same framesInFile bound the import applies, so the weight matches what
        // readSampleData allocates.
        cost.addSample(1, framesInFile(file, at, length, 1), 8);
        at += length;
    }
    return cost;
}

} // namespace

TesselImportCost modImportCost(TesselMemoryFile& file)
{
    return weighImage(file);
}

int importMod(TesselMemoryFile& file, TesselModule& song)
{
    // Each entry point resets first, so a refused file still leaves a reset song.
    song.reset(120.0, 6.0, 4);
    return importImage(file, song);
}

int modChannelsFromTag(const char tag[4])
{
    // After these, "6CHN" gives 6 and "16CH" gives 16; "0CHN" gives 0 and so is refused, as is any
    // count above kChannels.
    if (tagIs(tag, "M.K.", 0) || tagIs(tag, "M!K!", 0) || tagIs(tag, "FLT4", 0))
        return 4;
    int channels = 0;
    if (isDigit(tag[0]) && tagIs(tag, "CHN", 1))
        channels = tag[0] - '0';
    else if (isDigit(tag[0]) && isDigit(tag[1]) && tagIs(tag, "CH", 2))
        channels = (tag[0] - '0') * 10 + (tag[1] - '0');
    return channels <= kChannels ? channels : 0;
}

int importMod(const uint8_t* data, size_t size, TesselModule& song)
{
    song.reset(120.0, 6.0, 4);
    TesselMemoryFile file;
    // Larger images are refused because assign takes a 32-bit size.
    if (size > UINT32_MAX || !file.assign(data, static_cast<uint32_t>(size)))
        return kImportUnreadable;
    return importImage(file, song);
}

int importMod(const std::string& path, TesselModule& song)
{
    song.reset(120.0, 6.0, 4);
    TesselMemoryFile file;
    if (!file.load(path))
        return kImportUnreadable;
    return importImage(file, song);
}
