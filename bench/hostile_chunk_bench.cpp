// Damaged and hostile chunks through the plug-in's VST 2 entry: for each
// case, a process of its own loads Quorbel.so with dlopen, hands it the chunk
// (effSetChunk) and takes it back (effGetChunk); printed are the answer, the
// time of both calls and the process's peak resident size. Beside each
// hostile chunk stands a real song of about the same size or entries, run
// the same way, and the hostile case's times as a ratio to it.
//
//   hostile_chunk_bench [--plugin LIBRARY] [--case N] [--address-limit MB]
//
// --plugin runs another build of the library, e.g. an older one to compare;
// --case runs the N-th case (1 to 8) only; --address-limit gives each
// process that much address space (RLIMIT_AS), as `ulimit -v` does. The last
// cases hand a song in twice (its own chunk the second time, while it is
// still loaded) and count the samples the chunk taken after that holds.
#include "library/song_bytes.h"
#include "library/zip_bytes.h"
#include "vst2/effect_record.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : (opcode == audioMasterGetSampleRate ? 44100 : 0);
}

struct Measure {
    long setAnswer = -1;
    long secondSetAnswer = -1;
    int samplesInFirstChunk = -1;
    int samplesInChunk = -1;
    double setSeconds = 0.0;
    long getSize = 0;
    double getSeconds = 0.0;
    long peakKiB = 0;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The "Sample %.3d.wav" records of a chunk's directory.
int sampleRecordsIn(const void* data, long size)
{
    const std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
    int count = 0;
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4))
        count += at + 53 <= bytes.size() && bytes.compare(at + 46, 7, "Sample ") == 0;
    return count;
}

// In the child: the chunk in and out through the entry; when `reload`, the
// chunk taken is handed in again and taken once more.
Measure runChunk(const char* plugin, std::string chunk, bool reload)
{
    Measure m;
    void* library = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
    using Main = AEffect* (*)(audioMasterCallback);
    auto entry = library ? reinterpret_cast<Main>(dlsym(library, "main")) : nullptr;
    AEffect* effect = entry ? entry(hostCallback) : nullptr;
    if (!effect)
        return m;
    auto dispatch = [effect](VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    };
    dispatch(effOpen);
    auto start = std::chrono::steady_clock::now();
    m.setAnswer = static_cast<long>(dispatch(effSetChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data()));
    m.setSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    void* data = nullptr;
    m.getSize = static_cast<long>(dispatch(effGetChunk, 0, &data));
    m.getSeconds = secondsSince(start);
    if (m.getSize > 0)
        m.samplesInFirstChunk = sampleRecordsIn(data, m.getSize);
    if (reload && m.getSize > 0) {
        std::string again(static_cast<const char*>(data), static_cast<size_t>(m.getSize));
        m.secondSetAnswer = static_cast<long>(dispatch(effSetChunk, static_cast<VstIntPtr>(again.size()), again.data()));
        m.getSize = static_cast<long>(dispatch(effGetChunk, 0, &data));
    }
    if (m.getSize > 0)
        m.samplesInChunk = sampleRecordsIn(data, m.getSize);
    dispatch(effClose);
    return m;
}

// The case in a process of its own, so that its peak size is its own.
Measure measure(const char* plugin, const std::string& chunk, long addressLimitMB, bool reload)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (addressLimitMB > 0) {
            const rlimit limit{static_cast<rlim_t>(addressLimitMB) << 20, static_cast<rlim_t>(addressLimitMB) << 20};
            setrlimit(RLIMIT_AS, &limit);
        }
        const Measure m = runChunk(plugin, chunk, reload);
        if (write(pipeEnds[1], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) {}
        _exit(0);
    }
    close(pipeEnds[1]);
    Measure m;
    if (read(pipeEnds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m))
        m = Measure{};
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    m.peakKiB = usage.ru_maxrss;
    return m;
}

struct Run {
    const char* plugin = QB_PLUGIN_LIBRARY;
    long addressLimitMB = 0;
};

void report(const Run& run, const char* name, const std::string& hostile, const std::string& reference)
{
    const Measure h = measure(run.plugin, hostile, run.addressLimitMB, false);
    const Measure r = measure(run.plugin, reference, run.addressLimitMB, false);
    std::printf("%s\n  hostile   %8.0f KB: setChunk %ld in %6.3f s, getChunk %ld B in %6.3f s, peak %7.1f MB\n",
                name, hostile.size() / 1000.0, h.setAnswer, h.setSeconds, h.getSize, h.getSeconds, h.peakKiB / 1024.0);
    std::printf("  reference %8.0f KB: setChunk %ld in %6.3f s, getChunk %ld B in %6.3f s, peak %7.1f MB\n",
                reference.size() / 1000.0, r.setAnswer, r.setSeconds, r.getSize, r.getSeconds, r.peakKiB / 1024.0);
    std::printf("  hostile / reference: setChunk %.1f, getChunk %.1f, peak %.2f\n", h.setSeconds / r.setSeconds,
                h.getSeconds / r.getSeconds, static_cast<double>(h.peakKiB) / static_cast<double>(r.peakKiB));
    std::fflush(stdout);
}

// A song handed in, taken back, handed in again while loaded and taken back:
// the answers and the samples the last chunk holds.
void reportReload(const Run& run, const char* name, const std::string& song, int samples)
{
    const Measure m = measure(run.plugin, song, run.addressLimitMB, true);
    std::printf("%s\n  %8.0f KB: setChunk %ld in %6.3f s, getChunk holds %d of %d samples; setChunk again %ld, "
                "getChunk %ld B holds %d; peak %7.1f MB\n",
                name, song.size() / 1000.0, m.setAnswer, m.setSeconds, m.samplesInFirstChunk, samples,
                m.secondSetAnswer, m.getSize, m.samplesInChunk, m.peakKiB / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    Run run;
    int only = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--plugin") == 0)
            run.plugin = argv[i + 1];
        else if (std::strcmp(argv[i], "--case") == 0)
            only = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--address-limit") == 0)
            run.addressLimitMB = std::atol(argv[i + 1]);
    }
    auto wanted = [only](int n) { return only == 0 || only == n; };

    // Each chunk is made before its case runs, and nothing else is held: a
    // forked child's peak counts the parent's pages too.
    constexpr uint32_t kFourMiB = 4u << 20;
    std::string hostile;
    std::string reference;
    if (wanted(1)) {
        hostile = zipOfEntries(samplesAndDocument(99, silentWav8(kFourMiB - 44)));
        reference = zipOfEntries(samplesAndDocument(99, noiseWav(1100)));
        // No longer hostile: a real song, which loads, in a time and memory
        // in proportion to its audio (1.6 GB as floats), not to its chunk.
        report(run, "99 samples, each a 4 MiB 8-bit WAV of silence (a real song: loads)", hostile, reference);
    }
    if (wanted(2)) {
        hostile = zipWithRepeatedEntry({}, "Module.xml", sparseText(26), 900);
        reference = zipOfEntries(samplesAndDocument(20, noiseWav(105000)));
        report(run, "\"Module.xml\" inflating to 900 MiB", hostile, reference);
    }
    for (int samples : {20, 99}) {
        if (!wanted(samples == 20 ? 3 : 4))
            continue;
        hostile = zipWithExtraFields(samplesAndDocument(samples, noiseWav(1000)), 65532);
        reference = zipOfEntries(samplesAndDocument(samples, noiseWav(1000)));
        const std::string name = std::to_string(samples) + " samples, 64 KB extra fields of empty headers";
        report(run, name.c_str(), hostile, reference);
    }
    // Records of the directory that all name one deflate stream of a WAV of
    // 128 MiB, 8-bit stereo silence of the most frames a sample holds: each
    // is read, and held as floats, on its own.
    constexpr uint32_t kMostFrames = (1u << 26) - 7;
    for (int records : {8, 99}) {
        if (!wanted(records == 8 ? 5 : 6))
            continue;
        hostile = zipWithSharedSampleStream(records, silentWav8(kMostFrames, 2));
        reference = zipOfEntries(samplesAndDocument(records, noiseWav(1000)));
        const std::string name = std::to_string(records) + " sample records sharing one stream of a 128 MiB WAV";
        report(run, name.c_str(), hostile, reference);
    }
    hostile.clear();
    reference.clear();
    if (wanted(7))
        reportReload(run, "99 samples of 4 MiB 16-bit WAVs, handed in twice",
                     zipOfEntries(samplesAndDocument(99, periodicWav((kFourMiB - 44) / 2, 100))), 99);
    if (wanted(8))
        reportReload(run, "7 samples of 128 MiB 16-bit WAVs, handed in twice",
                     zipOfEntries(samplesAndDocument(7, periodicWav(kMostFrames, 100))), 7);
    return 0;
}
