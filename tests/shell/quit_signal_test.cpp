// Ending the game from a terminal saves as quitting does: the executable, sent SIGTERM,
// SIGINT or SIGHUP while its scripted player buys, exits normally with the purchases so far
// saved, wallet and areas together.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/data/AtomicFile.h"
#include "shell/AssetFileFormat.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace easel;

int Field(const std::string& file, const char* key) {
    std::string text;
    if (game::DecodeAssetFile(AtomicFile::Read(file).bytes, text) != game::AssetFileStatus::Ok) return -1;
    return nlohmann::json::parse(text).at(key).get<int>();
}

TEST(QuitSignal, EachQuitSignalSavesTheGameAsQuitting) {
    const std::string easel = std::string(EASEL_BINARY_DIR) + "/easel";
    if (::access(easel.c_str(), X_OK) != 0) GTEST_SKIP() << "the executable is not built";
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        char tmpl[] = "/tmp/easel-signal-XXXXXX";
        const std::string dir = ::mkdtemp(tmpl);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], 2);
            ::close(out[0]);
            ::execl(easel.c_str(), "easel", "--headless", "--bot", "buy-areas", "--wallet", "2000", "--guide-seen", "--data-dir",
                    dir.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // Signalled once the first area is bought: the save at start alone would not have it.
        std::string seen;
        char buf[4096];
        ssize_t n;
        while (seen.find("bot: bought") == std::string::npos && (n = ::read(out[0], buf, sizeof buf)) > 0)
            seen.append(buf, static_cast<std::size_t>(n));
        ::kill(child, sig);
        while (::read(out[0], buf, sizeof buf) > 0) {
        }
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << sig << ": ends normally";
        const int wallet = Field(dir + "/Player_0.pso", "playerCoin");
        int spentOrBought = 0;
        for (int i = 2; i <= 5; ++i)
            if (Field(dir + "/Level1_" + std::to_string(i) + ".pso", "AreaOpeningMoney") == 0) ++spentOrBought;
        EXPECT_GE(spentOrBought, 1) << "signal " << sig << ": the bought area is saved";
        EXPECT_LT(wallet, 2000) << "signal " << sig << ": with its payment";
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
