#include "engine/engine.h"
#include "engine/engine_fixture.h"
#include "engine/song_files/module_file.h"
#include "model/audio_files/sample_audio_support.h"
#include "model/sample/sample_audio_entry.h"
#include "model/sample/unread_samples.h"
#include "model/scratch_folder.h"
#include "model/zip/zip_archive.h"
#include "model/zip/zip_helpers.h"
#include "platform/status_text.h"
#include "platform/system/memory_room.h"
#include "support/command_output.h"
#include "support/demo_song.h"
#include "support/lock_held_elsewhere.h"
#include "support/outside_tools.h"
#include "support/short_edit_lock_wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <zlib.h>

namespace {

void putLittleEndian(std::string& bytes, uint64_t value, int n)
{
    for (int i = 0; i < n; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A song file of "Module.xml" and `notes` small stored entries, as other
// writers lay it out: the end record counts 0xFFFF entries, and it is
// preceded by a zip64 end record holding the true count when `zip64End`
// (zip, Python), or it is not (minizip).
std::string zipOfManyEntries(const std::string& document, int notes, bool zip64End)
{
    std::string bytes;
    std::string directory;
    auto add = [&](const std::string& name, const std::string& content) {
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
        std::string fields;
        putLittleEndian(fields, 0, 2);              // flags
        putLittleEndian(fields, 0, 2);              // stored
        putLittleEndian(fields, 0x21u << 16, 4);    // 1980-01-01, midnight
        putLittleEndian(fields, crc, 4);
        putLittleEndian(fields, content.size(), 4);
        putLittleEndian(fields, content.size(), 4);
        putLittleEndian(fields, name.size(), 2);
        putLittleEndian(fields, 0, 2);              // extra field
        directory += std::string("PK\x01\x02\x14\x00\x14\x00", 8) + fields + std::string(10, '\0');
        putLittleEndian(directory, bytes.size(), 4);
        directory += name;
        bytes += std::string("PK\x03\x04\x14\x00", 6) + fields + name + content;
    };
    add("Module.xml", document);
    char name[32];
    for (int i = 0; i < notes; ++i) {
        std::snprintf(name, sizeof name, "notes/%05d.txt", i);
        add(name, "a note of the user's, number " + std::to_string(i) + "\n");
    }
    const uint64_t entries = static_cast<uint64_t>(notes) + 1;
    const uint64_t directoryAt = bytes.size();
    bytes += directory;
    if (zip64End) {
        const uint64_t recordAt = bytes.size();
        bytes += "PK\x06\x06";
        putLittleEndian(bytes, 44, 8);
        putLittleEndian(bytes, 45, 2);
        putLittleEndian(bytes, 45, 2);
        putLittleEndian(bytes, 0, 8);   // disks
        putLittleEndian(bytes, entries, 8);
        putLittleEndian(bytes, entries, 8);
        putLittleEndian(bytes, directory.size(), 8);
        putLittleEndian(bytes, directoryAt, 8);
        bytes += "PK\x06\x07";
        putLittleEndian(bytes, 0, 4);
        putLittleEndian(bytes, recordAt, 8);
        putLittleEndian(bytes, 1, 4);
    }
    bytes += "PK\x05\x06";
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, std::min<uint64_t>(entries, 0xFFFF), 2);
    putLittleEndian(bytes, std::min<uint64_t>(entries, 0xFFFF), 2);
    putLittleEndian(bytes, directory.size(), 4);
    putLittleEndian(bytes, directoryAt, 4);
    putLittleEndian(bytes, 0, 2);
    return bytes;
}

class ModuleFileTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine = std::make_unique<TesselEngine>();
        ASSERT_TRUE(engine->usable());
    }

    std::vector<std::string> entryNames(const std::string& zip)
    {
        ZipEntryList list;
        EXPECT_TRUE(zipListEntries(zip.c_str(), list)) << zip;
        std::vector<std::string> names;
        for (const ZipEntry& e : list.entries)
            names.emplace_back(e.name);
        return names;
    }

    std::vector<std::string> archiveNames(const std::string& zip)
    {
        const std::string archive = folder.file("archive-copy.zip");
        EXPECT_TRUE(zipExtractFile(zip.c_str(), archive.c_str(), "Archive.zip"));
        return entryNames(archive);
    }

    // The file passes the zip tool's own test.
    void expectIntact(const std::string& zip)
    {
        ASSERT_TRUE(outside_tools::have({"unzip"}));
        EXPECT_EQ(std::system(("unzip -tqq '" + zip + "' >/dev/null").c_str()), 0) << zip;
    }

    ScratchFolder folder;
};



TEST_F(ModuleFileTest, ZipIsAppendedOnlyWhenMissing)
{
    std::string path = folder.file("tune");
    ASSERT_TRUE(engine->saveModule(path));
    EXPECT_EQ(path, folder.file("tune.zip"));
    EXPECT_TRUE(fileExists(path.c_str()));

    std::string upper = folder.file("other.ZIP");
    ASSERT_TRUE(engine->saveModule(upper));
    EXPECT_EQ(upper, folder.file("other.ZIP"));
    EXPECT_EQ(entryNames(upper), std::vector<std::string>{"Module.xml"});
    expectIntact(upper);
}

TEST_F(ModuleFileTest, LaterSavesArchiveEarlierDocumentsByTheirDate)
{
    giveAudio(engine->song.samples[2]);
    std::string path = folder.file("song.zip");
    ASSERT_TRUE(engine->saveModule(path));
    EXPECT_EQ(entryNames(path), (std::vector<std::string>{"Sample 002.wav", "Module.xml"}));

    // Give the first document a known date by rebuilding the file around it.
    const std::string document = folder.file("Module.xml");
    ASSERT_TRUE(zipExtractFile(path.c_str(), document.c_str(), "Module.xml"));
    setLocalTime(document, 2024, 3, 1, 14, 5, 10);   // zip times have two-second steps
    const std::string audio = folder.file("Sample 002.wav");
    ASSERT_TRUE(zipExtractFile(path.c_str(), audio.c_str(), "Sample 002.wav"));
    std::remove(path.c_str());
    ASSERT_TRUE(zipAddFile(audio.c_str(), path.c_str(), "Sample 002.wav"));
    ASSERT_TRUE(zipAddFile(document.c_str(), path.c_str(), "Module.xml"));

    ASSERT_TRUE(engine->saveModule(path));
    EXPECT_EQ(entryNames(path), (std::vector<std::string>{"Sample 002.wav", "Module.xml", "Archive.zip"}));
    EXPECT_EQ(archiveNames(path), std::vector<std::string>{"Module_2024-03-01_14h05m10.xml"});

    ASSERT_TRUE(engine->saveModule(path));
    EXPECT_EQ(archiveNames(path).size(), 2u);
    expectIntact(path);
}

TEST_F(ModuleFileTest, ForeignEntriesAreCarriedAndLooseDocumentsArchived)
{
    std::string path = folder.file("carry.zip");
    giveAudio(engine->song.samples[0]);
    ASSERT_TRUE(engine->saveModule(path));
    const std::string notes = folder.write("notes.txt", "by hand");
    const std::string old = folder.write("old.xml", "<module/>");
    const std::string stray = folder.write("stray.wav", "not referenced");
    ASSERT_TRUE(zipAddFile(notes.c_str(), path.c_str(), "notes.txt"));
    ASSERT_TRUE(zipAddFile(old.c_str(), path.c_str(), "module_old.xml"));
    ASSERT_TRUE(zipAddFile(stray.c_str(), path.c_str(), "Sample 050.wav"));

    engine->song.samples[0].reset();
    ASSERT_TRUE(engine->saveModule(path));
    // The old document's sample 000 is gone with it; what it did not refer to stays.
    EXPECT_EQ(entryNames(path),
              (std::vector<std::string>{"Module.xml", "notes.txt", "Sample 050.wav", "Archive.zip"}));
    const auto archived = archiveNames(path);
    ASSERT_EQ(archived.size(), 2u);
    EXPECT_EQ(archived[1], "module_old.xml");
    expectIntact(path);
}

TEST_F(ModuleFileTest, FailedSaveLeavesTheOldFileByteIdentical)
{
    std::string path = folder.file("keep.zip");
    ASSERT_TRUE(engine->saveModule(path));
    // An entry whose local header is damaged cannot be carried over: not
    // even its stored bytes can be reached. (One whose data alone is damaged
    // is carried over as it is stored.)
    const std::string text = folder.write("big.txt", std::string(4000, 'q'));
    ASSERT_TRUE(zipAddFile(text.c_str(), path.c_str(), "big.txt"));
    std::string bytes = readWholeFile(path);
    const size_t data = bytes.find("PK\x03\x04", 10);
    ASSERT_NE(data, std::string::npos);
    bytes[data + 2] ^= 0x55;
    folder.write("keep.zip", bytes);

    engine->song.tempo = 99.0;
    EXPECT_FALSE(engine->saveModule(path));
    EXPECT_EQ(readWholeFile(path), bytes);
    EXPECT_EQ(folder.namesStartingWith("~qrbl"), std::vector<std::string>{});

    std::string nowhere = folder.file("missing/folder/song.zip");
    EXPECT_FALSE(engine->saveModule(nowhere));
}

// A song that needs more memory than the machine can give is refused before
// it is read: the song in place stays, and the status line says what the
// song needs and what is free. With room for it, the same file loads.
TEST_F(ModuleFileTest, ASongLargerThanTheRoomIsRefusedSayingWhatItNeeds)
{
    std::string path = folder.file("large.zip");
    engine->song.tempo = 111.0;
    giveAudio(engine->song.samples[3]);
    ASSERT_TRUE(engine->saveModule(path));
    engine->song.tempo = 60.0;
    struct RoomCap {
        RoomCap() { platform::capMemoryRoom(80000000); }
        ~RoomCap() { platform::capMemoryRoom(0); }
    };
    {
        const RoomCap smallMachine;
        EXPECT_EQ(engine->loadModule(path), kSongLoadTooLarge);
        EXPECT_EQ(platform::statusText().rfind("Loading failed: the song needs ", 0), 0u) << platform::statusText();
        EXPECT_NE(platform::statusText().find("of memory, 80 MB is free."), std::string::npos)
            << platform::statusText();
        EXPECT_DOUBLE_EQ(engine->song.tempo, 60.0);
    }
    EXPECT_EQ(engine->loadModule(path), 2);
    EXPECT_DOUBLE_EQ(engine->song.tempo, 111.0);
    EXPECT_GT(engine->song.samples[3].length, 0);
}

// A song file whose sample is longer than a slot holds (its WAV entry's
// header says so) loads without that sample's audio, read no further than
// its header, and keeps the entry as stored; the box that tells of the
// samples not read says this one is too long, and what the limit is.
TEST_F(ModuleFileTest, ASampleLongerThanASlotHoldsIsKeptUnreadAndTheBoxSaysItIsTooLong)
{
    ASSERT_TRUE(outside_tools::have({"sox", "python3"}));
    std::string saved = folder.file("saved.zip");
    giveAudio(engine->song.samples[3]);
    ASSERT_TRUE(engine->saveModule(saved));
    const std::string path = folder.file("long.zip");
    const std::string command =
        "cd '" + folder.path() + "' && sox -r 8000 -c 1 -n -b 8 long.wav trim 0 67200000s && python3 -c \""
        "import zipfile; s = zipfile.ZipFile('saved.zip'); d = zipfile.ZipFile('long.zip', 'w', zipfile.ZIP_DEFLATED)\n"
        "for n in s.namelist():\n"
        "    d.writestr(n, s.read(n)) if n != 'Sample 003.wav' else d.write('long.wav', n)\n"
        "d.close()\" >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    EXPECT_EQ(engine->loadModule(path), 2);
    const TesselSample& sample = engine->song.samples[3];
    EXPECT_EQ(sample.length, 0);
    ASSERT_NE(sample.unreadAudio, nullptr);
    EXPECT_TRUE(sample.unreadAudio->kept);
    const std::string box = unreadSamplesMessage(unreadSamples(engine->song));
    EXPECT_NE(box.find("could not be read: 04.\nThey are longer than a sample can be (the limit is 67,108,857 frames)."),
              std::string::npos) << box;
}

// However near the room comes to what a song needs, the refusal never reads
// as if the song fitted: the need it prints is always more than the room.
TEST_F(ModuleFileTest, ARefusalNeverPrintsTheNeedAsNoMoreThanTheRoom)
{
    std::string path = folder.file("near.zip");
    giveAudio(engine->song.samples[3]);
    ASSERT_TRUE(engine->saveModule(path));
    struct RoomCap {
        explicit RoomCap(uint64_t bytes) { platform::capMemoryRoom(bytes); }
        ~RoomCap() { platform::capMemoryRoom(0); }
    };
    // The least room the song loads in, found by halving.
    uint64_t refused = 1;
    uint64_t loads = uint64_t{1} << 36;
    while (loads - refused > 1) {
        const uint64_t room = refused + (loads - refused) / 2;
        const RoomCap cap(room);
        (engine->loadModule(path) == kSongLoadTooLarge ? refused : loads) = room;
    }
    for (const uint64_t under : {uint64_t{1}, uint64_t{300000}, uint64_t{499999}, uint64_t{700000}}) {
        const RoomCap cap(loads - under);
        ASSERT_EQ(engine->loadModule(path), kSongLoadTooLarge);
        const std::string text = platform::statusText();
        double need = 0, room = 0;
        char needUnit[3] = {}, roomUnit[3] = {};
        ASSERT_EQ(std::sscanf(text.c_str(), "Loading failed: the song needs %lf %2s of memory, %lf %2s is free.", &need,
                              needUnit, &room, roomUnit), 4) << text;
        const auto bytes = [](double figure, const std::string& unit) { return figure * (unit == "GB" ? 1e9 : 1e6); };
        EXPECT_GT(bytes(need, needUnit), bytes(room, roomUnit)) << text;
        EXPECT_LE(text.size(), 79u) << text;
    }
}

// The save writes a copy of the song and deflates a large document in pieces
// on several threads: the zip tool must find one intact entry holding, byte
// for byte, the document the song itself writes, and loading the file must
// give that song back.
TEST_F(ModuleFileTest, SavedDocumentIsTheSongsOwnAndLoadsBack)
{
    {
        platform::MutexLock lock(engine->song.songLock(), kEditLockWaitMs);
        demo_song::fill(engine->song);
        // Megabytes of cells, so that the document spans several pieces.
        for (int p = 7; p < 11; ++p) {
            TesselPattern& full = engine->song.patterns[static_cast<size_t>(p)];
            full.setLength(256);
            for (int c = 0; c < kChannels; ++c)
                for (int r = 0; r < 256; ++r)
                    demo_song::note(full, c, r, 24 + (p + c + r) % 72, 1 + r % 3, (r * 5 + c) % 65);
        }
    }
    auto documentOf = [](TesselModule& song) {
        char* text = nullptr;
        size_t size = 0;
        FILE* memory = open_memstream(&text, &size);
        song.writeXml(memory, "", false);
        std::fclose(memory);
        std::string document(text, size);
        std::free(text);
        return document;
    };
    const std::string expected = documentOf(engine->song);
    ASSERT_GT(expected.size(), size_t{3} << 20);

    std::string path = folder.file("full.zip");
    ASSERT_TRUE(engine->saveModule(path));
    expectIntact(path);
    ASSERT_TRUE(outside_tools::have({"unzip"}));
    const std::string extracted = folder.file("extracted.xml");
    ASSERT_EQ(std::system(("unzip -p '" + path + "' Module.xml > '" + extracted + "'").c_str()), 0);
    EXPECT_TRUE(readWholeFile(extracted) == expected) << "the saved document differs from the song's";

    TesselEngine other;
    ASSERT_TRUE(other.usable());
    ASSERT_EQ(other.loadModule(path), 2);
    EXPECT_TRUE(documentOf(other.song) == expected) << "the loaded song differs from the saved one";
}

namespace {

// The frames of each sample entry of a song file, "Sample 007.wav:1500 ...",
// as python3's zipfile and wave modules read them.
std::string savedSampleFrames(const std::string& zip)
{
    const std::string command =
        "python3 -c \"import io, sys, wave, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "print(' '.join('%s:%d' % (n, wave.open(io.BytesIO(z.read(n))).getnframes())"
        " for n in sorted(z.namelist()) if n.startswith('Sample ')))\" '" + zip + "'";
    return commandOutput(command);
}

// The same listing from the song: each sample with audio and its length.
std::string sampleFrames(const TesselModule& song)
{
    std::string text;
    for (int slot = 0; slot < kSamples; ++slot) {
        const TesselSample& sample = song.samples[static_cast<size_t>(slot)];
        if (sample.length > 0 && sample.audio.channel(0))
            text += (text.empty() ? "" : " ") + sampleEntryName(slot) + ":" + std::to_string(sample.length);
    }
    return text + "\n";
}

} // namespace

// Modules made by other people, imported and saved: the song file holds each
// sample's own frames, and loaded back (and saved and loaded again) each
// sample has the frames it was imported with.
TEST_F(ModuleFileTest, AnImportedModuleSavedLoadsBackWithEachSamplesOwnFrames)
{
    ASSERT_TRUE(outside_tools::have({"python3"}));
    const char* const modules[] = {
        "/usr/share/games/ceferino/music/menu.xm",              // ceferino-data
        "/usr/share/games/biniax2/music/biniax_common00.it",    // biniax2-data
        "/usr/share/games/njam/data/ritam.s3m",                 // njam-data
        "/usr/share/games/circuslinux/data/music/finally.mod",  // circuslinux-data
        "/usr/share/games/ironseed/sound/GAME.MOD",             // ironseed-data
    };
    for (const char* module : modules) {
        SCOPED_TRACE(module);
        ASSERT_TRUE(fileExists(module));
        ASSERT_GE(engine->loadModule(module), 1);
        const std::string imported = sampleFrames(engine->song);
        ASSERT_GT(imported.size(), 1u);
        std::string first = folder.file("first.zip");
        ASSERT_TRUE(engine->saveModule(first));
        EXPECT_EQ(savedSampleFrames(first), imported);

        ASSERT_EQ(engine->loadModule(first), 2);
        EXPECT_EQ(sampleFrames(engine->song), imported);
        std::string second = folder.file("second.zip");
        ASSERT_TRUE(engine->saveModule(second));
        EXPECT_EQ(savedSampleFrames(second), imported);
        ASSERT_EQ(engine->loadModule(second), 2);
        EXPECT_EQ(sampleFrames(engine->song), imported);
    }
}

TEST_F(ModuleFileTest, LoadResultsFollowWhatTheFileHolds)
{
    engine->song.tempo = 133.0;
    std::string path = folder.file("load.zip");
    ASSERT_TRUE(engine->saveModule(path));
    engine->song.tempo = 90.0;
    EXPECT_EQ(engine->loadModule(path), 2);
    EXPECT_DOUBLE_EQ(engine->song.tempo, 133.0);
    EXPECT_EQ(engine->song.songPath, path);

    // A preview load into another module keeps the song's own path.
    TesselModule preview;
    EXPECT_EQ(engine->loadModule(path, &preview), 2);
    EXPECT_EQ(engine->song.songPath, path);

    const std::string unknown = folder.write("notes.txt", "hello");
    engine->song.tempo = 77.0;
    EXPECT_EQ(engine->loadModule(unknown), 1);
    EXPECT_DOUBLE_EQ(engine->song.tempo, 77.0);

    const std::string text = folder.write("readme.txt", "no document");
    const std::string noDocument = folder.file("empty.zip");
    ASSERT_TRUE(zipAddFile(text.c_str(), noDocument.c_str(), "readme.txt"));
    EXPECT_EQ(engine->loadModule(noDocument), 1) << "a zip without a document is no module file";
    EXPECT_EQ(engine->loadModuleFile(noDocument), 0);
    EXPECT_DOUBLE_EQ(engine->song.tempo, 77.0);
}

TEST_F(ModuleFileTest, TruncatedDocumentGivesZeroAndKeepsTheSong)
{
    engine->song.tempo = 140.0;
    std::string path = folder.file("cut.zip");
    ASSERT_TRUE(engine->saveModule(path));
    const std::string document = folder.file("Module.xml");
    ASSERT_TRUE(zipExtractFile(path.c_str(), document.c_str(), "Module.xml"));
    const std::string whole = readWholeFile(document);
    folder.write("Module.xml", whole.substr(0, whole.size() / 2));
    const std::string cut = folder.file("half.zip");
    ASSERT_TRUE(zipAddFile(document.c_str(), cut.c_str(), "Module.xml"));

    engine->song.tempo = 60.0;
    engine->song.songPath = path;
    EXPECT_EQ(engine->loadModule(cut), 0);
    EXPECT_DOUBLE_EQ(engine->song.tempo, 60.0) << "a load is all or nothing";
    EXPECT_EQ(engine->song.songPath, path) << "the song keeps its file";
}

TEST_F(ModuleFileTest, LockHeldElsewhereGivesZeroAndNoChange)
{
    std::string path = folder.file("locked.zip");
    ASSERT_TRUE(engine->saveModule(path));
    engine->song.tempo = 55.0;
    auto other = std::make_unique<TesselModule>();   // shares the one song lock
    ShortEditLockWait shortWait;
    LockHeldElsewhere holder(other->songLock());
    EXPECT_EQ(engine->loadModule(path), 0);
    EXPECT_DOUBLE_EQ(engine->song.tempo, 55.0);
}

TEST_F(ModuleFileTest, ModuleZippedByAnotherToolLoads)
{
    ASSERT_TRUE(outside_tools::have({"zip"}));
    engine->song.tempo = 111.0;
    std::string ours = folder.file("ours.zip");
    ASSERT_TRUE(engine->saveModule(ours));
    ASSERT_TRUE(zipExtractFile(ours.c_str(), folder.file("Module.xml").c_str(), "Module.xml"));
    const std::string theirs = folder.file("theirs.zip");
    ASSERT_EQ(std::system(("cd '" + folder.path() + "' && zip -q -9 theirs.zip Module.xml").c_str()), 0);

    engine->song.tempo = 60.0;
    EXPECT_EQ(engine->loadModule(theirs), 2);
    EXPECT_DOUBLE_EQ(engine->song.tempo, 111.0);
}

// A song file holding 70,000 entries beside the song (notes a user zipped in
// beside it), counted as minizip counts them (0xFFFF and no zip64 record)
// and as other writers do (a zip64 end record): the song loads, and a save
// over the file keeps every entry and archives the old document, as does
// the next save over what it wrote, which the zip tool reads whole.
TEST_F(ModuleFileTest, SongFilesOfSeventyThousandEntriesLoadAndSaveWhole)
{
    ASSERT_TRUE(outside_tools::have({"unzip"}));
    constexpr int kNotes = 70000;
    engine->song.tempo = 111.0;
    std::string first = folder.file("first.zip");
    ASSERT_TRUE(engine->saveModule(first));
    ASSERT_TRUE(zipExtractFile(first.c_str(), folder.file("Module.xml").c_str(), "Module.xml"));
    const std::string document = readWholeFile(folder.file("Module.xml"));
    for (const bool zip64End : {false, true}) {
        SCOPED_TRACE(zip64End ? "zip64 end record" : "counted 0xFFFF");
        std::string path = folder.write(zip64End ? "zip64.zip" : "counted.zip",
                                        zipOfManyEntries(document, kNotes, zip64End));
        engine->song.tempo = 60.0;
        ASSERT_EQ(engine->loadModule(path), 2);
        EXPECT_DOUBLE_EQ(engine->song.tempo, 111.0);
        for (int save = 1; save <= 2; ++save) {
            ASSERT_TRUE(engine->saveModule(path)) << save;
            const auto names = entryNames(path);
            ASSERT_EQ(names.size(), kNotes + 2u) << save;   // "Module.xml", the notes, "Archive.zip"
            EXPECT_EQ(names[1], "notes/00000.txt");
            EXPECT_EQ(names[kNotes], "notes/69999.txt");
            EXPECT_EQ(archiveNames(path).size(), static_cast<size_t>(save));
            expectIntact(path);
        }
    }
}

// The largest song the editor can make, every cell of all 200 patterns of 64
// channels by 256 rows filled with the widest values, writes a document that
// the loader still takes (it refuses larger ones as no song).
TEST(ModuleDocumentBound, TheLargestSongsDocumentFitsTheBound)
{
    auto song = std::make_unique<TesselModule>();
    for (int p = 0; p < kPatterns; ++p) {
        TesselPattern& pattern = song->patterns[static_cast<size_t>(p)];
        pattern.setLength(kMaxRows);
        for (int c = 0; c < kChannels; ++c) {
            TesselTrack& track = pattern.tracks.getTrack(c);
            for (int r = 0; r < kMaxRows; ++r) {
                TesselRow& row = track.getRow(r);
                row.pitch = 119;
                row.instrument = 99;
                row.volume = 64;
                row.panning = 64;
                row.effect.command = 'Z';
                row.effect.parameter = 255;
            }
        }
    }
    // Only counted: the document itself would take a third of a gigabyte.
    cookie_io_functions_t counter{};
    counter.write = [](void* cookie, const char*, size_t size) -> ssize_t {
        *static_cast<uint64_t*>(cookie) += size;
        return static_cast<ssize_t>(size);
    };
    uint64_t bytes = 0;
    FILE* sink = fopencookie(&bytes, "w", counter);
    ASSERT_NE(sink, nullptr);
    song->writeXml(sink, "", false);
    std::fclose(sink);
    EXPECT_GT(bytes, uint64_t{300} << 20);
    EXPECT_LT(bytes, kZipMaxDocumentSize);
    std::printf("the largest song's document: %.1f MB\n", static_cast<double>(bytes) / 1e6);
}

} // namespace

// A damaged song handed in as bytes (as the plug-in's chunk comes) is
// refused whole, the song in place kept, and the status line says what is
// wrong: a zip cut short, a document that fails its checksum or whose
// record's name is damaged, a sample whose audio can be neither read nor
// kept as it was stored.
TEST_F(ModuleFileTest, ADamagedSongIsRefusedSayingWhatIsWrong)
{
    std::string path = folder.file("damaged.zip");
    giveAudio(engine->song.samples[3]);
    engine->song.tempo = 111.0;
    ASSERT_TRUE(engine->saveModule(path));
    engine->song.tempo = 60.0;
    const std::string song = readWholeFile(path);
    const auto header = [&song](const char* signature, size_t nameAt, const std::string& name) {
        for (size_t at = song.find(signature); at != std::string::npos; at = song.find(signature, at + 1))
            if (song.compare(at + nameAt, name.size(), name) == 0)
                return at;
        ADD_FAILURE() << name;
        return size_t{0};
    };
    const size_t sampleHeader = header("PK\x03\x04", 30, "Sample 003.wav");
    const size_t sampleRecord = header("PK\x01\x02", 46, "Sample 003.wav");
    const size_t documentRecord = header("PK\x01\x02", 46, "Module.xml");
    const struct {
        std::vector<size_t> flipped;
        size_t cut;
        const char* status;
    } damaged[] = {
        {{}, 60, "Loading failed: the file is a damaged zip; its directory cannot be read."},
        {{documentRecord + 16}, 0, "Loading failed: the song document in the file is damaged."},
        {{documentRecord + 46 + 2}, 0, "Loading failed: the song document in the file is damaged."},
        {{sampleHeader + 2, sampleRecord + 46 + 8},
         0,
         "Loading failed: sample 04's audio is damaged and cannot be kept."},
    };
    for (const auto& d : damaged) {
        std::string bytes = song.substr(0, song.size() - d.cut);
        for (const size_t at : d.flipped)
            bytes[at] = static_cast<char>(bytes[at] ^ 0x08);
        platform::setStatusText("");
        EXPECT_LT(engine->loadModuleFromMemory(bytes.data(), bytes.size()), 2) << d.status;
        EXPECT_EQ(platform::statusText(), d.status);
        EXPECT_DOUBLE_EQ(engine->song.tempo, 60.0);
    }
    EXPECT_EQ(engine->loadModuleFromMemory(song.data(), song.size()), 2);
    EXPECT_DOUBLE_EQ(engine->song.tempo, 111.0);
}
