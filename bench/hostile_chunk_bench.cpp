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
// --case runs the N-th case (1 to 17) only; --address-limit gives each
// process that much address space (RLIMIT_AS), as `ulimit -v` does. Cases 7
// and 8 hand a song in twice (its own chunk the second time, while it is
// still loaded) and count the samples the chunk taken after that holds.
// Cases 9 to 11 hand in large directories (run them under a limit: 300 MB
// for 9 and 11, 1500 MB for 10), 12 and 13 records that all name one stream
// that fails its checksum only once inflated whole, 14 and 15 songs whose
// sizes stand in zip64 fields (the second zipped by the zip program). Case
// 16 hands in a song of noise and takes it back once, with the peaks of each
// call. Case 17 imports an Impulse Tracker file whose sample headers all
// point at one packed block through the engine's load (the one the editor's
// Open makes: an import never comes through the chunk), beside a song file
// of the same audio; it prints the need the load weighs, as its refusal on a
// machine of 128 MiB of room says it. A process that ends by a signal (an
// uncaught exception aborts) is named so.
#include "engine/engine.h"
#include "engine/song_files/module_file.h"
#include "library/song_bytes.h"
#include "library/zip_bytes.h"
#include "model/import/it_file_builder.h"
#include "platform/status_text.h"
#include "platform/system/memory_room.h"
#include "scratch_folder.h"
#include "support/zip_layout.h"
#include "vst2/effect_record.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zlib.h>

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
    int signal = 0;   // that ended the process, or 0
    // Resident peaks of setChunk and of getChunk alone, and the address
    // space's peak after each (KiB).
    long setResidentKiB = 0;
    long getResidentKiB = 0;
    long setAddressKiB = 0;
    long getAddressKiB = 0;
    long startAddressKiB = 0;   // the host's, the chunk it holds among it, before setChunk
};

// A field of /proc/self/status in KiB; 0 when missing.
long statusKiB(const char* field)
{
    long value = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                value = std::atol(line + length + 1);
                break;
            }
        std::fclose(status);
    }
    return value;
}

// The resident peak made the present size again.
void resetResidentPeak()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The "Sample %.3d.wav" records of a chunk's directory.
int sampleRecordsIn(const void* data, long size)
{
    // Read where it lies: a copy would take the room of the chunk again.
    const std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(size));
    int count = 0;
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4))
        count += at + 53 <= bytes.size() && bytes.compare(at + 46, 7, "Sample ") == 0;
    return count;
}

// In the child: the chunk in and out through the entry; when `reload`, the
// chunk taken is handed in again and taken once more.
Measure runChunk(const char* plugin, const std::string& chunk, bool reload)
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
    m.startAddressKiB = statusKiB("VmSize");
    resetResidentPeak();
    auto start = std::chrono::steady_clock::now();
    m.setAnswer =
        static_cast<long>(dispatch(effSetChunk, static_cast<VstIntPtr>(chunk.size()), const_cast<char*>(chunk.data())));
    m.setSeconds = secondsSince(start);
    m.setResidentKiB = statusKiB("VmHWM");
    m.setAddressKiB = statusKiB("VmPeak");
    resetResidentPeak();
    start = std::chrono::steady_clock::now();
    void* data = nullptr;
    m.getSize = static_cast<long>(dispatch(effGetChunk, 0, &data));
    m.getSeconds = secondsSince(start);
    m.getResidentKiB = statusKiB("VmHWM");
    m.getAddressKiB = statusKiB("VmPeak");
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

// What `work` answers in a process of its own, with `addressLimitMB` of
// address space (no limit at 0), so that its peak size is its own; a default
// answer when it wrote none. `status` takes the process's end as wait4
// gives it.
template <typename Answer, typename Work>
Answer inChild(long addressLimitMB, Work work, int* status = nullptr)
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
        const Answer answer = work();
        if (write(pipeEnds[1], &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer)) {}
        _exit(0);
    }
    close(pipeEnds[1]);
    Answer answer;
    if (read(pipeEnds[0], &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer))
        answer = Answer{};
    close(pipeEnds[0]);
    int ended = 0;
    rusage usage{};
    wait4(child, &ended, 0, &usage);
    answer.peakKiB = usage.ru_maxrss;
    if (status)
        *status = ended;
    return answer;
}

// The case in a process of its own.
Measure measure(const char* plugin, const std::string& chunk, long addressLimitMB, bool reload)
{
    int status = 0;
    Measure m = inChild<Measure>(addressLimitMB, [&] { return runChunk(plugin, chunk, reload); }, &status);
    m.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return m;
}

// The answer of setChunk as the report gives it.
std::string answerText(const Measure& m)
{
    if (m.signal)
        return "ABORTED (signal " + std::to_string(m.signal) + ")";
    return std::to_string(m.setAnswer) + (m.setAnswer == 2 ? " (loaded)" : m.setAnswer == 0 ? " (refused)" : "");
}

struct Run {
    const char* plugin = QB_PLUGIN_LIBRARY;
    long addressLimitMB = 0;
};

// The hostile chunk, then the reference that `makeReference` makes once the
// hostile one is let go: each process holds only its own chunk. Gives the
// hostile chunk's measure.
Measure report(const Run& run, const char* name, std::string& hostile,
               const std::function<std::string()>& makeReference)
{
    const Measure h = measure(run.plugin, hostile, run.addressLimitMB, false);
    const double hostileKB = hostile.size() / 1000.0;
    std::string().swap(hostile);
    const std::string reference = makeReference();
    const Measure r = measure(run.plugin, reference, run.addressLimitMB, false);
    std::printf("%s\n  hostile   %8.0f KB: setChunk %s in %6.3f s, getChunk %ld B in %6.3f s, peak %7.1f MB\n",
                name, hostileKB, answerText(h).c_str(), h.setSeconds, h.getSize, h.getSeconds, h.peakKiB / 1024.0);
    std::printf("  reference %8.0f KB: setChunk %s in %6.3f s, getChunk %ld B in %6.3f s, peak %7.1f MB\n",
                reference.size() / 1000.0, answerText(r).c_str(), r.setSeconds, r.getSize, r.getSeconds,
                r.peakKiB / 1024.0);
    std::printf("  hostile / reference: setChunk %.1f, getChunk %.1f, peak %.2f\n", h.setSeconds / r.setSeconds,
                h.getSeconds / r.getSeconds, static_cast<double>(h.peakKiB) / static_cast<double>(r.peakKiB));
    std::fflush(stdout);
    return h;
}

// How long zlib takes to inflate the stream once, and test its checksum.
double inflateSeconds(const zip_layout::Stream& stream)
{
    std::vector<uint8_t> out(stream.inflatedSize + 1);
    const auto start = std::chrono::steady_clock::now();
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.stored.data()));
    z.avail_in = static_cast<uInt>(stream.stored.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    volatile uLong crc = crc32(0, out.data(), static_cast<uInt>(z.total_out));
    (void)crc;
    inflateEnd(&z);
    return secondsSince(start);
}

// A song handed in, taken back, handed in again while loaded and taken back:
// the answers and the samples the last chunk holds.
void reportReload(const Run& run, const char* name, const std::string& song, int samples)
{
    const Measure m = measure(run.plugin, song, run.addressLimitMB, true);
    std::printf("%s\n  %8.0f KB: setChunk %s in %6.3f s, getChunk holds %d of %d samples; setChunk again %ld, "
                "getChunk %ld B holds %d; peak %7.1f MB\n",
                name, song.size() / 1000.0, answerText(m).c_str(), m.setSeconds, m.samplesInFirstChunk, samples,
                m.secondSetAnswer, m.getSize, m.samplesInChunk, m.peakKiB / 1024.0);
    std::fflush(stdout);
}

// A song handed in and taken back once: the answers, what the chunk holds
// and the peaks of each call.
void reportBack(const Run& run, const char* name, const std::string& song, int samples)
{
    const Measure m = measure(run.plugin, song, run.addressLimitMB, false);
    std::printf("%s\n  the host holds %7.1f MB of address space, the chunk among it\n"
                "  %8.0f KB: setChunk %ld in %6.3f s (peak %7.1f MB resident, %7.1f MB address space)\n"
                "  getChunk %ld B in %6.3f s holds %d of %d samples (peak %7.1f MB resident, %7.1f MB address space)\n",
                name, m.startAddressKiB / 1024.0, song.size() / 1000.0, m.setAnswer, m.setSeconds,
                m.setResidentKiB / 1024.0, m.setAddressKiB / 1024.0, m.getSize, m.getSeconds, m.samplesInChunk, samples,
                m.getResidentKiB / 1024.0, m.getAddressKiB / 1024.0);
    std::fflush(stdout);
}

struct Import {
    int result = -9;
    double seconds = 0.0;
    uint64_t refusedAllocations = 0;
    int samplesWithAudio = 0;
    char status[160] = {};
    long peakKiB = 0;
};

// A song file loaded by an engine of a process of its own, as the editor's
// Open loads it; with `room` the engine sees no more room than that.
Import importInChild(const std::string& path, long addressLimitMB, uint64_t room)
{
    return inChild<Import>(addressLimitMB, [&] {
        Import m;
        platform::capMemoryRoom(room);
        TesselEngine engine;
        const auto start = std::chrono::steady_clock::now();
        m.result = engine.loadModule(path);
        m.seconds = secondsSince(start);
        m.refusedAllocations = platform::refusedAllocations();
        for (const TesselSample& sample : engine.song.samples)
            m.samplesWithAudio += sample.length > 0 && sample.audio.channel(0) != nullptr;
        std::snprintf(m.status, sizeof m.status, "%s", platform::statusText().c_str());
        return m;
    });
}

void reportImport(const Run& run, const char* name, const std::string& hostile, const std::string& reference)
{
    // A machine with room for the file itself but little beside it.
    const Import weighed = importInChild(hostile, 0, 128u << 20);
    std::printf("%s\n  weighed, with 128 MiB of room: %s\n", name,
                weighed.result == kSongLoadTooLarge ? weighed.status : "loads");
    const Import h = importInChild(hostile, run.addressLimitMB, 0);
    const Import r = importInChild(reference, run.addressLimitMB, 0);
    for (const auto& [label, m] : {std::pair<const char*, const Import&>{"hostile  ", h}, {"reference", r}})
        std::printf("  %s: load %d in %6.3f s, %d samples with audio, %llu allocations refused, peak %7.1f MB\n"
                    "             status: %s\n",
                    label, m.result, m.seconds, m.samplesWithAudio,
                    static_cast<unsigned long long>(m.refusedAllocations), m.peakKiB / 1024.0, m.status);
    std::printf("  hostile / reference: load %.1f, peak %.2f\n", h.seconds / r.seconds,
                static_cast<double>(h.peakKiB) / static_cast<double>(r.peakKiB));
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
    // A real song of 20 samples of noise whose chunk takes about `bytes`.
    const auto sameSizeSong = [](size_t bytes) {
        return [bytes] { return zipOfEntries(samplesAndDocument(20, noiseWav(static_cast<uint32_t>(bytes / 80)))); };
    };
    if (wanted(1)) {
        hostile = zipOfEntries(samplesAndDocument(99, silentWav8(kFourMiB - 44)));
        // No longer hostile: a real song, which loads, in a time and memory
        // in proportion to its audio (1.6 GB as floats), not to its chunk.
        report(run, "99 samples, each a 4 MiB 8-bit WAV of silence (a real song: loads)", hostile,
               [] { return zipOfEntries(samplesAndDocument(99, noiseWav(1100))); });
    }
    if (wanted(2)) {
        hostile = zipWithRepeatedEntry({}, "Module.xml", sparseText(26), 900);
        report(run, "\"Module.xml\" inflating to 900 MiB", hostile,
               [] { return zipOfEntries(samplesAndDocument(20, noiseWav(105000))); });
    }
    for (int samples : {20, 99}) {
        if (!wanted(samples == 20 ? 3 : 4))
            continue;
        hostile = zipWithExtraFields(samplesAndDocument(samples, noiseWav(1000)), 65532);
        const std::string name = std::to_string(samples) + " samples, 64 KB extra fields of empty headers";
        report(run, name.c_str(), hostile,
               [samples] { return zipOfEntries(samplesAndDocument(samples, noiseWav(1000))); });
    }
    // Records of the directory that all name one deflate stream of a WAV of
    // 128 MiB, 8-bit stereo silence of the most frames a sample holds: each
    // is read, and held as floats, on its own.
    constexpr uint32_t kMostFrames = (1u << 26) - 7;
    for (int records : {8, 99}) {
        if (!wanted(records == 8 ? 5 : 6))
            continue;
        hostile = zipWithSharedSampleStream(records, silentWav8(kMostFrames, 2));
        const std::string name = std::to_string(records) + " sample records sharing one stream of a 128 MiB WAV";
        report(run, name.c_str(), hostile,
               [records] { return zipOfEntries(samplesAndDocument(records, noiseWav(1000))); });
    }
    hostile.clear();
    if (wanted(7))
        reportReload(run, "99 samples of 4 MiB 16-bit WAVs, handed in twice",
                     zipOfEntries(samplesAndDocument(99, periodicWav((kFourMiB - 44) / 2, 100))), 99);
    if (wanted(8))
        reportReload(run, "7 samples of 128 MiB 16-bit WAVs, handed in twice",
                     zipOfEntries(samplesAndDocument(7, periodicWav(kMostFrames, 100))), 7);
    // Directories of many records, beside a real song of about the chunk's size.
    const struct {
        int number;
        uint64_t records;
        const char* name;
    } directories[] = {
        {9, 500000, "500,000 directory records without names sharing one stream"},
        {10, 2000000, "2,000,000 directory records without names sharing one stream"},
    };
    for (const auto& d : directories) {
        if (!wanted(d.number))
            continue;
        hostile = zipWithNamelessRecords(d.records, noiseWav(1000));
        report(run, d.name, hostile, sameSizeSong(hostile.size()));
    }
    if (wanted(11)) {
        // An ordinary zip: a song and 200,000 small files of notes beside it.
        std::vector<zip_layout::Entry> entries;
        for (int i = 0; i < 200000; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "n%06d", i);
            entries.push_back({{name}, zip_layout::deflated(std::to_string(i))});
        }
        entries.push_back({{sampleEntry(0)}, zip_layout::deflated(noiseWav(1000))});
        entries.push_back({{"Module.xml"}, zip_layout::deflated(moduleWithSamples(1))});
        hostile = zip_layout::laidOut(entries);
        entries = {};
        report(run, "an ordinary zip of a song and 200,000 small files", hostile, sameSizeSong(hostile.size()));
    }
    for (int records : {40, 1000}) {
        if (!wanted(records == 40 ? 12 : 13))
            continue;
        hostile = zipWithSharedWavStream(records, 1024, true);
        const std::string name =
            std::to_string(records) + " records of \"Sample 000.wav\" naming one 1 GiB stream of a wrong checksum";
        const Measure h = report(run, name.c_str(), hostile, sameSizeSong(hostile.size()));
        std::string first(size_t{1} << 20, '\0');
        const double once = inflateSeconds(zip_layout::deflatedWithZeros(first, 1023));
        std::printf("  zlib inflating the stream once: %6.3f s; setChunk / that: %.1f\n", once, h.setSeconds / once);
        std::fflush(stdout);
    }
    hostile.clear();
    if (wanted(14))
        reportReload(run, "3 samples whose sizes stand in zip64 fields, handed in twice",
                     zipWithZip64Samples(3, noiseWav(20000)), 3);
    if (wanted(15)) {
        const std::string song = zipMadeByZipTool(samplesAndDocument(3, noiseWav(20000)), "-fz");
        if (song.empty())
            std::printf("the zip program is missing (Debian package zip)\n");
        else
            reportReload(run, "3 samples zipped by zip -fz (zip64 records forced), handed in twice", song, 3);
    }
    // 315 MB of noise in three samples, 630 MB as floats: what loads must go back.
    if (wanted(16)) {
        const std::string song = zipOfEntries(samplesAndDocument(3, noiseWav(105000000 / 4)));
        reportBack(run, "3 samples of 105 MB 16-bit stereo noise, handed in and taken back", song, 3);
    }
    if (wanted(17)) {
        // 99 headers at one packed block of about 270 KB, which holds 2.1
        // million frames of silence at a bit each; the reference is a song
        // file of the same 99 samples as 8-bit WAVs of silence.
        constexpr uint32_t kFrames = 2100000;
        vst_bench::Scratch scratch("hostile_chunk_bench");
        const ittest::Bytes it = ittest::sharedPackedSampleFile(99, kFrames);
        const std::string itPath = scratch.path("shared.it");
        const std::string zipPath = scratch.path("same.zip");
        FILE* file = std::fopen(itPath.c_str(), "wb");
        const bool written = file && std::fwrite(it.data(), 1, it.size(), file) == it.size();
        if (file)
            std::fclose(file);
        const std::string same = zipOfEntries(samplesAndDocument(99, silentWav8(kFrames)));
        file = std::fopen(zipPath.c_str(), "wb");
        const bool sameWritten = file && std::fwrite(same.data(), 1, same.size(), file) == same.size();
        if (file)
            std::fclose(file);
        const std::string name = "Impulse Tracker file of " + std::to_string(it.size() / 1000) +
                                 " KB: 99 sample headers at one packed block";
        if (written && sameWritten)
            reportImport(run, name.c_str(), itPath, zipPath);
    }
    return 0;
}
