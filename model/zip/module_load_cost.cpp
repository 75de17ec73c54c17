#include "model/zip/module_load_cost.h"

#include "model/audio_files/wav_reader.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <strings.h>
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

bool inflated(const unz_file_info& record)
{
    return (record.compression_method == 0 || record.compression_method == Z_DEFLATED) &&
           record.uncompressed_size <= kZipMaxSampleEntrySize;
}

} // namespace

uint64_t moduleLoadCost(ZipArchive& archive)
{
    uint64_t cost = 0;
    const int32_t document = archive.indexOf("Module.xml");
    if (document >= 0) {
        const uint64_t text = std::min<uint64_t>(archive.info(document).uncompressed_size, kZipMaxDocumentSize);
        cost += 2 * text + kTrackTables;
    }
    std::array<uint64_t, kModuleSampleListLimit> slots{};
    uint64_t largestImage = 0;
    for (int32_t i = 0; i < archive.count(); ++i) {
        const int slot = sampleSlotOf(archive.name(i));
        if (slot < 0)
            continue;
        const unz_file_info& record = archive.info(i);
        // Stored bytes are kept only while they lie inside the archive.
        uint64_t held = std::min<uint64_t>(record.compressed_size, archive.size());
        if (inflated(record)) {
            uint8_t leading[kFormatBytes];
            const size_t got = archive.readLeading(i, leading, sizeof leading);
            held = std::max<uint64_t>(held, wavAudioBytesAtMost(leading, got, record.uncompressed_size) + kGuardBytes);
            largestImage = std::max<uint64_t>(largestImage, record.uncompressed_size);
        }
        slots[static_cast<size_t>(slot)] = std::max(slots[static_cast<size_t>(slot)], held);
    }
    for (const uint64_t held : slots)
        cost += held;
    return cost + largestImage;
}
