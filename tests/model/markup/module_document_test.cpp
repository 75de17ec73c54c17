/*
 * Checks how a song module is written to its markup text and read back, element by element: the
 * module header with its timing attributes, channels, patterns with tracks and rows, samples, the
 * order list and the output bus. Most tests build a song with makeSong, write it with writeSong,
 * then compare the exact text or look for pieces with contains. They then feed text back through
 * readSong and check the fields. readSong is expected to answer 2 for a finished document and 0
 * when the root element is left open, keeping whatever it read up to that point. readFirst and
 * markupText drive one element's readXml or writeXml without a whole song, and short attribute
 * names are read like long ones.
 */
#include "document_test_support.h"

#include <cstring>

namespace {

// Builds the exact text a fresh song writes: the module element with its default attributes and
// one self-closing channel element for each of the kChannels channels. The name pads the number
// with %-2d plus four spaces, so i = 0 gives "Channel 1     " and i = 9 gives "Channel 10    ",
// both 14 characters.
std::string emptySongText()
{
    std::string text = "<module version=\"1.100000\" tempo=\"120.000000\" resolution=\"6\" midiIn=\"1\" "
                       "rowsPerQuarter=\"4\">\n";
    char line[96];
    for (int i = 0; i < kChannels; ++i) {
        std::snprintf(line, sizeof line, " <channel index=\"%d\" name=\"Channel %-2d    \"/>\n", i, i + 1);
        text += line;
    }
    return text + "</module>\n";
}

} // namespace

// Writing a new song must give exactly the empty text. Reading that text back into a song whose
// tempo was changed to 99 answers 2, and the tempo attribute puts 120 back, so the second write
// matches again.
TEST_F(DocumentTest, AnEmptySongIsTheModuleElementAndSixtyFourChannels)
{
    auto song = makeSong();
    EXPECT_EQ(writeSong(*song), emptySongText());

    auto again = makeSong();
    again->tempo = 99.0;
    EXPECT_EQ(readSong(*again, emptySongText()), 2);
    EXPECT_EQ(writeSong(*again), emptySongText());
}

// In Speed mode the writer puts speed= where resolution= would go, and 5.95 comes out as the whole
// number 6. Reading it back restores Speed mode with resolution 6.0.
TEST_F(DocumentTest, TimingAttributesAndTheirDefaults)
{
    auto song = makeSong();
    song->timingMode = TesselModule::Speed;
    song->resolution = 5.95;
    song->tempo = 137.25;
    const std::string text = writeSong(*song);
    EXPECT_TRUE(contains(text, "tempo=\"137.250000\" speed=\"6\" midiIn"));
    EXPECT_FALSE(contains(text, "resolution="));

    auto read = makeSong();
    ASSERT_EQ(readSong(*read, text), 2);
    EXPECT_EQ(read->timingMode, TesselModule::Speed);
    EXPECT_EQ(read->resolution, 6.0);
    EXPECT_EQ(read->tempo, 137.25);

    // Nothing given: 120, resolution mode 6, midiIn 1, rows per quarter 4.
    read->tempo = 1.0;
    read->timingMode = TesselModule::Speed;
    // The values were changed just before this read, so these checks show that missing attributes
    // are set to their defaults rather than left as they were.
    ASSERT_EQ(readSong(*read, "<module/>"), 2);
    EXPECT_EQ(read->tempo, 120.0);
    EXPECT_EQ(read->timingMode, TesselModule::Resolution);
    EXPECT_EQ(read->resolution, 6.0);
    EXPECT_EQ(read->midiIn, 1);
    EXPECT_EQ(read->rowsPerQuarter, 4);

    // A zero value keeps 6; "resolution" wins over "speed"; 0 rows per quarter is dropped.
    ASSERT_EQ(readSong(*read, "<module resolution=\"0\" speed=\"3\" rowsPerQuarter=\"0\" midiIn=\"0\"/>"), 2);
    // The mode follows the resolution attribute even though speed is also given. midiIn 0 is kept
    // as read, unlike the zero resolution and zero rows per quarter.
    EXPECT_EQ(read->timingMode, TesselModule::Resolution);
    EXPECT_EQ(read->resolution, 6.0);
    EXPECT_EQ(read->rowsPerQuarter, 4);
    EXPECT_EQ(read->midiIn, 0);
    // The root is left open, so the answer is 0, but the short attributes read so far still apply:
    // s = 3 picks Speed mode with resolution 3, R gives 12 rows per quarter and t gives a tempo of
    // 90.
    ASSERT_EQ(readSong(*read, "<module version=\"0.9\" s=\"3\" R=\"12\" t=\"90\">"), 0);
    EXPECT_EQ(read->timingMode, TesselModule::Speed);
    EXPECT_EQ(read->resolution, 3.0);
    EXPECT_EQ(read->rowsPerQuarter, 12);
    EXPECT_EQ(read->tempo, 90.0);
}

// The writer leaves a pattern out only when it matches the fixed 64 rows with steps 16 and 4 and
// has no content, not when it matches the song's own defaults. Pattern 3 is written for its label,
// pattern 4 for its 32 rows, and pattern 5 because it matches the song's 128, 32 and 8. That makes
// 3 pattern elements.
TEST_F(DocumentTest, PatternsAreLeftOutOnlyWhenEmptyWithTheFixedDefaults)
{
    auto song = makeSong();
    song->reset(120.0, 6.0, 8);   // defaults 128 rows, steps 32 and 8
    for (TesselPattern& p : song->patterns) {
        p.setLength(64);
        p.majorStep = 16;
        p.minorStep = 4;
    }
    song->patterns[3].setLabel("Abc");
    song->patterns[4].setLength(32);
    song->patterns[5].setLength(128);
    song->patterns[5].majorStep = 32;
    song->patterns[5].minorStep = 8;
    const std::string text = writeSong(*song);
    EXPECT_TRUE(contains(text, " <pattern index=\"3\" label=\"Abc\" majorStep=\"16\" minorStep=\"4\" length=\"64\">\n"
                               " </pattern>\n"));
    EXPECT_TRUE(contains(text, "<pattern index=\"4\" majorStep=\"16\" minorStep=\"4\" length=\"32\">"));
    EXPECT_TRUE(contains(text, "<pattern index=\"5\" majorStep=\"32\" minorStep=\"8\" length=\"128\">"));
    // Counts the "<pattern " openings. Restarting the search at at + 1 counts each match once.
    size_t patterns = 0;
    for (size_t at = text.find("<pattern "); at != std::string::npos; at = text.find("<pattern ", at + 1))
        ++patterns;
    EXPECT_EQ(patterns, 3u);

    // Read back during a load the defaults are 64, 16 and 4 whatever the song said.
    auto read = makeSong();
    // A reset with 2 rows per quarter would give 32-row defaults; the checks below show the load
    // replaces them with the fixed 64.
    read->reset(120.0, 6.0, 2);
    ASSERT_EQ(readSong(*read, text), 2);
    EXPECT_EQ(read->patternDefaults.length, 64);
    EXPECT_EQ(read->patterns[3].length(), 64);
    EXPECT_STREQ(read->patterns[3].label, "Abc");
    EXPECT_EQ(read->patterns[4].length(), 32);
    EXPECT_EQ(read->patterns[5].majorStep, 32);
    // Pattern 0 is absent from the text and still comes out at 64 rows, not the 32 that the reset
    // set up.
    EXPECT_EQ(read->patterns[0].length(), 64);
}

// A row, its effect and its subrows are written on one line, with each subrow nested as a row
// element inside its parent row. The command 'D' is written as its character code, 68, and a zero
// parameter is left out. Volume 0 set on row 63 is still written.
TEST_F(DocumentTest, RowsWithEffectsAndSubrowsFormOneLineEach)
{
    TesselPattern pattern;
    pattern.index = 2;
    TesselTrack& track = pattern.tracks.getTrack(1);
    TesselRow& row = track.getRow(0);
    row.pitch = 60;
    row.instrument = 1;
    row.effect.command = 'D';
    TesselSubrow later(1);
    later.pitch = 62;
    later.panning = 10;
    row.setSubrow(1, later);
    TesselRow& other = track.getRow(63);
    other.volume = 0;
    other.panning = 64;
    // The command is stored as a char holding -56. The writer prints the signed value, and reading
    // it gives back the same char.
    other.effect.command = static_cast<char>(-56);
    other.effect.parameter = 0x1FF;
    // markupText runs the lambda against a writer and returns the text it produced.
    const std::string text = markupText([&](TesselMarkupWriter& w) { pattern.writeXml(w); });
    EXPECT_EQ(text, "<pattern index=\"2\" majorStep=\"16\" minorStep=\"4\" length=\"64\">\n"
                    " <track index=\"1\">\n"
                    "  <row index=\"0\" pitch=\"60\" instrument=\"1\"><effect command=\"68\"/>"
                    "   <row index=\"1\" pitch=\"62\" panning=\"10\"></row>\n"
                    "</row>\n"
                    "  <row index=\"63\" volume=\"0\" panning=\"64\"><effect command=\"-56\" parameter=\"511\"/></row>\n"
                    " </track>\n"
                    "</pattern>\n");

    TesselPattern read;
    // readFirst parses the text and hands its first element to the lambda. The pattern is read
    // against default-constructed pattern defaults.
    ASSERT_TRUE(readFirst(
        text, [&](TesselMemoryFile& f, const TesselElement& e) { return read.readXml(f, e, TesselPatternDefaults{}); }));
    EXPECT_EQ(read.index, 2);
    const TesselRow* first = read.findRow(1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->effect.command, 'D');
    // The parameter was absent from the markup and reads as 0.
    EXPECT_EQ(first->effect.parameter, 0);
    ASSERT_NE(first->findSubrow(1), nullptr);
    EXPECT_EQ(first->findSubrow(1)->pitch, 62);
    EXPECT_EQ(first->findSubrow(1)->panning, 10);
    const TesselRow* last = read.findRow(1, 63);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->effect.command, static_cast<char>(-56));
    EXPECT_EQ(last->effect.parameter, 0x1FF);
    EXPECT_EQ(last->panning, 64);
    // Writing the pattern that was read gives identical text, so the read lost nothing the writer
    // emits.
    EXPECT_EQ(markupText([&](TesselMarkupWriter& w) { read.writeXml(w); }), text);
}

// TesselTrack(5, kMaxRows) makes track 5 with the full row count. Only rows that are inside that
// count and hold something are written: row 10 exists but is empty, and after setLength(0) row 255
// falls outside.
TEST_F(DocumentTest, TrackRowsAreWrittenOnlyInsideTheRowCount)
{
    TesselTrack track(5, kMaxRows);
    track.getRow(255).pitch = 1;
    track.getRow(10);   // exists but empty
    EXPECT_EQ(markupText([&](TesselMarkupWriter& w) { track.writeRows(w); }), "<row index=\"255\" pitch=\"1\"></row>\n");
    track.setLength(0);
    EXPECT_EQ(markupText([&](TesselMarkupWriter& w) { track.writeRows(w); }), "");

    TesselTrack blank(0, 64);
    blank.getRow(3);
    EXPECT_EQ(markupText([&](TesselMarkupWriter& w) { blank.writeRows(w); }), "");
}

// A sample writes its name padded to 25 characters, a self-closing samplefile element with the
// speed, and loop, sustain and short-named vibrato lines, even when all their values are zero.
TEST_F(DocumentTest, SamplesWriteTheirDataLoopsAndAnAlwaysPresentVibratoLine)
{
    auto song = makeSong();
    TesselSample& s = song->samples[4];
    s.setName("Snare");
    s.defaultPan = 20;
    s.speed = 22050;
    const std::string text = writeSong(*song);
    EXPECT_TRUE(contains(text,
                         " <sample index=\"4\" name=\"Snare                    \" defaultVolume=\"64\" "
                         "globalVolume=\"64\" defaultPan=\"20\">\n"
                         "<samplefile speed=\"22050\"/>"
                         "  <loop type=\"0\" begin=\"0\" end=\"0\"/>\n"
                         "  <sustain type=\"0\" begin=\"0\" end=\"0\"/>\n"
                         "  <vi s=\"0\" w=\"0\" r=\"0\" d=\"0\"/>\n"
                         " </sample>\n"))
        << text;

    // The open form of "samplefile" carries the file name as text.
    TesselSample read;
    // In C++ each "\\\\" puts two backslashes into the markup. The text also holds entity
    // references and a line break.
    const std::string open = "<sample index=\"7\" n=\"x\"><samplefile s=\"8000\" p=\"-128\">C:\\\\songs\\\\a&amp;b&lt;\n"
                             ".wav</samplefile><vibrato speed=\"1\" waveform=\"2\" rate=\"3\" depth=\"4\"/></sample>";
    ASSERT_TRUE(readFirst(open, [&](TesselMemoryFile& f, const TesselElement& e) { return read.readXml(f, nullptr, e); }));
    EXPECT_EQ(read.index, 7);
    // The doubled backslashes read as one, &amp; and &lt; decode, and the line break inside the
    // text is dropped.
    EXPECT_EQ(read.filename, "C:\\songs\\a&b<.wav");
    EXPECT_EQ(read.speed, 8000);
    EXPECT_EQ(read.pitch, 119);   // the byte 128 is past the highest note
    EXPECT_EQ(read.nameText(), std::string("x") + std::string(24, ' '));
    // The vibrato attributes are given as speed 1, waveform 2, rate 3 and depth 4. The braces list
    // depth before rate, so the value is {1, 2, 4, 3}.
    EXPECT_EQ(read.vibrato, (TesselVibrato{1, 2, 4, 3}));
}

// The channel name is escaped for <, &, " and >, and colour 0 is still written. Only the order
// entries that were set are listed, with kOrderSkip as -2 and kOrderEnd as -3.
TEST_F(DocumentTest, ChannelsOrderAndOutputs)
{
    auto song = makeSong();
    TesselChannel& c = song->channels[2];
    c.panning = 0;
    c.volume = 10;
    c.cutoff = 50;
    c.resonance = 9;
    c.mute = 1;
    c.solo = 2;
    c.setName("<Bass & \"Co\">");
    c.colour = 0;
    song->orderList.entries[0].pattern = 3;
    song->orderList.entries[1].pattern = kOrderSkip;
    song->orderList.entries[7].pattern = kOrderEnd;
    song->outputBus.setName("A very long bus name indeed");
    song->outputBus.type = 1;
    const std::string text = writeSong(*song);
    EXPECT_TRUE(contains(text, " <channel index=\"2\" panning=\"0\" volume=\"10\" cutoff=\"50\" resonance=\"9\" "
                               "mute=\"1\" solo=\"2\" name=\"&lt;Bass &amp; &quot;Co&quot;&gt;\" colour=\"0\"/>\n"));
    EXPECT_TRUE(contains(text, " <order>\n  <entry index=\"0\" pattern=\"3\"/>\n  <entry index=\"1\" pattern=\"-2\"/>\n"
                               "  <entry index=\"7\" pattern=\"-3\"/>\n </order>\n"));
    EXPECT_TRUE(contains(text, " <outputs>\n  <bus index=\"0\" name=\"A very long b\" type=\"1\"/>\n </outputs>\n"));
    // setName alone keeps up to 63 characters, as module_test shows, yet after writeSong the
    // song's own bus name reads as its first 13 characters.
    EXPECT_STREQ(song->outputBus.name, "A very long b");

    auto read = makeSong();
    ASSERT_EQ(readSong(*read, text), 2);
    EXPECT_EQ(read->channels[2].solo, 2);
    EXPECT_STREQ(read->channels[2].name, "<Bass & \"Co\">");
    EXPECT_EQ(read->channels[2].colour, 0u);
    EXPECT_EQ(read->orderList.entries[1].pattern, kOrderSkip);
    EXPECT_EQ(read->orderList.entries[7].pattern, kOrderEnd);
    // Entries 0, 1 and 7 were read, and the length comes out as 8, one past the highest index.
    EXPECT_EQ(read->orderList.length, 8);
    EXPECT_STREQ(read->outputBus.name, "A very long b");
    EXPECT_EQ(read->outputBus.type, 1);
    EXPECT_EQ(writeSong(*read), text);

    // Only bus 0 is the song's; a type above 2 becomes 2.
    ASSERT_EQ(readSong(*read, "<module><outputs><bus index=\"1\" name=\"x\" type=\"0\"/>"
                              "<b i=\"0\" n=\"Main bus of the song\" t=\"9\"/></outputs></module>"),
              2);
    EXPECT_STREQ(read->outputBus.name, "Main bus of t");
    EXPECT_EQ(read->outputBus.type, 2);
}

// Each value met before the text stops is applied even though the answer is 0: the tempo, the
// channel volume, the pattern length and the open row with its pitch.
TEST_F(DocumentTest, AnUnfinishedDocumentKeepsWhatWasReadAndAnswersZero)
{
    auto song = makeSong();
    EXPECT_EQ(readSong(*song, "<module tempo=\"100\"><channel index=\"1\" volume=\"3\"/><pattern index=\"1\" "
                              "length=\"16\"><track index=\"0\"><row index=\"2\" pitch=\"5\">"),
              0);
    EXPECT_EQ(song->tempo, 100.0);
    EXPECT_EQ(song->channels[1].volume, 3);
    ASSERT_NE(song->patterns[1].findRow(0, 2), nullptr);
    EXPECT_EQ(song->patterns[1].findRow(0, 2)->pitch, 5);
    EXPECT_EQ(song->patterns[1].length(), 16);
}
