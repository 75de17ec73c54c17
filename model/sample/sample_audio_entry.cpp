// Sample audio entries of the module zip.

#include "model/sample/sample_audio_entry.h"

#include "model/audio_files/memory_file.h"
#include "model/audio_files/wav_reader.h"
#include "model/sample/sample.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"
#include "model/zip/zip_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// The check is a plain function, which the archive calls: what it is to
// know of the entry, and whether the last entry it refused on this thread
// was refused for its length.
thread_local uint64_t entryBytes = 0;   // what the entry inflates to
thread_local bool refusedForLength = false;

// "RIFF", a size, "WAVE": a sample entry that does not begin so is no WAV
// file, whatever it would inflate to. One whose header gives more frames
// than a slot holds, as far as the entry's size backs them (a damaged
// header may claim any size), is refused too, before the rest of it is
// inflated.
bool beginsAsWav(const uint8_t* bytes, size_t size)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    refusedForLength = wavImageFrames(bytes, size, entryBytes) > kMaxFileFrames;
    return !refusedForLength;
}

} // namespace

std::string sampleEntryName(int slot)
{
    char name[32];
    std::snprintf(name, sizeof name, "Sample %.3d.wav", slot);
    return name;
}

bool storeSampleAudio(const TesselSample& sample, ZipWriter& archive, int slot)
{
    const bool hasAudio = sample.length > 0 && sample.audio.channel(0);
    if (!hasAudio)
        return sample.unreadAudio && sample.unreadAudio->kept &&
               archive.addStored(*sample.unreadAudio, sampleEntryName(slot).c_str());
    // Written straight into the entry, which deflates it as it comes: the
    // WAV image is never held whole beside the song.
    if (!archive.beginEntry(sampleEntryName(slot).c_str(), dosTimeOf(std::time(nullptr))))
        return false;
    cookie_io_functions_t intoEntry{};
    intoEntry.write = [](void* writer, const char* data, size_t size) -> ssize_t {
        return static_cast<ZipWriter*>(writer)->writeEntry(data, size) ? static_cast<ssize_t>(size) : -1;
    };
    FILE* file = fopencookie(&archive, "w", intoEntry);
    bool written = file && sample.writeWav(file);
    written = file && std::fclose(file) == 0 && written;
    return archive.endEntry() && written;
}

bool storeSampleAudio(const TesselSample& sample, const std::string& zipPath, int slot)
{
    ZipWriter archive;
    if (zipPath.empty() || !archive.append(zipPath))
        return false;
    const bool stored = storeSampleAudio(sample, archive, slot);
    return archive.close() && stored;
}

bool loadSampleAudio(TesselSample& sample, ZipArchive& archive, int slot)
{
    const std::string name = sampleEntryName(slot);
    const int32_t first = archive.indexOf(name.c_str());
    if (first < 0) {
        // An entry whose headers are damaged, and whose name is the slot's
        // but for a damaged byte or two: the slot's audio is there but lost,
        // not absent.
        if (archive.damagedEntryNamedNearly(name.c_str()))
            sample.unreadAudio = std::make_shared<ZipStoredEntry>();
        return false;
    }
    // Of several entries of the name, the first that reads is the audio;
    // each stream is tried once, and the name resolved once, however many
    // records and sample elements name them.
    const auto readsAsWav = [&sample](TesselMemoryFile& image) {
        return sample.readWav(image, nullptr, TesselWavLength::kExact);
    };
    entryBytes = archive.info(first).inflatedSize;
    refusedForLength = false;
    if (archive.readFirstTaken(name.c_str(), kZipMaxSampleEntrySize, beginsAsWav, readsAsWav) >= 0)
        return true;
    const bool tooLong = refusedForLength;
    // None reads: the slot stays without audio but keeps the first entry as
    // stored. One that cannot even be read as stored is still named as unread.
    auto stored = std::make_shared<ZipStoredEntry>();
    archive.readStored(first, *stored);
    sample.unreadAudio = std::move(stored);
    sample.unreadTooLong = tooLong;
    return false;
}
