// The game as the executable starts it (GameRuntime), played by the scripted player of
// `easel --bot stock-shelves`: boot, level 1, an artist area and a second shelf group bought,
// six paintings carried from the artist's pile to two shelf groups, with the stack on the back,
// the groups' texts and the count of paintings checked at every frame by the bot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/HeadlessRunner.h"
#include "platform/clients/Services.h"
#include "platform/core/Log.h"
#include "platform/data/DataFolder.h"
#include "platform/render/SoundPlayer.h"
#include "player/Player.h"
#include "products/Artist.h"
#include "products/ArtistAreaParent.h"
#include "products/PlayerStackManager.h"
#include "products/ShelfParent.h"
#include "products/StockShelvesBot.h"
#include "shell/GameRuntime.h"
#include "tests/support/RuntimeFixture.h"

namespace easel::game::test {
namespace {

class StockShelvesPlayTest : public RuntimeFixture {
};

TEST_F(StockShelvesPlayTest, ScriptedPlayerStocksTwoShelfGroupsFromAnArtistsPile) {
    // A shop past the first-time guide, with the coins the bot starts buying with.
    startingCoins = 500;
    guideSeen = true;
    Engine& engine = StartAtLevelOne(11).engine();
    ASSERT_EQ(engine.activeScene().buildIndex(), 1);

    // Level 1 as a player finds it: artists waiting, one shelf group open.
    const std::vector<ArtistAreaParent*> areas = FindObjectsOfType<ArtistAreaParent>();
    ASSERT_GE(areas.size(), 3u);
    for (const ArtistAreaParent* a : areas) EXPECT_FALSE(a->IsUnlocked());
    const std::vector<ShelfParent*> groups = FindObjectsOfType<ShelfParent>();
    ASSERT_GE(groups.size(), 4u);
    int open = 0;
    for (const ShelfParent* g : groups) open += g->IsUnlocked() ? 1 : 0;
    EXPECT_EQ(open, 1) << "the first shelf group is open from the start";

    LogCapture log;
    auto* bot = CreateGameObject("Bot")->AddComponent<StockShelvesBot>();
    RunHeadless(engine, {std::nullopt, 240.0});
    ASSERT_TRUE(bot->done());
    ASSERT_FALSE(bot->failed()) << bot->failure();
    EXPECT_EQ(bot->shelved(), 6);
    EXPECT_EQ(bot->taken(), 6);
    EXPECT_EQ(bot->shelvedPerGroup().size(), 2u);
    for (const auto& [group, n] : bot->shelvedPerGroup()) EXPECT_EQ(n, 3) << group;
    EXPECT_GT(bot->checkedFrames(), 1000) << "the counts were checked all along the way";
    EXPECT_EQ(log.Count("bot: took a painting (carrying 3)"), 2);

    // The bought artist paints on; the player's stack is empty again.
    int painting = 0;
    for (const Artist* a : FindObjectsOfType<Artist>()) painting += a->paintingsStarted() > 0 ? 1 : 0;
    EXPECT_EQ(painting, 1);
    const PlayerStackManager* stack = Player::Instance->gameObject().GetComponent<PlayerStackManager>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->carriedCount(), 0);
    EXPECT_EQ(Player::Instance->playerInteractionState, PlayerInteractionState::NoInteraction);
    // What the player heard: a sound at every take and every drop.
    const SoundPlayer& sounds = SoundPlayer::Of(engine);
    EXPECT_EQ(sounds.PlayedCount("takePainting"), 6);
    EXPECT_EQ(sounds.PlayedCount("dropPainting"), 6);
}

}  // namespace
}  // namespace easel::game::test
