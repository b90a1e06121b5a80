// Opening a file for writing, emptied or appended to: what each mode leaves of a file that is
// there, and that both refuse what is not a regular file (a link, a pipe, a folder) without
// blocking and pass the same fault point.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "TestFiles.h"
#include "platform/data/FileOps.h"
#include "tests/support/FileFaults.h"

namespace easel {
namespace {

using fileops::WriteMode;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

const char* ModeName(WriteMode m) { return m == WriteMode::Append ? "append" : "truncate"; }

TEST(FileOps, EachWriteModeTreatsAnExistingFileItsWay) {
    const struct {
        WriteMode mode;
        const char* after;  // the file after writing "new" over "old"
    } cases[] = {{WriteMode::Truncate, "new"}, {WriteMode::Append, "oldnew"}};
    for (const auto& c : cases) {
        TempFolder dir;
        const std::string path = dir / "file";
        WriteText(path, "old");
        int fd = -1;
        ASSERT_EQ(fileops::OpenWrite(path, fd, c.mode), 0) << ModeName(c.mode);
        ASSERT_EQ(fileops::WriteAll(fd, "new", path), 0) << ModeName(c.mode);
        char head[3] = {};
        const bool readable = ::pread(fd, head, sizeof head, 0) == 3;
        EXPECT_EQ(fileops::Close(fd, path), 0);
        EXPECT_EQ(ReadText(path), c.after) << ModeName(c.mode);
        // An appender looks at what it appends to; a truncating writer has no need to.
        EXPECT_EQ(readable, c.mode == WriteMode::Append) << ModeName(c.mode);
    }
    TempFolder dir;
    int fd = -1;
    ASSERT_EQ(fileops::OpenWrite(dir / "fresh", fd, WriteMode::Append), 0) << "a missing file is created";
    fileops::Close(fd, dir / "fresh");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777 & ~0644, 0u);
}

TEST(FileOps, BothWriteModesRefuseWhatIsNotARegularFile) {
    const struct {
        const char* what;
        int (*make)(const std::string& at, const std::string& folder);
        int error;  // 0: ENODEV or ENXIO, as a pipe without a reader answers the mode
    } kinds[] = {
        {"link", [](const std::string& at, const std::string& folder) {
             WriteText(folder + "/target", "kept");
             return ::symlink((folder + "/target").c_str(), at.c_str());
         }, ELOOP},
        {"named pipe", [](const std::string& at, const std::string&) { return ::mkfifo(at.c_str(), 0600); }, 0},
        {"folder", [](const std::string& at, const std::string&) { return ::mkdir(at.c_str(), 0700); }, EISDIR},
    };
    for (WriteMode mode : {WriteMode::Truncate, WriteMode::Append})
        for (const auto& k : kinds) {
            TempFolder dir;
            const std::string path = dir / "file";
            ASSERT_EQ(k.make(path, dir.path()), 0) << k.what;
            int fd = 7;
            const int e = fileops::OpenWrite(path, fd, mode);
            if (k.error) EXPECT_EQ(e, k.error) << ModeName(mode) << ", " << k.what;
            else EXPECT_TRUE(e == ENODEV || e == ENXIO) << ModeName(mode) << ", " << k.what << ": " << e;
            EXPECT_EQ(fd, -1) << ModeName(mode) << ", " << k.what;
            if (k.error == ELOOP) {
                EXPECT_EQ(ReadText(dir / "target"), "kept") << ModeName(mode);
            }
        }
}

TEST(FileOps, BothWriteModesPassTheOpenForWritingFaultPoint) {
    for (WriteMode mode : {WriteMode::Truncate, WriteMode::Append}) {
        TempFolder dir;
        test::ScopedFileFaults faults(test::FailAt(fileops::Point::OpenWrite, "file", ENOSPC));
        int fd = 7;
        EXPECT_EQ(fileops::OpenWrite(dir / "file", fd, mode), ENOSPC) << ModeName(mode);
        EXPECT_EQ(fd, -1);
        EXPECT_FALSE(::access((dir / "file").c_str(), F_OK) == 0) << "nothing is made when the open fails";
    }
}

}  // namespace
}  // namespace easel
