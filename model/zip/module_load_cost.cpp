#include "model/zip/module_load_cost.h"

#include "model/audio_files/wav_reader.h"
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

// A song's cells and rows take about what their text takes; the tracks
// they open take a table each, at most this much for all of them.
constexpr uint64_t kTrackTables = 32u << 20;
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

} // namespace

uint64_t moduleLoadCost(ZipArchive& archive)
{
    uint64_t cost = 0;
    const int32_t document = archive.indexOf("Module.xml");
    if (document >= 0) {
        const uint64_t text = std::min<uint64_t>(archive.info(document).inflatedSize, kZipMaxDocumentSize);
        cost += 2 * text + kTrackTables;
    }
    std::array<uint64_t, kModuleSampleListLimit> slots{};
    std::vector<SlotStreams> streams(kModuleSampleListLimit);
    uint64_t largestImage = 0;
    for (int32_t i = 0; i < archive.count(); ++i) {
        const int slot = sampleSlotOf(archive.name(i));
        if (slot < 0)
            continue;
        const ZipRecord& record = archive.info(i);
        // Stored bytes are kept only while they lie inside the archive.
        uint64_t held = std::min<uint64_t>(record.compressedSize, archive.size());
        if (inflated(record)) {
            held = std::max<uint64_t>(held, audioAtMost(archive, i, streams[static_cast<size_t>(slot)]) + kGuardBytes);
            largestImage = std::max<uint64_t>(largestImage, record.inflatedSize);
        }
        slots[static_cast<size_t>(slot)] = std::max(slots[static_cast<size_t>(slot)], held);
    }
    for (const uint64_t held : slots)
        cost += held;
    cost += largestImage;
    // Each slot's weight is at least the image it inflates (floats take no
    // less than the values they are read from), and the document's more
    // than its text: a load reads no more than this unless something is
    // inflated in vain, which then stops here.
    archive.holdInflationWithin(cost);
    return cost;
}
