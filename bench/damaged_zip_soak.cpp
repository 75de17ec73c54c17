// Songs as other programs and damage leave them, handed to the plug-in as its
// chunk through its VST 2 entry, one process and one instance for all:
//
//   damaged_zip_soak [--plugin LIBRARY] [--mutants N] [--layouts FOLDER] [--song PATH] [--keep FOLDER]
//
// Mutants: real songs of short samples (one zipped by minizip, one whose sample entries keep
// their sizes in zip64 fields, one zipped by `zip -fz`), each mutant with one
// to four bytes changed at random places (the same ones for every run). Each
// is handed in and the chunk taken back; counted are the chunks loaded whole
// (every sample's audio read, or its entry carried over byte for byte as it
// was stored), loaded with a sample lost (neither), refused and handed back
// as given, and refused but handed back otherwise.
// Layouts: every zip of the folder (made by tests/data/zip/zip64_layouts.py)
// handed in, counted loaded with all three samples or refused.
// --plugin runs another build of the library, e.g. an older one to compare;
// --song writes the song the layouts are made from (and `-fz` beside it);
// --keep writes there each mutant that loaded with a sample lost.
#include "library/song_bytes.h"
#include "library/zip_bytes.h"
#include "model/zip/zip_archive.h"
#include "vst_bench_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSlots = 3;

struct Plugin {
    AEffect* effect = nullptr;
    VstIntPtr dispatch(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    }
    long set(const std::string& chunk)
    {
        std::string copy = chunk;
        return static_cast<long>(dispatch(effSetChunk, static_cast<VstIntPtr>(copy.size()), copy.data()));
    }
    std::string get()
    {
        void* data = nullptr;
        const long size = static_cast<long>(dispatch(effGetChunk, 0, &data));
        return size > 0 && data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }
};

// The entry's bytes as stored; empty when it cannot be read so.
std::string storedBytes(const std::string& zip, const std::string& name)
{
    ZipArchive archive;
    ZipStoredEntry entry;
    if (!archive.openMemory(zip.data(), zip.size()) || !archive.readStored(archive.indexOf(name.c_str()), entry))
        return {};
    return std::string(entry.bytes.begin(), entry.bytes.end());
}

// Whether each sample of the song handed in came back: its audio read
// (written again by the plug-in, the same frames), or its entry as the song
// handed in stored it.
bool samplesWhole(const std::string& song, const std::string& back, const std::string& wav)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string name = sampleEntry(slot);
        const std::string audio = zipEntryOf(back, name.c_str());
        const bool read = audio.size() == wav.size() && audio.compare(44, std::string::npos, wav, 44) == 0;
        const std::string stored = storedBytes(back, name);
        if (!read && (stored.empty() || stored != storedBytes(song, name)))
            return false;
    }
    return true;
}

std::string keepFolder;

struct Counts {
    int whole = 0, lost = 0, refusedBack = 0, refusedOther = 0;
};

void soak(Plugin& plugin, const char* title, const std::string& song, const std::string& wav, int mutants,
          std::mt19937& random)
{
    Counts counts;
    for (int n = 0; n < mutants; ++n) {
        std::string mutant = song;
        const int bytes = 1 + static_cast<int>(random() % 4);
        for (int b = 0; b < bytes; ++b) {
            const size_t at = random() % mutant.size();
            mutant[at] = static_cast<char>(mutant[at] ^ static_cast<char>(1 + random() % 255));
        }
        const bool loaded = plugin.set(mutant) == 2;
        const std::string back = plugin.get();
        if (!loaded) {
            (back == mutant ? counts.refusedBack : counts.refusedOther)++;
        } else if (samplesWhole(mutant, back, wav)) {
            ++counts.whole;
        } else {
            ++counts.lost;
            if (FILE* out = keepFolder.empty() ? nullptr : std::fopen((keepFolder + "/lost-" + std::string(title) +
                                                                       std::to_string(n) + ".zip").c_str(), "wb")) {
                std::fwrite(mutant.data(), 1, mutant.size(), out);
                std::fclose(out);
            }
        }
    }
    std::printf("%-28s %5d mutants: loaded whole %5d, loaded with a sample lost %5d, refused and handed back %5d, "
                "refused otherwise %d\n",
                title, mutants, counts.whole, counts.lost, counts.refusedBack, counts.refusedOther);
}

void layouts(Plugin& plugin, const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir))
            if (std::strstr(e->d_name, ".zip"))
                names.emplace_back(e->d_name);
        closedir(dir);
    }
    int loaded = 0;
    for (const std::string& name : names) {
        const std::string song = vst_bench::readFile(folder + "/" + name);
        const bool in = plugin.set(song) == 2;
        int samples = 0;
        const std::string back = in ? plugin.get() : std::string();
        for (int slot = 0; slot < kSlots; ++slot)
            samples += !zipEntryOf(back, sampleEntry(slot).c_str()).empty();
        loaded += in && samples == kSlots;
        std::printf("  %-20s %s\n", name.c_str(), in ? (samples == kSlots ? "loaded" : "loaded, samples lost") : "refused");
    }
    std::printf("%s: %d of %zu loaded with their samples\n", folder.c_str(), loaded, names.size());
}

} // namespace

int main(int argc, char** argv)
{
    const char* library = QB_PLUGIN_LIBRARY;
    int mutants = 1000;
    std::vector<std::string> folders;
    const std::string wav = noiseWav(3000);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--plugin") == 0)
            library = argv[i + 1];
        else if (std::strcmp(argv[i], "--mutants") == 0)
            mutants = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--keep") == 0)
            keepFolder = argv[i + 1];
        else if (std::strcmp(argv[i], "--layouts") == 0)
            folders.emplace_back(argv[i + 1]);
        else if (std::strcmp(argv[i], "--song") == 0) {
            FILE* out = std::fopen(argv[i + 1], "wb");
            // Its largest sample last, so that its record ends the directory:
            // a size of megabytes in its zip64 field is what minizip, which
            // does not step over that field, takes for the next field's length.
            const std::vector<std::pair<std::string, std::string>> entries = {
                {"Module.xml", moduleWithSamples(kSlots)}, {sampleEntry(0), wav}, {sampleEntry(1), wav},
                {sampleEntry(2), silentWav8(5u << 20)}};
            const std::string song = zipOfEntries(entries);
            const std::string forced = zipMadeByZipTool(entries, "-fz");
            FILE* beside = std::fopen((std::string(argv[i + 1]) + ".fz").c_str(), "wb");
            const bool written = out && beside && std::fwrite(song.data(), 1, song.size(), out) == song.size() &&
                                 std::fwrite(forced.data(), 1, forced.size(), beside) == forced.size();
            if (out)
                std::fclose(out);
            if (beside)
                std::fclose(beside);
            return written ? 0 : 1;
        }
    }
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    Plugin plugin;
    plugin.effect = handle ? vst_bench::makeEffect(handle) : nullptr;
    if (!plugin.effect) {
        std::fprintf(stderr, "no effect from %s\n", library);
        return 1;
    }
    plugin.dispatch(effOpen);
    for (const std::string& folder : folders)
        layouts(plugin, folder);
    if (mutants > 0) {
        // Samples of 64 frames, so that many of the changed bytes fall in
        // the headers and records rather than in the audio.
        const std::string wav = noiseWav(64);
        std::mt19937 random(20261214);
        soak(plugin, "minizip's zip", zipOfEntries(samplesAndDocument(kSlots, wav)), wav, mutants, random);
        soak(plugin, "zip64 fields", zipWithZip64Samples(kSlots, wav), wav, mutants, random);
        const std::string forced = zipMadeByZipTool(samplesAndDocument(kSlots, wav), "-fz");
        if (!forced.empty())
            soak(plugin, "zip -fz", forced, wav, mutants, random);
    }
    plugin.dispatch(effClose);
    return 0;
}
