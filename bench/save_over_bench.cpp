// Saving a song over a module file that holds many other entries (notes,
// pictures a user zipped in beside the song), which every save carries over
// (counted after the save as "kept"; minizip writes more than 65,535 of them
// counted 0xFFFF, without a zip64 record).
// Beside it, in the same run, the reference: minizip writing that many
// entries of the same size into a new zip in one opening, which any save that
// keeps them has to do at least once. Each at several entry counts, so that
// how the cost grows with the count shows.
#include "engine/engine.h"

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

std::string scratchFolder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/save_over_bench.XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return folder;
}

// `count` small text entries into the zip at `path`, in one opening.
void addEntries(const std::string& path, int count, int mode)
{
    zipFile zip = zipOpen(path.c_str(), mode);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "notes/%05d.txt", i);
        const std::string text = "a note of the user's, number " + std::to_string(i) + "\n";
        zip_fileinfo info{};
        zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9);
        zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

void SaveOverAFileOfManyEntries(benchmark::State& state)
{
    TesselEngine engine;
    const int count = static_cast<int>(state.range(0));
    std::string path = scratchFolder() + "/song.zip";
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(path.c_str());
        engine.saveModule(path);
        addEntries(path, count, APPEND_STATUS_ADDINZIP);
        state.ResumeTiming();
        if (!engine.saveModule(path))
            state.SkipWithError("the save failed");
    }
    // The notes the saved file still holds, as the zip tool lists them: all
    // of them, or the save lost some.
    FILE* listing = popen(("unzip -Z1 '" + path + "' 2>/dev/null | grep -c '^notes/'").c_str(), "r");
    int kept = -1;
    if (!listing || std::fscanf(listing, "%d", &kept) != 1)
        kept = -1;
    if (listing)
        pclose(listing);
    std::remove(path.c_str());
    state.counters["entries"] = count;
    state.counters["kept"] = kept;
}

void ReferenceWriteThatManyEntries(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string path = scratchFolder() + "/reference.zip";
    for (auto _ : state)
        addEntries(path, count, APPEND_STATUS_CREATE);
    std::remove(path.c_str());
    state.counters["entries"] = count;
}

BENCHMARK(SaveOverAFileOfManyEntries)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(16000)->Arg(70000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ReferenceWriteThatManyEntries)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(16000)->Arg(70000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
