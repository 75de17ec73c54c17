/*
 * Tests for sendReport, which zips a report folder's files and posts the zip to a
 * LoopbackHttpServer, with checks on the posted zip, its name, its members and their order, and
 * what is left on disk. The fixture fixes the clock and the host identity in SetUp, so the zip
 * name and comment header are predictable. postedZip pulls the single POST's FILE1 part into a
 * scratch file that the zip helpers can read. Other tests cover the comment header's time zone,
 * how ReportChoices become request flags, and how writeModuleMarkup writes through a FIFO while
 * the song lock is tested from another thread.
 */
#include "model/song/module.h"
#include "platform/status_text.h"
#include "platform/system/process_files.h"
#include "report_test_support.h"
#include "services/report_choices.h"
#include "services/report_sender.h"
#include "support/lock_held_elsewhere.h"
#include "support/short_edit_lock_wait.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Ending = LoopbackHttpServer::Ending;
using namespace services;

// Every zip name below ends in "20000229-130405" because of this fixed time, and the time zone
// test's expected clock times are this instant shifted by each zone.
constexpr time_t kLeapDay = 951782400 + 13 * 3600 + 4 * 60 + 5;   // 2000-02-29 13:04:05 UTC

class ReportSenderTest : public ReportFolderTest {
protected:
    // Clearing the status text keeps a message left by an earlier test from passing the statusText
    // checks. The fixed identity fills the Host and Plug-in lines of the comment header.
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        platform::clearStatusText();
        delivery.identity = {"Vendor", "Product", 2400, "1.1.0"};
        delivery.now = kLeapDay;
    }

    ReportRequest feedback(unsigned flags) const
    {
        ReportRequest request;
        request.comment = "It hums.";
        request.flags = flags;
        return request;
    }
    // The posted zip, written where the test can read it.
    std::string postedZip(const LoopbackHttpServer& server, std::string* fileName = nullptr) const
    {
        // Gives an empty string unless exactly one request arrived, so a repeated post or a
        // missing one fails the zip checks that follow.
        const auto requests = server.requests();
        if (requests.size() != 1)
            return {};
        EXPECT_EQ(requests[0].method, "POST");
        // The form must carry exactly one FILE1 part, and that part's content is the zip.
        const FormPart part = formPart(requests[0], "FILE1");
        EXPECT_EQ(part.partCount, 1);
        if (fileName)
            *fileName = part.fileName;
        return scratch_.write("posted.zip", part.content);
    }

    ReportDelivery delivery;
    ScratchFolder scratch_;
};

} // namespace

TEST_F(ReportSenderTest, FeedbackWithNoBoxCheckedPostsTheCommentAlone)
{
    // A long reply is cut, not fatal.
    LoopbackHttpServer server({200, "OK", "", std::string(100000, 'x'), Ending::Whole});
    delivery.address = server.address("/report");
    const ReportResult result = sendReport(feedback(kReportComment), delivery);

    EXPECT_TRUE(result.sent);
    // The server's 100000-byte reply is kept only up to 4096 bytes, and the send still counts as
    // done.
    EXPECT_EQ(result.transfer.reply.size(), 4096u);
    std::string fileName;
    const std::string zip = postedZip(server, &fileName);
    // A plain feedback subject gives the "QBc" prefix, followed by the delivery time in UTC.
    EXPECT_EQ(fileName, "QBc_20000229-130405");
    EXPECT_EQ(server.requests()[0].target, "/report");
    EXPECT_EQ(zipEntryNames(zip), std::vector<std::string>{"Quorbel.cmt"});
    const std::string comment = zipEntryText(zip, "Quorbel.cmt");
    // Twenty-seven characters cover the whole Subject line plus the "T" that opens the Time line,
    // whose clock value depends on the zone.
    EXPECT_EQ(comment.substr(0, 27), "Subject: Quorbel Feedback\nT");
    EXPECT_NE(comment.find("\nHost: Vendor Product (Version: 2400)\nPlug-in: Quorbel v1.1.0 Std\n"
                           "Email: (not provided)\n---\nIt hums."),
              std::string::npos)
        << comment;
    EXPECT_EQ(platform::statusText(), kReportSentStatus);
    EXPECT_TRUE(folderEntries().empty());   // the comment file and the zip are gone
}

TEST_F(ReportSenderTest, MembersGoInInTheTablesOrderAndAreDeleted)
{
    put("Quorbel.err", "report");
    put("Quorbel.dmp", "dump");
    put("Quorbel.xml", "<module/>");
    // The log named after this process's pid is the one taken, and it is zipped as Quorbel.log.
    put(platform::processFileName(getpid(), ".log"), "log");   // this process's own log
    const std::string capture = scratch_.write("capture.gif", "GIF89a");
    // 0x3F sets the six lowest flag bits, and six members are expected, in the order listed below.
    ReportRequest request = feedback(0x3F);
    // The error report subject changes the name prefix to "QBe".
    request.subject = kErrorReportSubject;
    request.email = "(optional)";
    request.capturePath = capture;
    // A 204 with an empty body is still a success.
    LoopbackHttpServer server({204, "No Content", "", "", Ending::Whole});
    delivery.address = server.address("/report");

    const ReportResult result = sendReport(request, delivery);
    EXPECT_TRUE(result.sent);   // any 2xx
    std::string fileName;
    const std::string zip = postedZip(server, &fileName);
    EXPECT_EQ(fileName, "QBe_20000229-130405");
    const std::vector<std::string> order{"Quorbel.cmt", "Quorbel.dmp", "Quorbel.err",
                                         "Quorbel.gif", "Quorbel.log", "Module.xml"};
    EXPECT_EQ(zipEntryNames(zip), order);
    EXPECT_EQ(zipEntryText(zip, "Module.xml"), "<module/>");
    EXPECT_EQ(zipEntryText(zip, "Quorbel.gif"), "GIF89a");
    EXPECT_NE(zipEntryText(zip, "Quorbel.cmt").find("Email: (optional)\n"), std::string::npos);
    EXPECT_TRUE(folderEntries().empty());
    // The capture given by path is deleted after sending, just like the folder's own files.
    EXPECT_FALSE(platform::fileExists(capture));
}

TEST_F(ReportSenderTest, AZipThatWasNotSentStaysAndNothingIsShown)
{
    LoopbackHttpServer failing({500, "Internal Server Error", "", "", Ending::Whole});
    LoopbackHttpServer moved({301, "Moved", "Location: /other\r\n", "", Ending::Whole});
    LoopbackHttpServer slow({200, "OK", "", "", Ending::Stall});
    std::string refused;
    {
        // This server is destroyed when the block ends, so its address refuses connections after
        // that.
        LoopbackHttpServer gone({200, "OK", "", "", Ending::Whole});
        refused = gone.address("/report");
    }
    struct Case {
        const char* what;
        std::string address;
        uint64_t maxZipBytes;
        bool requested;
    };
    // Each case leaves the zip on disk and unsent. The last three must fail before any connection
    // is made: the limit is 64 bytes, the address is empty, or the scheme is changed to ftp.
    const Case cases[] = {
        {"500", failing.address("/report"), kMaxReportZipBytes, true},
        {"redirect", moved.address("/report"), kMaxReportZipBytes, true},
        {"stalled", slow.address("/report"), kMaxReportZipBytes, true},
        {"refused", refused, kMaxReportZipBytes, true},
        {"too big", failing.address("/report"), 64, false},
        {"no address", "", kMaxReportZipBytes, false},
        {"ftp", "ftp" + failing.address("/report").substr(4), kMaxReportZipBytes, false},
    };
    for (const Case& c : cases) {
        delivery.address = c.address;
        delivery.maxZipBytes = c.maxZipBytes;
        // A one-second limit keeps the stalled server from holding up the loop.
        delivery.limits.totalSeconds = 1;
        const int before = failing.connections();
        const ReportResult result = sendReport(feedback(kReportComment), delivery);
        EXPECT_TRUE(result.zipped) << c.what;
        EXPECT_FALSE(result.sent) << c.what;
        EXPECT_EQ(result.transfer.requested, c.requested) << c.what;
        EXPECT_TRUE(platform::fileExists(result.zipPath)) << c.what;
        EXPECT_EQ(zipEntryNames(result.zipPath), std::vector<std::string>{"Quorbel.cmt"}) << c.what;
        if (!c.requested) {
            // A case that makes no request must not reach the failing server, so its connection
            // count stays unchanged.
            EXPECT_EQ(failing.connections(), before) << c.what;
        }
    }
    // The redirect is not followed: the moved server gets only the single request.
    EXPECT_EQ(moved.requests().size(), 1u);
    // No failed case leaves a status message.
    EXPECT_EQ(platform::statusText(), "");
    EXPECT_TRUE(services::reportAddress().empty());   // the default build sends nowhere
}

TEST_F(ReportSenderTest, TheZipIsAlwaysANewPrivateFile)
{
    put("QBc_20000229-130405", "someone else's");
    put("QBc_20000229-130405-2", "and another");
    const ReportResult result = sendReport(feedback(kReportComment), delivery);
    // The names already taken get "-2" and then "-3", so the zip never overwrites an existing
    // file.
    EXPECT_EQ(result.zipPath, file("QBc_20000229-130405-3"));
    EXPECT_EQ(fileMode(result.zipPath), 0600u);
    EXPECT_EQ(readWholeFile(file("QBc_20000229-130405")), "someone else's");
    EXPECT_EQ(zipEntryNames(result.zipPath), std::vector<std::string>{"Quorbel.cmt"});
}

TEST_F(ReportSenderTest, LinksPlantedAtTheFilesNamesAreNeverFollowed)
{
    const std::string elsewhere = scratch_.write("elsewhere", "untouched");
    ASSERT_EQ(symlink(elsewhere.c_str(), file("Quorbel.err").c_str()), 0);
    // The error report flag is set, yet a symlink planted at Quorbel.err is left out of the zip
    // and its target is not read or changed.
    ReportResult result = sendReport(feedback(kReportComment | kReportExceptionReport), delivery);
    EXPECT_EQ(zipEntryNames(result.zipPath), std::vector<std::string>{"Quorbel.cmt"});
    EXPECT_EQ(readWholeFile(elsewhere), "untouched");

    // A symlink at the comment file's own name makes sendReport produce no zip at all, and the
    // target still keeps its contents.
    ASSERT_EQ(symlink(elsewhere.c_str(), file("Quorbel.cmt").c_str()), 0);
    result = sendReport(feedback(kReportComment), delivery);
    EXPECT_TRUE(result.zipPath.empty());
    EXPECT_EQ(readWholeFile(elsewhere), "untouched");
}

TEST_F(ReportSenderTest, CommentHeaderGivesTheZoneOffsetInSignedHours)
{
    struct Case {
        const char* zone;
        const char* time;
    };
    // POSIX TZ signs are the reverse of UTC offsets: "JST-9" means UTC+9, so 13:04 becomes 22:04,
    // and the header prints -9. "EST5" gives 08:04 and prints 5.
    const Case cases[] = {
        {"JST-9", "Time: Tue Feb 29 22:04:05 2000 (-9, JST)\n"},
        {"EST5", "Time: Tue Feb 29 08:04:05 2000 (5, EST)\n"},
        {"UTC0", "Time: Tue Feb 29 13:04:05 2000 (0, UTC)\n"},
    };
    // The caller's TZ is saved and restored so later tests keep the zone they started with.
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        const std::string text = commentFileText("S", "C", "me@example.org", delivery.identity, kLeapDay);
        EXPECT_EQ(text, std::string("Subject: S\n") + c.time +
                            "Host: Vendor Product (Version: 2400)\nPlug-in: Quorbel v1.1.0 Std\n"
                            "Email: me@example.org\n---\nC");
    }
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    // tzset reloads the zone after TZ is restored or removed.
    tzset();
}

TEST_F(ReportSenderTest, FeedbackChoicesChooseTheMembers)
{
    TesselModule song;
    std::snprintf(song.text, sizeof song.text, "%s", "Song of the test");
    // The expected markup comes straight from writeXml, so the report copy must match it byte for
    // byte.
    const std::string expected = writtenText([&](FILE* f) { song.writeXml(f, std::string(), false); });

    ReportChoices choices;
    choices.comment = "With everything";
    choices.technicalData = true;
    choices.moduleData = true;
    choices.interactionLog = true;
    put(platform::processFileName(getpid(), ".log"), "the session's log");
    ReportRequest request = feedbackRequest(choices, &song);
    // Each of the chosen options adds one flag to the comment flag.
    EXPECT_EQ(request.flags, unsigned(kReportComment | kReportMiniDump | kReportModuleData | kReportUsageLog));
    EXPECT_EQ(readWholeFile(file("Quorbel.xml")), expected);
    EXPECT_EQ(readWholeFile(file("Quorbel.dmp")).substr(0, 8), "QBDUMP01");
    EXPECT_EQ(fileMode(file("Quorbel.xml")), 0600u);

    const ReportResult result = sendReport(request, delivery);
    const std::vector<std::string> order{"Quorbel.cmt", "Quorbel.dmp", "Quorbel.log", "Module.xml"};
    EXPECT_EQ(zipEntryNames(result.zipPath), order);
    EXPECT_EQ(zipEntryText(result.zipPath, "Module.xml"), expected);

    // A song lock that cannot be had leaves the module out.
    ShortEditLockWait shortWait;
    // While the lock is held elsewhere, feedbackRequest cannot take it, so the module flag is
    // dropped. With the other choices cleared, only the comment flag remains.
    LockHeldElsewhere holder(song.songLock());
    choices.technicalData = false;
    choices.interactionLog = false;
    request = feedbackRequest(choices, &song);
    EXPECT_EQ(request.flags, unsigned(kReportComment));
}

TEST_F(ReportSenderTest, TheModuleMarkupIsWrittenWholeWithTheSongLockFree)
{
    // Settings, a sample, an instrument's key map and two full patterns:
    // more markup than a pipe holds.
    TesselModule song;
    std::snprintf(song.text, sizeof song.text, "%s", "Song of the report");
    song.tempo = 133.0;
    song.samples[2].setName("Kick");
    song.samples[2].defaultVolume = 40;
    song.instruments[4].setName("Drums");
    for (int key = 0; key < kKeys; ++key)
        song.instruments[4].keymap.getRow(key).instrument = 3;
    song.orderList.entries[0].pattern = 5;
    song.orderList.updateLength();
    for (int p : {5, 6}) {
        TesselPattern& pattern = song.patterns[static_cast<size_t>(p)];
        pattern.setLength(kMaxRows);
        for (int c = 0; c < kChannels; ++c)
            for (int r = 0; r < kMaxRows; ++r) {
                TesselRow& row = pattern.tracks.getTrack(c).getRow(r);
                row.pitch = static_cast<int16_t>(24 + (c + r) % 72);
                row.instrument = 5;
                row.volume = static_cast<int16_t>(r % 65);
            }
    }
    const std::string expected = writtenText([&](FILE* f) { song.writeXml(f, std::string(), false); });
    // More than a MiB ensures the writer blocks on the full pipe partway through the file.
    ASSERT_GT(expected.size(), 1024u * 1024u);

    // The report's file is a pipe this test reads: its writer fills it and
    // waits for it to drain, half way through the file, while the test
    // tries the song lock from here.
    const std::string path = file("Quorbel.xml");
    // A FIFO at the report's path lets the reader control when the writer may go on.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string read;
    bool lockFree = false;
    std::thread reader([&] {
        FILE* in = std::fopen(path.c_str(), "rb");
        if (!in)
            return;
        char chunk[4096];
        size_t n = std::fread(chunk, 1, sizeof chunk, in);
        read.append(chunk, n);
        // This pause gives the writer time to fill the pipe again and block partway through the
        // file.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A try with no wait succeeds only if the writer does not hold the song lock while it
        // writes.
        lockFree = song.songLock().lock(0);
        if (lockFree)
            song.songLock().unlock();
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
            read.append(chunk, n);
        std::fclose(in);
    });
    const bool written = writeModuleMarkup(song, path);
    if (!written)
        ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));   // lets the reader end
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_TRUE(lockFree) << "the song lock is let go before the file is written";
    // Comparing with == keeps a mismatch from printing both megabyte strings. The message gives
    // only the sizes.
    EXPECT_TRUE(read == expected) << "the file holds the whole song: " << read.size() << " of "
                                  << expected.size() << " bytes";
}
