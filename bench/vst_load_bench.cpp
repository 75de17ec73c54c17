// Loads and saves while a host plays: Quorbel.so loaded with dlopen and
// driven through its VST 2 entry in blocks (64 frames, or those given) paced
// at real time, on a thread at real-time priority (SCHED_FIFO) where it can
// get it, while a second thread hands it whole songs through effSetChunk, as
// a host does when the user opens a project during playback, and a second
// later takes the song back through effGetChunk, as a host saving its
// session does. For each song it prints, per phase (no load or save, during
// setChunk, during getChunk, the 50 blocks after either), the worst block
// and how many blocks overran their period, the worst also as a ratio to
// the worst with nothing running beside it (the wall time of
// processReplacing, which is what the host waits for: a block that waits
// for the song lock uses no processor time); and, from an engine in this
// process loading the same chunks as the chunk does, how long each load held
// the song lock, and how long a save's copy of the song holds it: the copy
// in one take, and the longest of the turns a save takes it in.
//
//   vst_load_bench [--seconds S] [--loads N] [--block FRAMES] [--plugin LIBRARY]
//
// The songs are made here: "32 channels" (8 patterns of 64 rows, a note of a
// looped sample on every fourth row of 32 channels), "20 full patterns" and
// "64 full patterns" (64 channels x 256 rows, every cell holding a note, an
// instrument, a volume and an effect; its instrument has no audio, so that
// playing it costs the row steps but little mixing). The host starts its
// transport again after each load, so that the new song plays on.
#include "bench/bench_songs.h"
#include "bench/paced_blocks.h"
#include "bench/scratch_folder.h"
#include "bench/vst_bench_host.h"
#include "engine/engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using vst_bench::Block;
using vst_bench::Clock;
using vst_bench::endOf;
using vst_bench::fillCell;
using vst_bench::giveLoopedSample;
using vst_bench::hostTime;
using vst_bench::kRate;
using vst_bench::millisecondsBetween;
using vst_bench::Phase;
using vst_bench::readFile;

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The module file of each song, as the plug-in's chunk holds it.
constexpr int kSongs = 3;
const char* const kSongNames[kSongs] = {"32 channels", "20 full patterns", "64 full patterns"};

std::vector<std::string> makeSongs(vst_bench::Scratch& scratch)
{
    std::vector<std::string> songs(kSongs);
    TesselEngine engine;
    if (!engine.usable())
        return songs;
    TesselModule& song = engine.song;
    auto save = [&](const char* name, std::string& chunk) {
        std::string path = scratch.path(name);
        if (engine.saveModule(path))
            chunk = readFile(path);
    };

    giveLoopedSample(song.samples[0]);
    for (int p = 0; p < 8; ++p) {
        song.patterns[static_cast<size_t>(p)].tracks.setLength(64);
        song.orderList.entries[static_cast<size_t>(p)].pattern = p;
        for (int c = 0; c < 32; ++c)
            for (int row = (c / 8) % 4; row < 64; row += 4)
                fillCell(song, p, c, row, 1, false);
    }
    song.orderList.updateLength();
    save("channels32.zip", songs[0]);

    const int full[2] = {20, 64};
    for (int n = 0; n < 2; ++n) {
        engine.newSong();
        for (int p = 0; p < full[n]; ++p) {
            song.patterns[static_cast<size_t>(p)].tracks.setLength(256);
            song.orderList.entries[static_cast<size_t>(p)].pattern = p;
            for (int c = 0; c < kChannels; ++c)
                for (int row = 0; row < 256; ++row)
                    fillCell(song, p, c, row, 2, true);
        }
        song.orderList.updateLength();
        save(n == 0 ? "full20.zip" : "full64.zip", songs[static_cast<size_t>(1 + n)]);
    }
    return songs;
}

struct Load {
    int song;
    Clock::time_point start;
    Clock::time_point end;
    bool loaded;   // for a save: a chunk came back
    bool save = false;
};

constexpr int kBlocksAfter = 50;

// The phases of one song: [0] no load or save at all (of any song), [1]
// overlapping its setChunk, [2] its getChunk, [3] the 50 blocks after either.
std::array<Phase, 4> phasesOf(const std::vector<Block>& blocks, const std::vector<Load>& loads, int song,
                              double periodMs)
{
    std::array<Phase, 4> phases;
    std::vector<int> after(blocks.size(), -1);   // the song whose load or save the block follows
    for (const Load& l : loads) {
        size_t i = 0;
        while (i < blocks.size() && blocks[i].start < l.end)
            ++i;
        for (int n = 0; n < kBlocksAfter && i < blocks.size(); ++n, ++i)
            after[i] = l.song;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        const auto overlaps = [&](const Load& l) { return b.start < l.end && l.start < endOf(b); };
        bool inAny = after[i] >= 0;
        for (const Load& l : loads) {
            if (!overlaps(l))
                continue;
            inAny = true;
            if (l.song == song)
                phases[l.save ? 2 : 1].add(b, periodMs);
        }
        if (!inAny)
            phases[0].add(b, periodMs);
        else if (after[i] == song)
            phases[3].add(b, periodMs);
    }
    return phases;
}

// How long one load held the song lock on an engine of this process, loading
// the chunk as the plug-in's setChunk does: the engine's load, which puts the
// song in place (timed by the engine itself), then the song taken over under
// the lock (timed here). Negative when the song did not load.
struct LockHolds {
    double swap = -1.0;
    double apply = -1.0;
};

LockHolds loadHoldingLock(TesselEngine& engine, const std::string& path)
{
    LockHolds holds;
    if (engine.loadModule(path) < 2)
        return holds;
    holds.swap = 1e3 * engine.lastSwapLockSeconds();
    platform::MutexLock held(engine.song.songLock(), kEditLockWaitMs);
    const Clock::time_point start = Clock::now();
    if (held)
        engine.applyLoadedSong();
    holds.apply = millisecondsBetween(start, Clock::now());
    return holds;
}

// How long a save's copy of the song holds the song lock: the whole copy in
// one take, and the longest of the turns the save takes (the settings and
// channels; then a sample, an instrument, or one track of one pattern each,
// its rows made in the copy before the take).
struct SaveHolds {
    double whole = 0.0;
    double longestTurn = 0.0;
};

SaveHolds saveCopyHoldingLock(TesselEngine& engine)
{
    SaveHolds holds;
    TesselModule& song = engine.song;
    {
        auto copy = std::make_unique<TesselModule>(&engine);
        const Clock::time_point start = Clock::now();
        copy->copySongFrom(song);
        holds.whole = millisecondsBetween(start, Clock::now());
    }
    auto copy = std::make_unique<TesselModule>(&engine);
    Clock::time_point start = Clock::now();
    const auto timed = [&](auto part) {
        start = Clock::now();
        part();
        holds.longestTurn = std::max(holds.longestTurn, millisecondsBetween(start, Clock::now()));
    };
    timed([&] { copy->copyOutlineFrom(song); });
    for (size_t i = 0; i < song.samples.size(); ++i)
        timed([&] { copy->copySampleFrom(song, i); });
    for (size_t i = 0; i < song.instruments.size(); ++i)
        timed([&] { copy->copyInstrumentFrom(song, i); });
    for (size_t p = 0; p < song.patterns.size(); ++p)
        for (int track = 0; track < kChannels; ++track) {
            // The copy's rows are made before the take, as the save does.
            TesselPattern& mine = copy->patterns[p];
            if (const TesselTrack* theirs = song.patterns[p].tracks.trackAt(track)) {
                TesselTrack& laid = mine.tracks.getTrack(track);
                for (int row = 0; row < kMaxRows; ++row)
                    if (theirs->rowAt(row))
                        laid.getRow(row);
            }
            start = Clock::now();
            if (track == 0)
                mine.tracks.setLength(song.patterns[p].length());
            mine.tracks.assignTrack(track, song.patterns[p].tracks);
            holds.longestTurn = std::max(holds.longestTurn, millisecondsBetween(start, Clock::now()));
        }
    return holds;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 8.0;
    int loadsPerSong = 3;
    int blockFrames = 64;
    const char* plugin = QB_PLUGIN_LIBRARY;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--loads") == 0)
            loadsPerSong = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--block") == 0)
            blockFrames = std::clamp(std::atoi(argv[i + 1]), 16, 4096);
        else if (std::strcmp(argv[i], "--plugin") == 0)
            plugin = argv[i + 1];
    }

    vst_bench::Scratch scratch("vst_load_bench");
    const std::vector<std::string> chunks = makeSongs(scratch);
    for (const std::string& chunk : chunks)
        if (chunk.empty()) {
            std::fprintf(stderr, "vst_load_bench: the songs could not be made\n");
            return 1;
        }
    std::printf("songs:");
    for (int song = 0; song < kSongs; ++song)
        std::printf(" %s %zu bytes;", kSongNames[song], chunks[static_cast<size_t>(song)].size());
    std::printf("\n");

    void* library = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "vst_load_bench: %s\n", dlerror());
        return 1;
    }
    AEffect* effect = vst_bench::makeEffect(library);
    if (!effect) {
        std::fprintf(stderr, "vst_load_bench: the library made no effect\n");
        return 1;
    }
    auto dispatch = [effect](VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                             float opt = 0.0f) { return effect->dispatcher(effect, opcode, index, value, ptr, opt); };
    auto setChunk = [&dispatch](std::string bytes) {
        return dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data()) == 2;
    };
    hostTime.sampleRate = kRate;
    hostTime.tempo = 120.0;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, kRate);

    std::vector<float> left(16384);
    std::vector<float> right(16384);
    const int block = blockFrames;
    dispatch(effMainsChanged, 0, 0);
    dispatch(effSetBlockSize, 0, block);
    dispatch(effMainsChanged, 0, 1);
    if (!setChunk(chunks[0])) {
        std::fprintf(stderr, "vst_load_bench: the plug-in refused the song\n");
        return 1;
    }
    std::atomic<bool> restart{true};
    std::atomic<bool> loading{true};
    std::vector<Load> loads;
    // Each song loaded, played a second, saved, played half a second; the
    // songs take turns, starting a second into playback.
    std::thread loader([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (int n = 0; n < kSongs * loadsPerSong; ++n) {
            const int song = (n + 1) % kSongs;
            Load load{song, Clock::now(), {}, false};
            load.loaded = setChunk(chunks[static_cast<size_t>(song)]);
            load.end = Clock::now();
            loads.push_back(load);
            restart = true;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            Load save{song, Clock::now(), {}, false, true};
            void* data = nullptr;
            save.loaded = dispatch(effGetChunk, 0, 0, &data) > 0 && data;
            save.end = Clock::now();
            loads.push_back(save);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        loading = false;
    });

    const bool realTime = vst_bench::takeRealTimePriority();
    std::vector<Block> blocks;
    blocks.reserve(static_cast<size_t>((seconds + 60.0 * loadsPerSong) * kRate / block) + 1000);
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    vst_bench::paceBlocks(block, kRate, [&] {
        if (!loading && Clock::now() >= end)
            return false;
        if (restart.exchange(false)) {
            hostTime.samplePos = 0.0;
            hostTime.ppqPos = 0.0;
            hostTime.flags = kVstTransportChanged | kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
        }
        float* outputs[2] = {left.data(), right.data()};
        blocks.push_back(vst_bench::timedBlock([&] { effect->processReplacing(effect, nullptr, outputs, block); }));
        hostTime.flags &= ~kVstTransportChanged;
        hostTime.samplePos += block;
        hostTime.ppqPos = hostTime.samplePos / kRate * hostTime.tempo / 60.0;
        return true;
    });
    loader.join();
    hostTime.flags = kVstTransportChanged | kVstTempoValid;

    const double periodMs = 1e3 * block / kRate;
    std::printf("block %d (period %.2f ms), audio thread %s: %zu blocks\n", block, periodMs,
                realTime ? "at SCHED_FIFO" : "at normal priority (SCHED_FIFO refused)", blocks.size());
    const char* const phaseNames[4] = {"no load or save", "during setChunk", "during getChunk", "50 blocks after"};
    for (int song = 0; song < kSongs; ++song) {
        const std::array<Phase, 4> phases = phasesOf(blocks, loads, song, periodMs);
        std::printf("  %s:", kSongNames[song]);
        for (const Load& l : loads)
            if (l.song == song && !l.loaded)
                std::printf(" (a %s was refused)", l.save ? "save" : "load");
        std::printf("\n");
        for (int k = 0; k < 4; ++k) {
            const Phase& ph = phases[static_cast<size_t>(k)];
            const double ratio = phases[0].worst > 0.0 ? ph.worst / phases[0].worst : 0.0;
            std::printf("    %-16s worst %6.3f ms (%5.2fx no load), %d of %d blocks over the period\n",
                        phaseNames[k], ph.worst, ratio, ph.over, ph.blocks);
        }
        double longest = 0.0;
        for (const Load& l : loads)
            if (l.song == song && l.save)
                longest = std::max(longest, millisecondsBetween(l.start, l.end));
        std::printf("    longest getChunk %.0f ms\n", longest);
    }
    dispatch(effClose);
    dlclose(library);

    // The lock's share of each load and save, on an engine of this process.
    TesselEngine engine;
    if (!engine.usable())
        return 1;
    std::vector<std::string> paths;
    for (int song = 0; song < kSongs; ++song) {
        paths.push_back(scratch.path(("chunk" + std::to_string(song) + ".zip").c_str()));
        if (!writeFile(paths.back(), chunks[static_cast<size_t>(song)]))
            return 1;
    }
    for (int song = 0; song < kSongs; ++song) {
        std::printf("song lock held while loading %-16s (put in place + taken over):", kSongNames[song]);
        for (int n = 0; n < loadsPerSong; ++n) {
            loadHoldingLock(engine, paths[static_cast<size_t>((song + 1) % kSongs)]);   // another song first
            const LockHolds holds = loadHoldingLock(engine, paths[static_cast<size_t>(song)]);
            std::printf(" %.3f + %.3f", holds.swap, holds.apply);
        }
        std::printf(" ms\n");
    }
    for (int song = 0; song < kSongs; ++song) {
        if (engine.loadModule(paths[static_cast<size_t>(song)]) < 2)
            return 1;
        std::printf("song lock held while saving %-16s (the copy in one take; the longest turn):", kSongNames[song]);
        for (int n = 0; n < loadsPerSong; ++n) {
            const SaveHolds holds = saveCopyHoldingLock(engine);
            std::printf(" %.3f; %.3f", holds.whole, holds.longestTurn);
        }
        std::printf(" ms\n");
    }
    return 0;
}
