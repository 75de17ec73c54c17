/*
 * Tests instrument files: a zip with an "Instrument.xml" document and a WAV entry for each sample
 * the keymap names, loaded into a song's sample table. Keymap values act as one-based slot numbers
 * with 0 meaning none: value 3 names slot 2. Loading places each saved sample in the first free
 * slot and renumbers keys and regions to match, or clears them when no slot is free. Later tests
 * cover importWithSamples between modules, TesselInstrumentImport retrying when the song changes,
 * and giving up when the song lock stays held.
 */
#include "model/instrument/instrument.h"
#include "model/instrument/instrument_import.h"
#include "model/song/module.h"
#include "model/zip/zip_helpers.h"

#include "model/audio_files/sample_audio_support.h"
#include "model/scratch_folder.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using SampleSlots = std::array<TesselSample, kSamples>;

std::unique_ptr<SampleSlots> makeSlots()
{
    // A fresh table whose slots are all empty, so only slots that occupy names count as taken.
    return std::make_unique<SampleSlots>();
}

// Marks slots from..to-1 as used.
void occupy(SampleSlots& slots, int from, int to)
{
    // A name alone is enough for the loader to treat a slot as taken.
    for (int i = from; i < to; ++i)
        slots[size_t(i)].setName("taken");
}

void nameKeys(TesselInstrument& instrument, int from, int to, int sample)
{
    // Sets the instrument field of keymap rows from to to-1, which these tests read as a one-based
    // sample number.
    for (int k = from; k < to; ++k)
        instrument.keymap.getRow(k).instrument = int16_t(sample);
}

std::string entryText(const std::string& zip, const char* entry, const ScratchFolder& folder)
{
    const std::string out = folder.file("entry.out");
    // Extracts the entry to a scratch file, reads it and deletes it, so repeated calls never see a
    // stale copy.
    EXPECT_TRUE(zipExtractFile(zip.c_str(), out.c_str(), entry));
    const std::string text = readWholeFile(out);
    std::remove(out.c_str());
    return text;
}

size_t countOf(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    // The search resumes one character past each match, so overlapping matches are each counted.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Writes `document` as the "Instrument.xml" of a new zip.
std::string zipDocument(const ScratchFolder& folder, const std::string& name, const std::string& document)
{
    const std::string source = folder.write("doc.xml", document);
    const std::string zip = folder.file(name);
    // Lets tests load hand-written documents, including hostile ones, without saving them through
    // an instrument first.
    EXPECT_TRUE(zipAddFile(source.c_str(), zip.c_str(), "Instrument.xml"));
    std::remove(source.c_str());
    return zip;
}

} // namespace

TEST(InstrumentFile, OneSharedSampleIsSavedOnceAndLandsInTheFirstFreeSlot)
{
    ScratchFolder folder;
    auto source = makeSlots();
    giveAudio((*source)[2]);
    (*source)[2].setName("Bass");
    TesselInstrument instrument;
    instrument.setName("Bass line");
    // Every key names value 3, which is slot 2, "Bass".
    nameKeys(instrument, 0, kKeys, 3);

    ASSERT_TRUE(instrument.saveFile(folder.file("bass"), *source, 0));
    const std::string zip = folder.file("bass.zip");
    const std::string document = entryText(zip, "instrument.xml", folder);
    // Although 120 keys name it, the sample is written once and renumbered to index 0 in the file.
    EXPECT_EQ(countOf(document, "<sample "), 1u);
    EXPECT_NE(document.find("index=\"0\""), std::string::npos);
    ZipEntryList entries;
    ASSERT_TRUE(zipListEntries(zip.c_str(), entries));
    EXPECT_GE(entries.indexOf("Sample 000.wav"), 0);
    // Two entries: the document and the single sample's WAV.
    EXPECT_EQ(entries.count(), 2);
    // The slot itself keeps its numbers.
    EXPECT_EQ(instrument.keymap.keyRow(50).instrument, 3);

    auto song = makeSlots();
    // Slots 0 to 4 are taken, so the sample must land in slot 5 and every key becomes 6.
    occupy(*song, 0, 5);
    TesselInstrument target;
    target.index = 4;
    ASSERT_EQ(target.loadFile(zip, *song), kFileLoaded);
    // Loading keeps the target's own index.
    EXPECT_EQ(target.index, 4);
    EXPECT_EQ(target.nameText().substr(0, 9), "Bass line");
    for (int k = 0; k < kKeys; ++k)
        ASSERT_EQ(target.keymap.keyRow(k).instrument, 6) << k;
    EXPECT_EQ((*song)[5].nameText().substr(0, 4), "Bass");
    EXPECT_EQ((*song)[5].audio.buffers[0][3], 32767.0f);
    // Slot 6 staying empty shows that only the one shared sample was copied.
    EXPECT_TRUE((*song)[6].isEmpty());
}

TEST(InstrumentFile, SampleWithoutAFreeSlotClearsItsKeys)
{
    ScratchFolder folder;
    auto source = makeSlots();
    giveAudio((*source)[0]);
    (*source)[0].setName("Low");
    giveAudio((*source)[1]);
    (*source)[1].setName("High");
    TesselInstrument instrument;
    instrument.setName("Split");
    // Keys 0 to 59 name slot 0 ("Low"), keys 60 to 119 name slot 1 ("High").
    nameKeys(instrument, 0, 60, 1);
    nameKeys(instrument, 60, kKeys, 2);
    // Row 10 gets two regions, one naming each sample, so both renumbering and removal of regions
    // can be checked.
    instrument.keymap.regionsOf(10).insert({1, 64, 2});
    instrument.keymap.regionsOf(10).insert({65, 127, 1});
    ASSERT_TRUE(instrument.saveFile(folder.file("split.zip"), *source));

    auto song = makeSlots();
    // Only the last slot, 98, stays free, so "Low" fits and "High" does not.
    occupy(*song, 0, kSamples - 1);
    TesselInstrument target;
    // The instrument follows its samples, so it still loads.
    ASSERT_EQ(target.loadFile(folder.file("split.zip"), *song), kFileLoaded);
    EXPECT_EQ(target.nameText().substr(0, 5), "Split");
    EXPECT_EQ((*song)[98].nameText().substr(0, 3), "Low");
    // "Low" in slot 98 gives value 99. Keys of "High", which found no slot, become 0.
    EXPECT_EQ(target.keymap.keyRow(0).instrument, 99);
    EXPECT_EQ(target.keymap.keyRow(59).instrument, 99);
    EXPECT_EQ(target.keymap.keyRow(60).instrument, 0);
    EXPECT_EQ(target.keymap.keyRow(119).instrument, 0);
    // The region of the missing sample goes; the other one follows its sample.
    const TesselKeyRegions& regions = target.keymap.regionsOf(10);
    // The region that named "High" (value 2) is removed, and the one that named "Low" now holds
    // 99.
    EXPECT_EQ(regions.count(), 1);
    EXPECT_EQ(regions.regions[0].from, 65);
    EXPECT_EQ(regions.regions[0].value, 99);

    // With room for both, regions are renumbered with the rows.
    auto roomy = makeSlots();
    // Slots 0 to 2 are taken, so "Low" goes to slot 3 (value 4) and "High" to slot 4 (value 5).
    occupy(*roomy, 0, 3);
    TesselInstrument again;
    ASSERT_EQ(again.loadFile(folder.file("split.zip"), *roomy), kFileLoaded);
    EXPECT_EQ(again.keymap.keyRow(0).instrument, 4);
    EXPECT_EQ(again.keymap.keyRow(119).instrument, 5);
    // The first region named "High" and the second "Low", so their values become 5 and 4.
    EXPECT_EQ(again.keymap.regionsOf(10).regions[0].value, 5);
    EXPECT_EQ(again.keymap.regionsOf(10).regions[1].value, 4);
}

TEST(InstrumentFile, SamplesBeforeAMissingInstrumentStayAndReportNoSlot)
{
    ScratchFolder folder;
    auto song = makeSlots();
    occupy(*song, 0, kSamples);
    // A document with sample elements but no instrument element.
    const std::string zip = zipDocument(folder, "samples-only.zip",
                                        "<sample index=\"0\" name=\"A\"/>\n<sample index=\"1\" name=\"B\"/>\n");
    TesselInstrument target;
    // With every slot taken, the missing free slot is reported before the missing instrument.
    EXPECT_EQ(target.loadFile(zip, *song), kFileNoFreeSlot);

    auto empty = makeSlots();
    // With room, both samples are placed in slots 0 and 1 and stay there, while the result still
    // reports that no instrument was found.
    EXPECT_EQ(target.loadFile(zip, *empty), kFileNothingFound);
    EXPECT_EQ((*empty)[0].nameText()[0], 'A');
    EXPECT_EQ((*empty)[1].nameText()[0], 'B');
}

TEST(InstrumentFile, IndexesOutsideTheTablesAreBounded)
{
    ScratchFolder folder;
    // Sample indexes below zero and far past the table, an instrument index of 700, a row value of
    // 30000 and a row index of 500.
    const std::string zip = zipDocument(folder, "hostile.zip",
                                        "<sample index=\"-5\" name=\"Neg\"/>\n"
                                        "<sample index=\"4000\" name=\"Big\"/>\n"
                                        "<sample index=\"2\" name=\"Ok\"/>\n"
                                        "<instrument index=\"700\" name=\"Hostile\">\n"
                                        " <general>\n  <keymap>\n"
                                        "   <row index=\"0\" instrument=\"3\"/>\n"
                                        "   <row index=\"1\" instrument=\"30000\"/>\n"
                                        "   <row index=\"500\" instrument=\"3\"/>\n"
                                        "  </keymap>\n </general>\n</instrument>\n");
    auto song = makeSlots();
    TesselInstrument target;
    target.index = 2;
    ASSERT_EQ(target.loadFile(zip, *song), kFileLoaded);
    // The index in the file does not replace the target's own.
    EXPECT_EQ(target.index, 2);
    // Every element is placed; only the one with a usable index is mapped.
    EXPECT_EQ((*song)[2].nameText().substr(0, 2), "Ok");
    EXPECT_EQ(target.keymap.keyRow(0).instrument, 3);
    EXPECT_EQ(target.keymap.keyRow(1).instrument, 30000);
    // The third argument asks for the second instrument element, and the document has only one.
    EXPECT_EQ(target.loadFile(zip, *song, 1), kFileNothingFound);

    // Saving numbers that name no slot clears them rather than reading past the table.
    ASSERT_TRUE(target.saveFile(folder.file("resaved.zip"), *song, 500));
    auto other = makeSlots();
    TesselInstrument back;
    ASSERT_EQ(back.loadFile(folder.file("resaved.zip"), *other), kFileLoaded);
    // Only "Ok" is named by a key, so it is saved alone, as index 0, and loads into slot 0 of an
    // empty table, giving value 1.
    EXPECT_EQ(back.keymap.keyRow(0).instrument, 1);
    EXPECT_EQ(back.keymap.keyRow(1).instrument, 0);
    // "Neg" and "Big" are in the song, but no key names them, so they are not saved and do not
    // come back.
    EXPECT_EQ(other->at(0).nameText().substr(0, 2), "Ok");
}

TEST(InstrumentFile, NotAnInstrumentFile)
{
    ScratchFolder folder;
    auto song = makeSlots();
    TesselInstrument target;
    target.setName("Keep");
    // A file starting with "RIFF" is another kind of file. The bad zip and the empty document find
    // nothing, and none of the three touches the name.
    EXPECT_EQ(target.loadFile(folder.write("a.wav", "RIFF"), *song), kFileWrongKind);
    EXPECT_EQ(target.loadZip(folder.write("b.zip", "PK not really a zip file"), *song, 0), kFileNothingFound);
    EXPECT_EQ(target.loadZip(zipDocument(folder, "empty.zip", ""), *song, 0), kFileNothingFound);
    EXPECT_EQ(target.nameText().substr(0, 4), "Keep");
    // A folder that does not exist makes the save fail.
    EXPECT_FALSE(target.saveFile(folder.file("none/x.zip"), *song));
}

TEST(InstrumentFile, ImportNamesEmptySamplesAndRenumbersRegions)
{
    auto browsed = std::make_unique<TesselModule>();
    auto song = std::make_unique<TesselModule>();
    giveAudio(browsed->samples[1]);
    browsed->samples[1].setName("Real");
    TesselInstrument& source = browsed->instruments[3];
    // Keys 0 to 59 name value 5, slot 4, which holds no audio in the browsed module.
    nameKeys(source, 0, 60, 5);        // sample 5 is empty
    nameKeys(source, 60, kKeys, 2);
    source.keymap.regionsOf(0).insert({1, 127, 2});
    // Song slots 0 and 1 are taken, so copies start at slot 2.
    occupy(song->samples, 0, 2);

    TesselInstrument& target = song->instruments[7];
    // The empty sample gets slot 2 (value 3) and a placeholder name that numbers the instrument
    // from 1 (index 7 gives 8). "Real", from browsed slot 1, gets slot 3 (value 4).
    ASSERT_EQ(target.importWithSamples(source, browsed->samples, *song), kFileLoaded);
    EXPECT_EQ(song->samples[2].nameText().substr(0, 22), "(used by Instrument 8)");
    // The placeholder name makes the slot count as taken, so later copies skip it.
    EXPECT_FALSE(song->samples[2].isEmpty());
    EXPECT_EQ(song->samples[3].nameText().substr(0, 4), "Real");
    EXPECT_EQ(target.keymap.keyRow(0).instrument, 3);
    EXPECT_EQ(target.keymap.keyRow(119).instrument, 4);
    EXPECT_EQ(target.keymap.regionsOf(0).regions[0].value, 4);

    // A later copy does not take the named slot.
    ASSERT_EQ(song->instruments[8].importWithSamples(source, browsed->samples, *song), kFileLoaded);
    EXPECT_EQ(song->samples[4].nameText().substr(0, 22), "(used by Instrument 9)");
    EXPECT_EQ(song->instruments[8].keymap.keyRow(0).instrument, 5);
    EXPECT_EQ(song->instruments[8].keymap.keyRow(119).instrument, 6);

    // No free slot: those keys and regions name nothing.
    occupy(song->samples, 0, kSamples);
    TesselInstrument& full = song->instruments[9];
    // With no free slot the import reports so, and its keys and regions are cleared rather than
    // left naming the browsed slots.
    EXPECT_EQ(full.importWithSamples(source, browsed->samples, *song), kFileNoFreeSlot);
    EXPECT_EQ(full.keymap.keyRow(0).instrument, 0);
    EXPECT_EQ(full.keymap.keyRow(119).instrument, 0);
    EXPECT_EQ(full.keymap.regionsOf(0).count(), 0);
}

// An import is made ready before the song lock is taken. A song that
// changed in between (a slot the import chose was filled meanwhile, as a
// load of the host's would) is met by making it ready again, and no sample
// of the song is written over; a song that changes before every take is
// met by making it ready under the last one. The samples' audio is shared
// with the source, not copied.
TEST(InstrumentFile, ImportMadeReadyApartMeetsASongThatChangedMeanwhile)
{
    auto browsed = std::make_unique<TesselModule>();
    auto song = std::make_unique<TesselModule>();
    giveAudio(browsed->samples[1]);
    browsed->samples[1].setName("Real");
    TesselInstrument& source = browsed->instruments[0];
    nameKeys(source, 0, kKeys, 2);
    occupy(song->samples, 0, 2);

    // Counts how often run calls the hold function, one call for each attempt to take the song
    // lock.
    int holds = 0;
    TesselInstrumentImport once;
    // The hold function stands in for the lock: it may change the song, then applies the change
    // and reports success.
    const unsigned result = once.run(source, browsed->samples, song->samples, 7, song->instruments[7], [&](auto change) {
        // On the first take slot 2, which the prepared plan chose, is filled, so run must plan
        // again and take the lock a second time.
        if (holds++ == 0)
            song->samples[2].setName("Filled meanwhile");
        change();
        return true;
    });
    EXPECT_EQ(result, kFileLoaded);
    EXPECT_EQ(holds, 2);
    EXPECT_EQ(song->samples[2].nameText().substr(0, 16), "Filled meanwhile");
    EXPECT_EQ(song->samples[3].nameText().substr(0, 4), "Real");
    EXPECT_EQ(song->samples[3].audio.buffers[0], browsed->samples[1].audio.buffers[0]);
    // "Real" moved to slot 3, so key 0 holds 4.
    EXPECT_EQ(song->instruments[7].keymap.keyRow(0).instrument, 4);

    holds = 0;
    TesselInstrumentImport always;
    const unsigned again = always.run(source, browsed->samples, song->samples, 8, song->instruments[8], [&](auto change) {
        // Each take fills the next slot (4, 5, then 6), so every plan is stale by the time the
        // lock is held.
        song->samples[size_t(4 + holds++)].setName("Filled meanwhile");
        change();
        return true;
    });
    EXPECT_EQ(again, kFileLoaded);
    EXPECT_EQ(holds, 3);
    EXPECT_EQ(song->samples[6].nameText().substr(0, 16), "Filled meanwhile");
    EXPECT_EQ(song->samples[7].nameText().substr(0, 4), "Real");
    // After the third take fills slot 6, "Real" goes to slot 7, so keys hold 8.
    EXPECT_EQ(song->instruments[8].keymap.keyRow(0).instrument, 8);
}

TEST(InstrumentFile, ImportWaitsForTheSongLockAndGivesUp)
{
    auto browsed = std::make_unique<TesselModule>();
    auto song = std::make_unique<TesselModule>();
    browsed->instruments[0].setName("Source");
    ShortEditLockWait shortWait;
    // The song lock is held elsewhere for the whole import and released only after it returns.
    auto holder = std::make_unique<LockHeldElsewhere>(song->songLock());
    const unsigned result = song->instruments[1].importWithSamples(browsed->instruments[0], browsed->samples, *song);
    holder.reset();
    EXPECT_EQ(result, kFileUnreadable);
    // Giving up leaves the target instrument untouched, so it is still empty.
    EXPECT_TRUE(song->instruments[1].isEmpty());
}
