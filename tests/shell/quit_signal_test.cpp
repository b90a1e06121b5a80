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
#include "tests/support/SignalledChild.h"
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
        // Signalled once the first area is bought: the save at start alone would not have it.
        const easel::test::SignalledChild run = easel::test::RunUntilThenSignal(
            easel, {"--headless", "--bot", "buy-areas", "--wallet", "2000", "--guide-seen", "--data-dir", dir}, "bot: bought", sig);
        const int status = run.status;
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
