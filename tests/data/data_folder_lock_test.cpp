// One run of the game per data folder: a second lock on the same folder is refused with its
// owner named, a lock goes away with its process however that ends, and nothing planted at
// the lock's name is followed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/data/DataFolderLock.h"

namespace easel {
namespace {

// Takes locks on a temporary folder that is made for each test and removed after it, and checks
// the status that comes back: held, busy or failed. Two lock objects in one process, or a forked
// child and its parent, play the competing runs. `owner_` and `error_` are output arguments reused
// by successive calls, so they are read right after the call they belong to.
class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` replaces the X's in place, so the template has to be a writable array and not
        // a string literal.
        char tmpl[] = "/tmp/easel-lock-XXXXXX";
        root_ = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string root_, owner_, error_;
};

TEST_F(DataFolderLockTest, ASecondLockIsRefusedUntilTheFirstIsReleased) {
    DataFolderLock first, second;
    ASSERT_EQ(first.Acquire(root_, owner_, error_), DataFolderLockStatus::Held) << error_;
    EXPECT_EQ(second.Acquire(root_, owner_, error_), DataFolderLockStatus::Busy);
    EXPECT_EQ(owner_, std::to_string(::getpid())) << "the message can name who holds it";
    EXPECT_FALSE(second.held());
    first.Release();
    EXPECT_EQ(second.Acquire(root_, owner_, error_), DataFolderLockStatus::Held) << error_;
}

TEST_F(DataFolderLockTest, AKilledHolderLeavesNoStaleLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock lock;
        std::string owner, error;
        const char held = lock.Acquire(root_, owner, error) == DataFolderLockStatus::Held ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &held, 1);
        // The child must not return from here, or it would carry on running the test program as a
        // second copy.
        for (;;) ::pause();  // killed by the parent while holding the lock
    }
    char held = 0;
    // The read blocks until the child has reported, so the parent cannot try the lock before the
    // child has it.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    DataFolderLock mine;
    EXPECT_EQ(mine.Acquire(root_, owner_, error_), DataFolderLockStatus::Busy);
    EXPECT_EQ(owner_, std::to_string(child));
    ::kill(child, SIGKILL);
    // Waiting for the child means its process has ended before the lock is tried again; `kill`
    // alone only sends the signal.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(mine.Acquire(root_, owner_, error_), DataFolderLockStatus::Held) << error_;
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(DataFolderLockTest, ALinkOrAFolderAtTheLocksNameIsRefusedNotFollowed) {
    const std::string target = root_ + "/elsewhere";
    { std::ofstream(target) << "keep"; }
    std::filesystem::create_symlink(target, DataFolderLock::LockPath(root_));
    DataFolderLock lock;
    EXPECT_EQ(lock.Acquire(root_, owner_, error_), DataFolderLockStatus::Failed);
    EXPECT_NE(error_.find("easel.lock"), std::string::npos) << error_;
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep") << "the link's target is not written";

    // `remove` deletes the link itself, not the file it points to, and frees the name for the
    // folder case.
    std::filesystem::remove(DataFolderLock::LockPath(root_));
    std::filesystem::create_directory(DataFolderLock::LockPath(root_));
    EXPECT_EQ(lock.Acquire(root_, owner_, error_), DataFolderLockStatus::Failed);
}

}  // namespace
}  // namespace easel
