// Temporary data folders left by a simulation killed outright (SIGKILL: no handler runs) are
// swept at the next run's start, and nothing else is: not a live run's folder, not a link or a
// file named like one, not a look-alike name, not another user's folder.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/SimulateTempFolders.h"
#include "app/SimulationRun.h"
#include "platform/core/Log.h"
#include "tests/support/SignalledChild.h"
#include "tests/simulate/TempRoot.h"
#include "tests/support/TestPaths.h"

namespace easel::test {
namespace {

namespace fs = std::filesystem;

// A process that has ended and been waited for: its pid names no process now.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A process that runs until the test lets it go (it waits on a pipe; no sleeping).
struct LiveChild {
    pid_t pid = -1;
    int release = -1;
    LiveChild() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[1]);
            char c;
            while (::read(fds[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(fds[0]);
        release = fds[1];
    }
    ~LiveChild() {
        if (release >= 0) ::close(release);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
    }
};

void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(SimulateLeftovers, OnlyFoldersOfGoneRunsNamedExactlyAsTheRunsNameThemAreRemoved) {
    Log::SetEchoToStderr(false);
    TempRoot root, elsewhere;
    const fs::path r(root.path), outside(elsewhere.path);
    Touch(outside / "keep.txt");
    fs::create_directory(outside / "dir");
    Touch(outside / "dir" / "keep.txt");
    LiveChild live;
    ASSERT_GT(live.pid, 0);
    const std::string dead = std::to_string(DeadPid());

    // A leftover as a killed run leaves it, with a link inside to something outside.
    const fs::path leftover = r / ("easel-simulate-" + dead + "-a1B2c3");
    fs::create_directories(leftover / "logs");
    Touch(leftover / "logs" / "easel.log");
    fs::create_symlink(outside / "keep.txt", leftover / "link-to-outside");
    fs::create_directory_symlink(outside / "dir", leftover / "dir-link-to-outside");

    struct Kept {
        const char* why;
        fs::path path;
    };
    std::vector<Kept> kept = {
        {"a live run's folder", r / ("easel-simulate-" + std::to_string(live.pid) + "-a1B2c3")},
        {"this process's own folder", r / ("easel-simulate-" + std::to_string(::getpid()) + "-Zz09Yy")},
        {"no suffix", r / ("easel-simulate-" + dead)},
        {"no pid (an older run's name)", r / "easel-simulate-a1B2c3"},
        {"a suffix of seven", r / ("easel-simulate-" + dead + "-a1B2c3d")},
        {"a suffix of five", r / ("easel-simulate-" + dead + "-a1B2c")},
        {"an extension", r / ("easel-simulate-" + dead + "-a1B2c3.old")},
        {"a suffix with other signs", r / ("easel-simulate-" + dead + "-a1_2.3")},
        {"a prefix before the name", r / ("my-easel-simulate-" + dead + "-a1B2c3")},
        {"a pid with a leading zero", r / ("easel-simulate-0" + dead + "-a1B2c3")},
        {"a pid that is not a number", r / "easel-simulate-12x4-a1B2c3"},
    };
    for (const Kept& k : kept) {
        fs::create_directory(k.path);
        Touch(k.path / "inside.txt");
    }
    // Named exactly like a leftover, but not a folder of its own.
    const fs::path linkToDir = r / ("easel-simulate-" + dead + "-link01");
    fs::create_directory_symlink(outside / "dir", linkToDir);
    const fs::path file = r / ("easel-simulate-" + dead + "-file01");
    Touch(file);
    // Another user's leftover (only root can make one).
    fs::path foreign;
    if (::geteuid() == 0) {
        foreign = r / ("easel-simulate-" + dead + "-other1");
        fs::create_directory(foreign);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }

    LogCapture log;
    EXPECT_EQ(SweepSimulateLeftovers(root.path), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(leftover))) << "the gone run's folder is removed";
    EXPECT_TRUE(log.ContainsSubstring(leftover.string())) << "and named in the log";
    for (const Kept& k : kept) EXPECT_TRUE(fs::exists(k.path / "inside.txt")) << k.why << ": kept";
    EXPECT_TRUE(fs::is_symlink(linkToDir)) << "a link is kept";
    EXPECT_TRUE(fs::is_regular_file(file)) << "a file is kept";
    if (!foreign.empty()) {
        EXPECT_TRUE(fs::is_directory(foreign)) << "another user's folder is kept";
    }
    EXPECT_TRUE(fs::exists(outside / "keep.txt")) << "nothing a link points at is touched";
    EXPECT_TRUE(fs::exists(outside / "dir" / "keep.txt"));

    EXPECT_EQ(SweepSimulateLeftovers(root.path), 0) << "a second sweep finds nothing more";
    EXPECT_EQ(SweepSimulateLeftovers((r / "no-such-folder").string()), 0);
}

// The executable killed outright mid-run leaves its seed's folder; the next run, in the same
// temporary root, removes it (and its own at its end).
TEST(SimulateLeftovers, ARunKilledOutrightLeavesItsFolderAndTheNextRunSweepsIt) {
    const std::string easel = BinaryPath("easel");
    if (::access(easel.c_str(), X_OK) != 0) GTEST_SKIP() << "the executable is not built";
    Log::SetEchoToStderr(false);
    TempRoot root, out;
    const SignalledChild killed = RunUntilThenSignal(
        easel, {"simulate", "--level", "1", "--seed", "1", "--verbose", "--out", out.path}, "bot: [", SIGKILL,
        {{"TMPDIR", root.path}});
    ASSERT_TRUE(killed.markerSeen);
    ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL);
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(root.path)) left.push_back(e.path());
    ASSERT_EQ(left.size(), 1u) << "SIGKILL leaves the seed's folder behind";

    SimulationPlan plan;
    plan.firstLevel = plan.lastLevel = 1;
    plan.tempRoot = root.path;
    plan.stop = [] { return true; };
    std::vector<LevelRun> runs;
    std::string error;
    EXPECT_FALSE(RunSimulation(plan, {}, runs, error));
    EXPECT_EQ(error, kSimulationStopped);
    EXPECT_TRUE(root.Empty()) << "the killed run's folder is swept, the new run's own removed";
}

}  // namespace
}  // namespace easel::test
