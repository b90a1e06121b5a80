// The sound bank (named clips synthesised from notes, read from the content's sounds file)
// and the one-shot sounds game code plays by name.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/AudioClips.h"
#include "platform/render/SoundBank.h"
#include "platform/render/SoundPlayer.h"
#include "tests/support/TestPaths.h"

namespace easel::test {
namespace {

// The loudest sample in either direction: {0.2, -0.7} gives 0.7. An empty buffer gives 0, so it
// fails the audible check below.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

TEST(SoundBankTest, ContentClipsJoinTheBuiltInOnesAndSynthesiseToTheirLength) {
    SoundBank bank;
    ASSERT_TRUE(bank.Has("purchase"));
    EXPECT_NEAR(bank.Find("purchase")->length(), 0.4f, 1e-4f);
    std::string error;
    // The chime's one note starts at 0.1 s and lasts 0.2 s, which makes the clip 0.3 s long. The
    // pop takes the name of a clip the bank already has, so its length shows which of the two is
    // found.
    ASSERT_TRUE(bank.AddJson(R"({"clips": {
        "chime": {"gain": 0.5, "notes": [{"at": 0.1, "length": 0.2, "frequency": 880, "decay": 10}]},
        "hiss": {"notes": [{"length": 0.3, "wave": "noise", "filter": 0.2, "swell": true}]},
        "pop": {"notes": [{"length": 0.05, "frequency": 300, "toFrequency": 900, "wave": "square"}]}}})",
                             "sounds.json", error))
        << error;
    EXPECT_NEAR(bank.Find("chime")->length(), 0.3f, 1e-5f) << "from the start to the end of its last note";
    EXPECT_NEAR(bank.Find("pop")->length(), 0.05f, 1e-5f) << "a content clip replaces a built-in one";
    // The last two names are not in the JSON above, so they show that adding content leaves the
    // other built-in clips in place.
    for (const char* name : {"chime", "hiss", "pop", "coin", "levelWon"}) {
        SCOPED_TRACE(name);
        const std::vector<float> s = SynthesiseSound(*bank.Find(name), 22050);
        // The sample count is length times rate with the fraction dropped: the 0.05 s pop is
        // 1102.5 samples, so 1102 are expected.
        EXPECT_EQ(static_cast<int>(s.size()), static_cast<int>(bank.Find(name)->length() * 22050));
        EXPECT_GT(Peak(s), 0.05f) << "audible";
        EXPECT_LE(Peak(s), 1.0f);
    }
    const std::vector<float> chime = SynthesiseSound(*bank.Find("chime"), 22050);
    // The note starts at 0.1 s, which is sample 2205 at this rate, so the first 2000 samples lie
    // wholly before it and must be exactly zero.
    EXPECT_EQ(Peak(std::vector<float>(chime.begin(), chime.begin() + 2000)), 0.0f) << "silent until its note starts";
    // Reset drops the content clips and brings back the built-in pop that was replaced, recognised
    // by its own length of 0.12 s.
    bank.Reset();
    EXPECT_FALSE(bank.Has("chime"));
    EXPECT_NEAR(bank.Find("pop")->length(), 0.12f, 1e-5f);
}

// One refused file. The name becomes part of the test's name, so it has to be letters and digits,
// and the message is compared whole, pointer included.
struct BadSounds {
    const char* name;
    const char* text;
    const char* message;
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const BadSounds& c, std::ostream* os) { *os << c.name; }

class SoundFileRefusals : public ::testing::TestWithParam<BadSounds> {};

TEST_P(SoundFileRefusals, NameTheFileAndThePointerAndAddNothing) {
    SoundBank bank;
    // The count must hold even when a good clip comes before the bad one, as "ok" does in
    // UnknownWave: a file is added whole or not at all.
    const std::size_t before = bank.Names().size();
    std::string error;
    EXPECT_FALSE(bank.AddJson(GetParam().text, "content/sounds.json", error));
    EXPECT_EQ(error, GetParam().message);
    EXPECT_EQ(bank.Names().size(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, SoundFileRefusals,
    ::testing::Values(
        BadSounds{"Malformed", "{\"clips\": ", "content/sounds.json: : malformed JSON"},
        BadSounds{"UnknownTopKey", R"({"clip": {}})", "content/sounds.json: /clip: unknown key 'clip'"},
        BadSounds{"UnknownWave", R"({"clips": {"ok": {"notes": [{}]}, "tap": {"notes": [{"wave": "sinus"}]}}})",
                  "content/sounds.json: /clips/tap/notes/0/wave: unknown wave 'sinus' (sine, square, triangle, saw or noise)"},
        BadSounds{"GainOutOfRange", R"({"clips": {"tap": {"notes": [{"gain": 2}]}}})",
                  "content/sounds.json: /clips/tap/notes/0/gain: expected a number from 0 to 1, got 2"},
        BadSounds{"NoNotes", R"({"clips": {"tap": {"gain": 1}}})",
                  "content/sounds.json: /clips/tap/notes: a clip needs at least one note"},
        BadSounds{"MisspeltKey", R"({"clips": {"tap": {"notes": [{"frequncy": 440}]}}})",
                  "content/sounds.json: /clips/tap/notes/0/frequncy: unknown key 'frequncy'"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(SoundBankTest, TheContentSoundsFileLoadsTheGamesClips) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.LoadFile(SourcePath("content/sounds.json"), "content/sounds.json", error)) << error;
    for (const char* name : {"payCoin", "unlock", "tap", "footstep"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(bank.Has(name));
        EXPECT_GT(bank.Find(name)->length(), 0.02f);
        EXPECT_LT(bank.Find(name)->length(), 1.5f) << "short enough to repeat";
    }
    // A missing file counts as success, unlike a malformed one.
    EXPECT_TRUE(bank.LoadFile(SourcePath("content/no-such-sounds.json"), "x", error)) << "no file: the built-in clips";
}

TEST(SoundPlayerTest, PlaysKnownClipsCountsThemAndWarnsOnceForUnknownNames) {
    Engine engine;
    LogCapture log;
    // PlaySound is given no engine, yet the request turns up in the player of the engine built
    // above, so that engine must exist first. Volume 2 is held to 1 and pitch 9 to 4.
    PlaySound("coin", 2.0f, 9.0f);
    SoundPlayer& player = SoundPlayer::Of(engine);
    EXPECT_EQ(&player, &SoundPlayer::Of(engine)) << "one per engine";
    ASSERT_NE(player.last(), nullptr);
    EXPECT_EQ(player.last()->volume, 1.0f);
    EXPECT_EQ(player.last()->pitch, 4.0f);
    PlaySound("cion");
    PlaySound("cion");
    // The name was asked for twice but is logged once, and an unknown name never adds to the
    // played counts.
    EXPECT_EQ(log.Count("no sound clip named 'cion'"), 1);
    EXPECT_EQ(player.PlayedCount("cion"), 0);
    EXPECT_EQ(player.PlayedCount("coin"), 1);

    // The pitch rises from 1.00 to 1.99, so each request can be told apart and the last one kept
    // is known to be the newest.
    for (int i = 0; i < 100; ++i) PlaySound("pop", 1, 1 + i * 0.01f);
    const std::vector<SoundRequest> pending = player.TakePending();
    ASSERT_EQ(pending.size(), SoundPlayer::kMaxPending) << "nobody took them: the oldest went";
    EXPECT_NEAR(pending.back().pitch, 1.99f, 1e-5f);
    EXPECT_TRUE(player.TakePending().empty());
    // The counts cover requests that were pushed out of the queue too: 100 pops and the one coin
    // make 101.
    EXPECT_EQ(player.PlayedCount("pop"), 100);
    EXPECT_EQ(player.totalPlayed(), 101);
}

}  // namespace
}  // namespace easel::test
