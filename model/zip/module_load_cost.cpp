#include "model/zip/module_load_cost.h"

#include "model/audio_files/wav_reader.h"
#include "model/song/song_cost.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>
#include <zlib.h>

namespace {

// A slot's audio has a few guard frames beyond its own.
constexpr uint64_t kGuardBytes = 64;
// The leading bytes that hold a WAV file's format.
constexpr size_t kFormatBytes = 64;

// The slot that a "Sample %.3d.wav" name stands for, or -1.
int sampleSlotOf(const char* name)
{
    if (std::strlen(name) != 14 || strncasecmp(name, "Sample ", 7) != 0 || strcasecmp(name + 10, ".wav") != 0)
        return -1;
    int slot = 0;
    for (int i = 7; i < 10; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
        slot = slot * 10 + (name[i] - '0');
    }
    return slot < kModuleSampleListLimit ? slot : -1;
}

bool inflated(const ZipRecord& record)
{
    return (record.method == 0 || record.method == Z_DEFLATED) && record.inflatedSize <= kZipMaxSampleEntrySize;
}

// The first bytes of the streams a slot's records name, each read once:
// records that share a stream are weighed from one reading, and past a few
// streams a slot's records are weighed as the most their sizes allow, so
// that the weighing reads a few streams a slot however many records there are.
struct SlotStreams {
    static constexpr size_t kMostRead = 4;
    struct Leading {
        uint64_t localHeader = 0;
        size_t size = 0;
        uint8_t bytes[kFormatBytes] = {};
    };
    std::array<Leading, kMostRead> read{};
    size_t count = 0;
};

// What the image `index` gives as floats, at most.
uint64_t audioAtMost(ZipArchive& archive, int32_t index, SlotStreams& streams)
{
    const ZipRecord& record = archive.info(index);
    const auto begin = streams.read.begin();
    auto known = std::find_if(begin, begin + static_cast<long>(streams.count),
                              [&record](const SlotStreams::Leading& l) { return l.localHeader == record.localHeader; });
    if (known == begin + static_cast<long>(streams.count)) {
        if (streams.count == SlotStreams::kMostRead)
            return wavAudioBytesAtMost(nullptr, 0, record.inflatedSize);
        known->localHeader = record.localHeader;
        known->size = archive.readLeading(index, known->bytes, sizeof known->bytes);
        ++streams.count;
    }
    return wavAudioBytesAtMost(known->bytes, known->size, record.inflatedSize);
}

// What an entry adds to the module file a save writes, with its headers:
// its stored bytes when it travels on as stored (not inflated, or not read),
// or its audio deflated again, never more than it inflates to and a little
// more than it came as (another writer's deflate may have done a few
// percent better).
uint64_t savedEntryBytes(const ZipRecord& record, uint64_t stored, bool inflates)
{
    constexpr uint64_t kHeaders = 256;
    if (!inflates)
        return stored + kHeaders;
    const uint64_t deflatedAgain = record.inflatedSize + record.inflatedSize / 1024;
    return std::max(stored, std::min(deflatedAgain, stored + stored / 16)) + kHeaders;
}

} // namespace

TesselSongCost moduleLoadCost(ZipArchive& archive)
{
    TesselSongCost cost;
    uint64_t text = 0;
    const int32_t document = archive.indexOf("Module.xml");
    if (document >= 0) {
        text = std::min<uint64_t>(archive.info(document).inflatedSize, kZipMaxDocumentSize);
        cost.held += text + kSongTrackTables;
        cost.reading = text;
    }
    std::array<uint64_t, kModuleSampleListLimit> slots{};
    std::array<uint64_t, kModuleSampleListLimit> saved{};
    std::vector<SlotStreams> streams(kModuleSampleListLimit);
    uint64_t largestImage = 0;
    for (int32_t i = 0; i < archive.count(); ++i) {
        const int slot = sampleSlotOf(archive.name(i));
        if (slot < 0)
            continue;
        const ZipRecord& record = archive.info(i);
        // Stored bytes are kept only while they lie inside the archive.
        const uint64_t stored = std::min<uint64_t>(record.compressedSize, archive.size());
        uint64_t held = stored;
        const bool inflates = inflated(record);
        if (inflates) {
            held = std::max<uint64_t>(held, audioAtMost(archive, i, streams[static_cast<size_t>(slot)]) + kGuardBytes);
            largestImage = std::max<uint64_t>(largestImage, record.inflatedSize);
        }
        const size_t at = static_cast<size_t>(slot);
        slots[at] = std::max(slots[at], held);
        saved[at] = std::max(saved[at], savedEntryBytes(record, stored, inflates));
    }
    uint64_t moduleFile = text;
    for (size_t at = 0; at < slots.size(); ++at) {
        cost.held += slots[at];
        moduleFile += saved[at];
    }
    cost.reading += largestImage;
    cost.handingBack = handingBackCost(moduleFile, text);
    // Each slot's weight is at least the image it inflates (floats take no
    // less than the values they are read from), and the document's more
    // than its text: a load reads no more than this unless something is
    // inflated in vain, which then stops here.
    archive.holdInflationWithin(cost.held + cost.reading);
    return cost;
}
