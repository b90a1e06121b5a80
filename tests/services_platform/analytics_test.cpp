/*
 * Checks how the analytics client turns events into JSON lines, holds them in a buffer and appends
 * them to a file on Flush, and how the progression client writes each report straight away. The
 * file is read back as text, so the exact bytes count. Failures are provoked by putting a folder
 * or a pipe at the file's name, and LogCapture counts the warnings they cause. A failed flush must
 * lose nothing, and the same events must reach the file once the way is free.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/data/AtomicFile.h"
#include "platform/clients/LocalAnalyticsClient.h"
#include "platform/clients/LocalProgressionClient.h"
#include "platform/core/Log.h"
#include "TestFiles.h"

namespace easel {
namespace {

using testing::Lines;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

class Analytics : public ::testing::Test {
protected:
    // The echo is a setting of the whole process, so TearDown has to switch it on again for the
    // tests that follow.
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }
    // Must stay declared before the path, which is built from it when the fixture is constructed.
    TempFolder dir;
    std::string path = dir / "events.jsonl";
};

// The exact line for each kind of parameter value.
TEST_F(Analytics, EventLinesAreExactJson) {
    // Whole floats keep a ".0" and so differ from integers: 1.0f gives 1.0 where the int 3 gives
    // 3. Floats are written in short form, 0.2f as 0.2 and not as 0.200000003. A number passed as
    // text keeps its quotes, UTF-8 bytes pass through unescaped, and NaN becomes null because JSON
    // has no such number.
    struct Case {
        AnalyticsEvent event;
        std::string line;
    } cases[] = {
        {{"level_started", {{"level", 3}}}, R"({"event":"level_started","parameters":{"level":3}})"},
        {{"level_finish", {{"level", 4}, {"result", "win"}}},
         R"({"event":"level_finish","parameters":{"level":4,"result":"win"}})"},
        {{"video_ads_started", {{"ad_type", "rewarded"}}},
         R"({"event":"video_ads_started","parameters":{"ad_type":"rewarded"}})"},
        {{"upgraded", {{"upgraded_element", "player_Charge_Speed_Level"}, {"upgraded_level", "3"}}},
         R"({"event":"upgraded","parameters":{"upgraded_element":"player_Charge_Speed_Level","upgraded_level":"3"}})"},
        {{"floats", {{"a", 0.2f}, {"b", 1.0f}, {"c", -3.25f}, {"d", 16777216.0f}, {"e", 1e-7f}}},
         R"({"event":"floats","parameters":{"a":0.2,"b":1.0,"c":-3.25,"d":16777216.0,"e":1e-07}})"},
        {{"bools", {{"yes", true}, {"no", false}}}, R"({"event":"bools","parameters":{"yes":true,"no":false}})"},
        {{"empty", {}}, R"({"event":"empty","parameters":{}})"},
        {{"text \"quoted\"\n", {{"k\\", "caf\xc3\xa9"}}},
         "{\"event\":\"text \\\"quoted\\\"\\n\",\"parameters\":{\"k\\\\\":\"caf\xc3\xa9\"}}"},
        {{"nan", {{"x", std::numeric_limits<float>::quiet_NaN()}}}, R"({"event":"nan","parameters":{"x":null}})"},
        // Setting a key twice keeps its first place and the last value.
        {{"dup", {{"a", 1}, {"b", 2}, {"a", 3}}}, R"({"event":"dup","parameters":{"a":3,"b":2}})"},
    };
    // The line comes without a newline at its end; in the file each event's line has one.
    for (const Case& c : cases) EXPECT_EQ(LocalAnalyticsClient::ToJsonLine(c.event), c.line);
}

TEST_F(Analytics, FlushAppendsOneLinePerBufferedEvent) {
    LocalAnalyticsClient client(path);
    client.ReportEvent("level_started", {{"level", 1}});
    client.ReportEvent("area_unlock", {{"area_name", "easel_Area"}});
    EXPECT_EQ(client.buffer().size(), 2u);
    EXPECT_EQ(AtomicFile::Read(path).status, FileStatus::NotFound) << "nothing is written before a flush";
    ASSERT_TRUE(client.Flush());
    EXPECT_TRUE(client.buffer().empty());
    ASSERT_TRUE(client.Flush()) << "an empty flush writes nothing";
    client.ReportEvent("level_finish", {{"level", 1}, {"result", "lose"}});
    ASSERT_TRUE(client.Flush());
    EXPECT_EQ(ReadText(path),
              "{\"event\":\"level_started\",\"parameters\":{\"level\":1}}\n"
              "{\"event\":\"area_unlock\",\"parameters\":{\"area_name\":\"easel_Area\"}}\n"
              "{\"event\":\"level_finish\",\"parameters\":{\"level\":1,\"result\":\"lose\"}}\n");
    // The history keeps events that were flushed, whereas the buffer holds only those still to be
    // written.
    EXPECT_EQ(client.history().size(), 3u);
    EXPECT_EQ(client.history()[2], (AnalyticsEvent{"level_finish", {{"level", 1}, {"result", "lose"}}}));

    // A second run appends to the same file.
    LocalAnalyticsClient next(path);
    next.ReportEvent("level_started", {{"level", 2}});
    ASSERT_TRUE(next.Flush());
    // Three lines from the first client and one from this one.
    EXPECT_EQ(Lines(ReadText(path)).size(), 4u);
}

TEST_F(Analytics, FailedFlushKeepsTheEventsForTheNextOne) {
    // A folder at this name cannot be opened as a file, which makes every flush fail until it is
    // removed.
    const std::string blocked = dir / "analytics";
    ::mkdir(blocked.c_str(), 0700);  // a folder where the file should be
    LocalAnalyticsClient client(blocked);
    LogCapture log;
    client.ReportEvent("a", {});
    EXPECT_FALSE(client.Flush());
    client.ReportEvent("b", {});
    EXPECT_FALSE(client.Flush());
    // Both failed flushes left the buffer alone, so "a" is still ahead of "b" when the third one
    // writes them.
    EXPECT_EQ(client.buffer().size(), 2u);
    EXPECT_EQ(log.lines().size(), 1u) << "one warning while flushes keep failing";
    ::rmdir(blocked.c_str());
    EXPECT_TRUE(client.Flush());
    EXPECT_EQ(Lines(ReadText(blocked)),
              (std::vector<std::string>{R"({"event":"a","parameters":{}})", R"({"event":"b","parameters":{}})"}));
}

// A named pipe at the file's name would take the lines until its buffer filled and then stop
// the game on the next write; it is refused like any other non-file, and the events wait.
TEST_F(Analytics, APipeAtTheFilesNameIsRefusedWithoutBlocking) {
    // Nobody reads from this pipe, so a client that opened or wrote to it in the ordinary way
    // could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    LocalAnalyticsClient client(path);
    LogCapture log;
    std::string big(100000, 'x');  // more than a pipe's buffer
    for (int i = 0; i < 4; ++i) client.ReportEvent("e", {{"text", big}});
    EXPECT_FALSE(client.Flush());
    EXPECT_EQ(client.buffer().size(), 4u);
    ::unlink(path.c_str());
    // With the pipe gone, the same buffered events go to a new regular file.
    EXPECT_TRUE(client.Flush());
    EXPECT_EQ(Lines(ReadText(path)).size(), 4u);
}

TEST_F(Analytics, CutOffLastLineDoesNotSwallowTheNextEvent) {
    // The second line has no newline at its end, as after a write that was cut short. The client
    // has to add one before its own line, or the new event would be glued to the broken text. The
    // broken line itself is left as it is, which makes three lines.
    WriteText(path, "{\"event\":\"old\",\"parameters\":{}}\n{\"event\":\"cut");
    LocalAnalyticsClient client(path);
    client.ReportEvent("new", {});
    ASSERT_TRUE(client.Flush());
    const auto lines = Lines(ReadText(path));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"event\":\"cut");
    EXPECT_EQ(lines[2], R"({"event":"new","parameters":{}})");
}

TEST_F(Analytics, FullBufferDropsTheOldestEvents) {
    LocalAnalyticsClient client(path);
    // Five events go into room for three: 0 and 1 are dropped and counted, and 2, 3 and 4 are
    // written in order.
    client.SetCapacity(3);
    for (int i = 0; i < 5; ++i) client.ReportEvent("e", {{"i", i}});
    EXPECT_EQ(client.dropped(), 2u);
    ASSERT_TRUE(client.Flush());
    EXPECT_EQ(Lines(ReadText(path)),
              (std::vector<std::string>{R"({"event":"e","parameters":{"i":2}})", R"({"event":"e","parameters":{"i":3}})",
                                        R"({"event":"e","parameters":{"i":4}})"}));
}

TEST_F(Analytics, ClientWithoutAFileOnlyEmptiesItsBuffer) {
    // Without a path Flush still succeeds and empties the buffer, so callers need no special case;
    // the events stay in the history.
    LocalAnalyticsClient client;
    client.SetTreatFirstActivationAsUpdate(true);
    EXPECT_TRUE(client.treatFirstActivationAsUpdate());
    client.ReportEvent("level_started", {{"level", 1}});
    EXPECT_TRUE(client.Flush());
    EXPECT_TRUE(client.buffer().empty());
    EXPECT_EQ(client.history().size(), 1u);
    EXPECT_TRUE(testing::FolderEntries(dir.path()).empty());
}

TEST_F(Analytics, ProgressionReportsAreWrittenAtOnce) {
    const std::string p = dir / "progression.jsonl";
    LocalProgressionClient client(p);
    LogCapture log;
    // The early report is logged as a fault but not thrown away: it is the first line of the file
    // and the first of the four reports.
    client.ReportProgression(ProgressionStatus::Start, "level 0");
    EXPECT_EQ(log.lines().size(), 1u) << "a report before initialisation shows the fault";
    client.Initialize();
    EXPECT_TRUE(client.IsInitialized());
    client.ReportProgression(ProgressionStatus::Start, "level 4");
    client.ReportProgression(ProgressionStatus::Complete, "level 4");
    client.ReportProgression(ProgressionStatus::Fail, "level 5");
    // Still the one line from before, so reports made after initialisation log nothing.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(ReadText(p),
              "{\"status\":\"start\",\"progression\":\"level 0\"}\n"
              "{\"status\":\"start\",\"progression\":\"level 4\"}\n"
              "{\"status\":\"complete\",\"progression\":\"level 4\"}\n"
              "{\"status\":\"fail\",\"progression\":\"level 5\"}\n");
    ASSERT_EQ(client.reports().size(), 4u);
    EXPECT_EQ(client.reports()[2], (LocalProgressionClient::Report{ProgressionStatus::Complete, "level 4"}));
}

}  // namespace
}  // namespace easel
