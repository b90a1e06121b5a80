// Where log lines go: the terminal shows lines from its echo level up while the file keeps
// every line, and a capped file moves aside when full instead of growing without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "platform/core/Log.h"

namespace easel::testing {
namespace {

struct LogFileTest : ::testing::Test {
    TempFolder tmp;
    void TearDown() override {
        Log::CloseFile();
        Log::SetEchoLevel(LogLevel::Info);
        Log::SetEchoToStderr(true);
    }
};

TEST_F(LogFileTest, TheTerminalShowsWarningsAndErrorsWhileTheFileKeepsDebugLines) {
    ASSERT_TRUE(Log::OpenFile(tmp / "easel.log"));
    Log::SetEchoToStderr(true);
    for (LogLevel echo : {LogLevel::Warning, LogLevel::Info}) {
        Log::SetEchoLevel(echo);
        ::testing::internal::CaptureStderr();
        Log::Info("Interacting");
        Log::Warning("low on coins");
        Log::Error("cannot save");
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(terminal, std::string(echo == LogLevel::Info ? "Interacting\n" : "") +
                                "warning: low on coins\nerror: cannot save\n");
    }
    Log::CloseFile();
    EXPECT_EQ(ReadText(tmp / "easel.log"),
              "Interacting\nwarning: low on coins\nerror: cannot save\n"
              "Interacting\nwarning: low on coins\nerror: cannot save\n");
}

TEST_F(LogFileTest, AFullFileMovesAsideAndTheRunGoesOnInAFreshOne) {
    Log::SetEchoToStderr(false);
    const std::string path = tmp / "easel.log", previous = tmp / "easel.previous.log";
    WriteText(previous, "the last run's lines\n");
    ASSERT_TRUE(Log::OpenFile(path, {200, previous}));
    const std::string line = "Interacting step ";  // 20 bytes with the number and line break
    for (int i = 100; i < 400; ++i) Log::Info(line + std::to_string(i));
    Log::CloseFile();
    const auto size = [](const std::string& p) { return std::filesystem::file_size(p); };
    EXPECT_LT(size(path), 200u + 20u);
    EXPECT_GE(size(previous), 200u);
    EXPECT_LT(size(previous), 200u + 20u);
    EXPECT_EQ(FolderEntries(tmp.path()), (std::vector<std::string>{"easel.log", "easel.previous.log"}));
    const std::string current = ReadText(path);
    EXPECT_EQ(current.rfind("log: the earlier lines of this run are in " + previous + "\n", 0), 0u) << current;
    EXPECT_NE(current.find("Interacting step 399\n"), std::string::npos) << "the newest line is in the fresh file";
    EXPECT_EQ(ReadText(previous).find("the last run"), std::string::npos) << "the full file replaced it";
}

// When the full file cannot be moved the log says so once and goes on in the same file,
// rather than trying again on every line.
TEST_F(LogFileTest, AFileThatCannotMoveAsideKeepsGrowingWithOneWarning) {
    Log::SetEchoToStderr(false);
    LogCapture capture;
    ASSERT_TRUE(Log::OpenFile(tmp / "easel.log", {100, tmp / "no-such-folder/easel.previous.log"}));
    for (int i = 0; i < 50; ++i) Log::Info("Interacting");
    Log::CloseFile();
    int warnings = 0;
    for (const auto& l : capture.lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_GE(std::filesystem::file_size(tmp / "easel.log"), 50u * 12u);
}

}  // namespace
}  // namespace easel::testing
