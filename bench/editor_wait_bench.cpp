// What the editor's slow actions cost a host's audio thread: the plug-in made
// in this process on the benchmarks' host, a looped tone playing on eight
// channels, blocks of 64 frames (or those given) paced at real time on a
// thread at real-time priority where it can get it, while this thread runs
// the editor's actions one at a time through the editing layer, as the pages
// call it: a file previewed in the browser (a note key on it), an instrument
// saved, an instrument file and a sample loaded into a slot, a whole full
// pattern transposed and pasted, two instruments swapped in every pattern,
// rows inserted into and deleted from a song of eight full patterns.
// Per action it prints the longest block while the action ran (the wall
// time of processReplacing, which is what the host waits for: a block that
// waits for the song lock uses no processor time), also as a ratio to the
// longest block of a second with no action at all, the blocks over their
// period and the blocks that came back silent (the block gave up waiting
// for the song lock).
//
//   editor_wait_bench [--runs N] [--block FRAMES]
//
// The files are made at run time with sox, flac and oggenc: a 5-minute FLAC,
// an Ogg Vorbis of about 8 MB, a 60-second stereo WAV, instrument files
// holding about 50 MB and 7 MB of audio, and the instrument files saved from
// slots whose samples came from the FLAC, the Ogg and the WAV.
#include "bench/bench_songs.h"
#include "bench/paced_blocks.h"
#include "bench/scratch_folder.h"
#include "bench/vst_bench_host.h"
#include "editing/pattern_edits.h"
#include "editing/preview_song.h"
#include "editing/slot_edits.h"
#include "editing/song_editing.h"
#include "editing/undo/undo_history.h"
#include "engine/engine.h"
#include "model/selection/clipboard.h"
#include "plain_editor.h"
#include "plugin/plugin_globals.h"
#include "plugin/plugin_object.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using vst_bench::Block;
using vst_bench::Clock;
using vst_bench::kRate;
using vst_bench::Phase;

bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

double megabytes(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1024.0 * 1024.0) : 0.0;
}

// The files the actions read, made by the programs a user's files come from.
struct Files {
    std::string flac;        // 5 minutes of stereo noise
    std::string ogg;         // about 8 MB
    std::string wav;         // 60 s stereo
    std::string shortWav;    // 40 s stereo: the 7 MB instrument's sample
    std::string bigInstrument;
    std::string smallInstrument;
};

bool makeAudioFiles(vst_bench::Scratch& scratch, Files& files)
{
    const std::string noise = scratch.path("noise.wav");
    files.flac = scratch.path("five-minutes.flac");
    files.ogg = scratch.path("eight-megabytes.ogg");
    files.wav = scratch.path("sixty-seconds.wav");
    files.shortWav = scratch.path("forty-seconds.wav");
    const auto sox = [](const std::string& path, int seconds, const char* kind) {
        return "sox -R -n -r 44100 -c 2 -b 16 '" + path + "' synth " + std::to_string(seconds) + " " + kind +
               " vol 0.5";
    };
    return run(sox(noise, 300, "pinknoise")) && run("flac -s -f '" + noise + "' -o '" + files.flac + "'") &&
           run(sox(noise, 380, "whitenoise")) && run("oggenc -Q -q 6 '" + noise + "' -o '" + files.ogg + "'") &&
           run(sox(files.wav, 60, "whitenoise")) && run(sox(files.shortWav, 40, "whitenoise")) &&
           std::remove(noise.c_str()) == 0;
}

// Every key of the instrument plays one of `count` samples from `first`
// (1-based), in equal ranges.
void spreadKeys(TesselInstrument& instrument, int first, int count)
{
    for (int key = 0; key < kKeys; ++key)
        instrument.keymap.getRow(key).instrument = static_cast<int16_t>(first + key * count / kKeys);
}

// An instrument file whose samples are `copies` loads of the WAV.
bool makeInstrumentFile(const std::string& wav, int copies, const std::string& path)
{
    auto song = std::make_unique<TesselModule>();
    for (int i = 0; i < copies; ++i)
        if (song->samples[static_cast<size_t>(i)].loadFile(wav) != kFileLoaded)
            return false;
    spreadKeys(song->instruments[0], 1, copies);
    song->instruments[0].setName("Bench");
    return song->instruments[0].saveFile(path, song->samples, 0).saved;
}

// Every cell of the pattern full, instruments 2 and 3 in turns.
void fillPattern(TesselModule& song, int pattern)
{
    song.patterns[static_cast<size_t>(pattern)].tracks.setLength(kMaxRows);
    for (int c = 0; c < kChannels; ++c)
        for (int row = 0; row < kMaxRows; ++row)
            vst_bench::fillCell(song, pattern, c, row, 2 + (c + row) % 2, true);
}

// Slots of the song the actions use.
constexpr int kFullPatterns = 20;        // patterns 1..20, instruments 2 and 3 in every cell
constexpr int kSourcedSlot = 10;         // samples and instruments 11..13: from the FLAC, the Ogg, the WAV
constexpr int kLoadSampleSlot = 20;      // sample 21: holds the WAV, loaded again over itself
constexpr int kLoadInstrumentSlot = 30;  // instrument 31, its samples in the free slots from 40 on
constexpr int kFirstFreeSample = 39;
constexpr int kSongPatterns = 8;         // order entries 1..8 play full patterns 1..8

// The song that plays: pattern 0 (64 rows, looped) holds the tone on eight
// channels; the full patterns are edited and never played (the order list
// names eight of them after pattern 0, for the song's rows).
bool buildSong(TesselEngine& engine, const Files& files)
{
    TesselModule& song = engine.song;
    platform::MutexLock lock(song.songLock(), kEditLockWaitMs);
    if (!lock)
        return false;
    vst_bench::giveLoopedSample(song.samples[0]);
    TesselPattern& tone = song.patterns[0];
    tone.tracks.setLength(64);
    for (int c = 0; c < 8; ++c) {
        TesselRow& cell = tone.tracks.getTrack(c).getRow(0);
        cell.pitch = 60;
        cell.instrument = 1;
        cell.volume = 24;
    }
    for (int p = 1; p <= kFullPatterns; ++p)
        fillPattern(song, p);
    for (int entry = 0; entry <= kSongPatterns; ++entry)
        song.orderList.entries[static_cast<size_t>(entry)].pattern = entry;
    song.orderList.updateLength();
    const std::string sources[3] = {files.flac, files.ogg, files.wav};
    for (int i = 0; i < 3; ++i) {
        const int slot = kSourcedSlot + i;
        if (song.samples[static_cast<size_t>(slot)].loadFile(sources[i]) != kFileLoaded)
            return false;
        spreadKeys(song.instruments[static_cast<size_t>(slot)], slot + 1, 1);
    }
    if (song.samples[kLoadSampleSlot].loadFile(files.wav) != kFileLoaded)
        return false;
    for (int slot = 1; slot < kFirstFreeSample; ++slot)
        if (song.samples[static_cast<size_t>(slot)].isEmpty())
            song.samples[static_cast<size_t>(slot)].setName("taken");
    return true;
}

struct Action {
    std::string name;
    std::function<void()> run;
    std::function<void()> afterwards;   // puts things back for the next run, not timed
};

struct Run {
    size_t action;
    Clock::time_point start;
    Clock::time_point end;
};

// The page's load of an instrument file into a slot: read into a scratch
// instrument and sample table, then imported.
void loadInstrumentIntoSlot(TesselSongEditing& editing, const std::string& path)
{
    auto loaded = std::make_unique<TesselInstrument>();
    auto samples = std::make_unique<std::array<TesselSample, kSamples>>();
    if (loaded->loadFile(path, *samples) == kFileLoaded)
        importInstrumentSlot(editing, kLoadInstrumentSlot, *loaded, *samples);
}

// The sample page's load of a file into a slot.
void loadSampleIntoSlot(TesselSongEditing& editing, const std::string& path)
{
    TesselSampleEdit edit(&editing, kLoadSampleSlot);
    TesselSample* copy = edit.copy();
    if (!copy || copy->loadFile(path) != kFileLoaded)
        return;
    copy->buildOverview();
    edit.changed();
    edit.commit();
}

// The slots an instrument load took, emptied again.
void emptyLoadedSlots(TesselSongEditing& editing)
{
    clearInstrumentSlot(editing, kLoadInstrumentSlot);
    for (int slot = kFirstFreeSample; slot < kSamples; ++slot) {
        TesselSampleEdit edit(&editing, slot);
        if (edit.sample().isEmpty())
            continue;
        edit.fresh();
        edit.changed();
        edit.commit();
    }
}

std::vector<Action> makeActions(TesselEngine& engine, TesselSongEditing& editing, TesselPreviewSong& preview,
                                const Files& files, const std::vector<std::string>& savedInstruments,
                                TesselClipboard& clipboard, vst_bench::Scratch& scratch)
{
    std::vector<Action> actions;
    const auto previewFile = [&preview](std::string path, bool sample) {
        return [&preview, path, sample] {
            if (sample)
                preview.loadSampleFile(path);
            else
                preview.loadInstrumentFile(path);
            preview.playNote(60, 1);
            preview.stopNote(60);
        };
    };
    actions.push_back({"preview a 5-minute FLAC", previewFile(files.flac, true), {}});
    actions.push_back({"preview an 8 MB Ogg", previewFile(files.ogg, true), {}});
    actions.push_back({"preview a 60 s stereo WAV", previewFile(files.wav, true), {}});
    actions.push_back({"preview a 50 MB instrument", previewFile(files.bigInstrument, false), {}});
    actions.push_back({"preview a 7 MB instrument", previewFile(files.smallInstrument, false), {}});
    const char* const sources[3] = {"FLAC", "Ogg", "WAV"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = scratch.path("saved-" + std::to_string(i) + ".zip");
        actions.push_back({std::string("save an instrument (") + sources[i] + " sample)", [&editing, i, path] {
                               std::string name;
                               saveInstrumentSlot(editing, kSourcedSlot + i, path, name);
                           },
                           {}});
    }
    for (int i = 0; i < 3; ++i)
        actions.push_back({std::string("load an instrument file (") + sources[i] + ")",
                           [&editing, path = savedInstruments[static_cast<size_t>(i)]] {
                               loadInstrumentIntoSlot(editing, path);
                           },
                           [&editing] { emptyLoadedSlots(editing); }});
    actions.push_back({"load a 60 s WAV into a sample slot", [&editing, path = files.wav] {
                           loadSampleIntoSlot(editing, path);
                       },
                       {}});

    TesselPattern& edited = engine.song.patterns[1];
    auto direction = std::make_shared<int>(1);
    actions.push_back({"transpose a whole full pattern", [&editing, &edited, direction] {
                           TesselSelection all;
                           all.select(&edited, {0, 0, 0, 0}, {kLastChannel, kColumnsPerChannel - 1, kMaxRows - 1, 0});
                           transposeRegion(editing, edited, all, *direction);
                           *direction = -*direction;
                       },
                       {}});
    TesselPattern& pasted = engine.song.patterns[2];
    actions.push_back({"paste a whole full pattern", [&editing, &pasted, &clipboard] {
                           pasteClipboard(editing, pasted, clipboard, {0, 0, 0, 0},
                                          {"Paste.", false, kPasteOverwrite, 0});
                       },
                       {}});
    actions.push_back({"swap two instruments in every pattern", [&editing] { swapInstrumentSlots(editing, 2, 3, true); },
                       {}});
    // Four whole rows at the top of the first full pattern: every row of the
    // eight after them moves, and the rows pushed off the end take a new
    // order entry. The deletes that follow move them back.
    for (const bool insert : {true, false})
        actions.push_back({insert ? "insert 4 rows into the song (8 full)" : "delete 4 rows from the song (8 full)",
                           [&editing, &edited, insert] {
                               TesselSelection rows;
                               rows.select(&edited, {0, 0, 0, 0}, {kLastChannel, kColumnsPerChannel - 1, 3, 0});
                               moveSongRows(editing, rows, insert);
                           },
                           {}});
    return actions;
}

void printTable(const std::vector<Action>& actions, const std::vector<Run>& runs, const std::vector<Block>& blocks,
                const Phase& idle, double periodMs)
{
    std::printf("%-40s %5s %10s %8s %6s %7s %12s\n", "action", "runs", "worst ms", "x idle", "over", "silent",
                "longest run");
    std::printf("%-40s %5s %10.3f %8.2f %6d %7d %12s\n", "(a second with no action)", "-", idle.worst, 1.0,
                idle.over, idle.silent, "-");
    for (size_t a = 0; a < actions.size(); ++a) {
        Phase phase;
        double longest = 0.0;
        int count = 0;
        for (const Run& r : runs) {
            if (r.action != a)
                continue;
            ++count;
            longest = std::max(longest, vst_bench::millisecondsBetween(r.start, r.end));
            for (const Block& b : blocks)
                if (b.start < r.end && r.start < vst_bench::endOf(b))
                    phase.add(b, periodMs);
        }
        const double ratio = idle.worst > 0.0 ? phase.worst / idle.worst : 0.0;
        std::printf("%-40s %5d %10.3f %8.2f %6d %7d %9.0f ms\n", actions[a].name.c_str(), count, phase.worst, ratio,
                    phase.over, phase.silent, longest);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int runsPerAction = 3;
    int blockFrames = 64;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runsPerAction = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--block") == 0)
            blockFrames = std::clamp(std::atoi(argv[i + 1]), 16, 4096);
    }

    vst_bench::Scratch scratch("editor_wait_bench");
    Files files;
    if (!scratch.made() || !makeAudioFiles(scratch, files)) {
        std::fprintf(stderr, "editor_wait_bench: the audio files could not be made (sox, flac, oggenc)\n");
        return 1;
    }
    files.bigInstrument = scratch.path("fifty-megabytes.zip");
    files.smallInstrument = scratch.path("seven-megabytes.zip");
    if (!makeInstrumentFile(files.wav, 5, files.bigInstrument) ||
        !makeInstrumentFile(files.shortWav, 1, files.smallInstrument)) {
        std::fprintf(stderr, "editor_wait_bench: the instrument files could not be made\n");
        return 1;
    }
    std::printf("files: FLAC %.1f MB, Ogg %.1f MB, WAV %.1f MB, instruments %.1f MB and %.1f MB\n",
                megabytes(files.flac), megabytes(files.ogg), megabytes(files.wav), megabytes(files.bigInstrument),
                megabytes(files.smallInstrument));

    installEngineHooks();
    TesselPluginEditor::maker = PlainEditor::make;
    // effClose deletes it, as a host's does.
    auto* plugin = new TesselPlugin(&vst_bench::hostCallback);
    AEffect* effect = plugin->getAeffect();
    auto dispatch = [effect](VstInt32 opcode, VstIntPtr value = 0, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
    };
    vst_bench::hostTime.sampleRate = kRate;
    vst_bench::hostTime.tempo = 120.0;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, kRate);
    dispatch(effMainsChanged, 0);
    dispatch(effSetBlockSize, blockFrames);
    dispatch(effMainsChanged, 1);
    TesselEngine& engine = plugin->getEngine();
    if (!engine.usable() || !buildSong(engine, files)) {
        std::fprintf(stderr, "editor_wait_bench: the song could not be made\n");
        return 1;
    }
    engine.rebuildSongPlaylist(nullptr, false);
    engine.rebuildPatternPlaylists(false);

    TesselSongEditing editing(engine);
    TesselUndoHistory undo(engine.song);
    editing.attachUndo(&undo);
    auto preview = std::make_unique<TesselPreviewSong>(&editing);
    // The instrument files that the loads read back: saved from the slots
    // whose samples came from the FLAC, the Ogg and the WAV.
    std::vector<std::string> savedInstruments;
    for (int i = 0; i < 3; ++i) {
        savedInstruments.push_back(scratch.path("sourced-" + std::to_string(i) + ".zip"));
        std::string name;
        if (!saveInstrumentSlot(editing, kSourcedSlot + i, savedInstruments.back(), name)) {
            std::fprintf(stderr, "editor_wait_bench: an instrument could not be saved\n");
            return 1;
        }
    }
    TesselClipboard clipboard;
    {
        TesselSelection all;
        all.select(&engine.song.patterns[3], {0, 0, 0, 0}, {kLastChannel, kColumnsPerChannel - 1, kMaxRows - 1, 0});
        clipboard.copyFrom(all);
    }
    const std::vector<Action> actions =
        makeActions(engine, editing, *preview, files, savedInstruments, clipboard, scratch);
    engine.playPattern(0, 0);

    std::atomic<bool> playing{true};
    std::atomic<bool> realTime{false};
    std::vector<Block> blocks;
    blocks.reserve(4000000);
    std::thread audio([&] {
        realTime = vst_bench::takeRealTimePriority();
        std::vector<float> left(static_cast<size_t>(blockFrames));
        std::vector<float> right(static_cast<size_t>(blockFrames));
        vst_bench::paceBlocks(blockFrames, kRate, [&] {
            if (!playing || blocks.size() == blocks.capacity())
                return false;
            float* outputs[2] = {left.data(), right.data()};
            Block b = vst_bench::timedBlock([&] { effect->processReplacing(effect, nullptr, outputs, blockFrames); });
            b.silent = std::all_of(left.begin(), left.end(), [](float v) { return v == 0.0f; });
            blocks.push_back(b);
            return true;
        });
    });

    // Half a second to settle, a second with no action (the reference), then
    // the actions, each run with a pause after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Clock::time_point idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Clock::time_point idleEnd = Clock::now();
    std::vector<Run> runs;
    for (size_t a = 0; a < actions.size(); ++a)
        for (int n = 0; n < runsPerAction; ++n) {
            Run r{a, Clock::now(), {}};
            actions[a].run();
            r.end = Clock::now();
            runs.push_back(r);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (actions[a].afterwards)
                actions[a].afterwards();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    playing = false;
    audio.join();
    preview.reset();

    const double periodMs = 1e3 * blockFrames / kRate;
    Phase idle;
    for (const Block& b : blocks)
        if (b.start >= idleStart && vst_bench::endOf(b) <= idleEnd)
            idle.add(b, periodMs);
    std::printf("block %d (period %.2f ms), audio thread %s: %zu blocks\n", blockFrames, periodMs,
                realTime ? "at SCHED_FIFO" : "at normal priority (SCHED_FIFO refused)", blocks.size());
    printTable(actions, runs, blocks, idle, periodMs);
    dispatch(effMainsChanged, 0);
    dispatch(effClose);
    TesselPluginEditor::maker = nullptr;
    return 0;
}
