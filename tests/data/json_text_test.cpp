// The persisted JSON text of reflected records: exact strings, float forms, partial reads,
// unknown keys, wrong types.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/data/JsonText.h"

using namespace easel;

namespace {

// Registers a few record types with the reflection system, then writes them with `ToJsonText` and
// reads them with `ReadJsonText`, comparing exact texts, values and error messages. `Fill` gives a
// record known values and `kSampleText` is the text those values must produce, so the two and the
// registration change together. Tests of partial or bad input start from a filled record, which
// makes any field that was wrongly touched visible. `Mood` is written as its number but can be
// read by number or name.
enum class Mood { Calm = 0, Happy = 1, Angry = 2 };

// A plain struct and not an asset, so it is written in place as a nested object. The defaulted
// comparison is what lets whole vectors of tiers be compared.
struct Tier {
    int price = 0;
    float speed = 0;
    friend bool operator==(const Tier&, const Tier&) = default;
};

// Exists to be inherited from: its one field has to come before the derived record's fields in the
// text.
class BaseRecord : public DataAsset {
public:
    int baseCount = 0;
};

class EconomyRecord : public BaseRecord {
public:
    int playerCoin = 0;
    float chargeSpeed = 0;
    bool cashierOpen = false;
    std::vector<int> prices;
    std::vector<float> speeds;
    std::string title;
    Vec3 offset{0, 0, 0};
    Color tint{0, 0, 0, 0};
    Mood mood = Mood::Calm;
    // `std::vector<bool>` packs its elements as bits, so there is no `bool` in memory to point at,
    // as there is for the other arrays.
    std::vector<bool> flags;
    Tier tier;
    std::vector<Tier> tiers;
};

class FloatRecord : public DataAsset {
public:
    float value = 0;
};

class PlayerRecord : public DataAsset {
public:
    // Both defaults are part of the expected text in the worked example.
    int playerCoin = 5;
    int playerLevelNumber = 0;
};

class RefRecord : public DataAsset {
public:
    Ref<EconomyRecord> economy;
    // A plain field beside the reference shows whether reading goes on after the reference is
    // refused.
    int n = 0;
};

// A member is written and read only if it has a `Field` entry here. The order of the entries is
// the order of the keys in the text, so moving one changes the persisted form and breaks
// `kSampleText`.
const TypeRegistrar kRegister([] {
    // These names are accepted in place of numbers when reading, and the error for a bad mood
    // lists them in this order.
    DeclareEnum<Mood>("Mood", {{Mood::Calm, "Calm"}, {Mood::Happy, "Happy"}, {Mood::Angry, "Angry"}});
    RegisterAsset<BaseRecord>("TestBaseRecord");
    Fields<BaseRecord>().Field("baseCount", &BaseRecord::baseCount);
    // Naming the base here is what brings `baseCount` into this record's text without listing it
    // again.
    RegisterAsset<EconomyRecord, BaseRecord>("TestEconomyRecord");
    RegisterStruct<Tier>("TestTier");
    Fields<Tier>().Field("price", &Tier::price).Field("speed", &Tier::speed);
    Fields<EconomyRecord>()
        .Field("playerCoin", &EconomyRecord::playerCoin)
        .Field("chargeSpeed", &EconomyRecord::chargeSpeed)
        .Field("cashierOpen", &EconomyRecord::cashierOpen)
        .Field("prices", &EconomyRecord::prices)
        .Field("speeds", &EconomyRecord::speeds)
        .Field("title", &EconomyRecord::title)
        .Field("offset", &EconomyRecord::offset)
        .Field("tint", &EconomyRecord::tint)
        .Field("mood", &EconomyRecord::mood)
        .Field("flags", &EconomyRecord::flags)
        .Field("tier", &EconomyRecord::tier)
        .Field("tiers", &EconomyRecord::tiers);
    RegisterAsset<FloatRecord>("TestFloatRecord");
    Fields<FloatRecord>().Field("value", &FloatRecord::value);
    RegisterAsset<PlayerRecord>("TestPlayerRecord");
    Fields<PlayerRecord>()
        .Field("playerCoin", &PlayerRecord::playerCoin)
        .Field("playerLevelNumber", &PlayerRecord::playerLevelNumber);
    RegisterAsset<RefRecord>("TestRefRecord");
    Fields<RefRecord>().Field("economy", &RefRecord::economy).Field("n", &RefRecord::n);
});

// The values differ from the defaults, so a field that is skipped shows up. Some are chosen to be
// awkward: the largest `int`, floats such as 0.2 with no exact binary form, and a title whose
// quotes need escaping.
void Fill(EconomyRecord& r) {
    r.baseCount = 7;
    r.playerCoin = -25;
    r.chargeSpeed = 0.2f;
    r.cashierOpen = true;
    r.prices = {100, 250, 2147483647};
    r.speeds = {0.7f, 0.55f, 0.4f};
    r.title = "Shop \"A\"";
    r.offset = {1.5f, -2, 0.1f};
    r.tint = {1, 0.5f, 0.25f, 1};
    r.mood = Mood::Angry;
    r.flags = {true, false};
    r.tier = {30, 1.25f};
    r.tiers = {{1, 0.5f}, {2, 3}};
}


// Vectors and colours are written as arrays and structs as objects, and whole floats lose their
// fraction, as in `-2` and `3`. The three literals join into one text with no white space between
// them.
constexpr const char* kSampleText =
    R"({"baseCount":7,"playerCoin":-25,"chargeSpeed":0.2,"cashierOpen":true,"prices":[100,250,2147483647],)"
    R"("speeds":[0.7,0.55,0.4],"title":"Shop \"A\"","offset":[1.5,-2,0.1],"tint":[1,0.5,0.25,1],"mood":2,)"
    R"("flags":[true,false],"tier":{"price":30,"speed":1.25},"tiers":[{"price":1,"speed":0.5},{"price":2,"speed":3}]})";

// Compares bytes because `==` holds 0.0 and -0.0 equal and would miss a lost sign.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(JsonText, RecordTextIsExactBaseFieldsFirstNoWhiteSpace) {
    EconomyRecord r;
    Fill(r);
    EXPECT_EQ(ToJsonText(r), kSampleText);
}

TEST(JsonText, TextReadsBackToTheSameRecord) {
    EconomyRecord back;
    std::string error;
    ASSERT_TRUE(ReadJsonText(back, kSampleText, &error)) << error;
    // Writing the record again compares all its registered fields at once. The typed checks after
    // it would catch a mistake that reading and writing share and so cancel out.
    EXPECT_EQ(ToJsonText(back), kSampleText);
    EXPECT_EQ(back.mood, Mood::Angry);
    EXPECT_EQ(back.tiers, (std::vector<Tier>{{1, 0.5f}, {2, 3}}));
}

TEST(JsonText, WorkedExampleOfTheAssetFile) {
    // The two-field record of the asset file example.
    PlayerRecord p;
    EXPECT_EQ(ToJsonText(p), R"({"playerCoin":5,"playerLevelNumber":0})");
    // 12 and 19 characters for the quoted keys, 2 digits, 2 colons, 1 comma and 2 braces make 38.
    EXPECT_EQ(ToJsonText(p).size(), 38u);
}

TEST(JsonText, FloatsAreWrittenShortestAndReadBackToTheSameBits) {
    struct Case {
        float value;
        const char* text;
    };
    // Shortest means the fewest digits that still pick out the same float: one third needs eight,
    // while `1e-45` is enough for the smallest denormal. Minus zero keeps its `.0`, as an integer
    // zero has no sign to carry.
    const Case cases[] = {
        {0.2f, "0.2"},
        {1e-5f, "1e-5"},
        {3.4028235e38f, "3.4028235e38"},
        {0.0f, "0"},
        {-0.0f, "-0.0"},
        {-0.5f, "-0.5"},
        {16777216.0f, "16777216"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {100.0f, "100"},
        {1e10f, "1e10"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        // Read through a double this text rounds to the neighbouring float.
        {7.038531e-26f, "7.038531e-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FloatRecord r;
        r.value = c.value;
        const std::string text = ToJsonText(r);
        EXPECT_EQ(text, std::string(R"({"value":)") + c.text + "}");
        FloatRecord back;
        // A start value that no case uses; with the default 0, the zero case would pass even if
        // nothing were read.
        back.value = 12345;
        ASSERT_TRUE(ReadJsonText(back, text));
        EXPECT_TRUE(SameBits(back.value, c.value)) << back.value;
    }
}

TEST(JsonText, SampledFloatsRoundTripBitForBit) {
    // A deterministic spread over every exponent and many mantissas.
    std::uint32_t state = 12345;
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps by definition, and the seed is fixed, so each run visits the
        // same bit patterns and a failure can be repeated.
        state = state * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &state, sizeof f);
        // One pattern in 256 has all its exponent bits set and is an infinity or a NaN, which the
        // text cannot carry.
        if (!std::isfinite(f)) continue;
        FloatRecord r, back;
        r.value = f;
        ASSERT_TRUE(ReadJsonText(back, ToJsonText(r)));
        ASSERT_TRUE(SameBits(back.value, f)) << FormatFloat(f);
        ++checked;
    }
    // About 78 of the 20000 patterns should be skipped, leaving some 19920. The bound makes sure
    // the loop did not pass by skipping nearly everything.
    EXPECT_GT(checked, 19000);
}

TEST(JsonText, NonFiniteFloatsAreWrittenAsNullAndNullLeavesTheField) {
    FloatRecord r;
    r.value = std::numeric_limits<float>::infinity();
    // JSON has no infinity, so the text stays valid but the value is lost: reading it back reports
    // an error and keeps whatever the field held.
    EXPECT_EQ(ToJsonText(r), R"({"value":null})");
    FloatRecord back;
    back.value = 3;
    std::string error;
    EXPECT_FALSE(ReadJsonText(back, R"({"value":null})", &error));
    EXPECT_EQ(back.value, 3);
    EXPECT_EQ(error, "/value: expected a number, got null");
}

TEST(JsonText, PartialTextChangesOnlyThePresentKeysAndIgnoresUnknownOnes) {
    struct Case {
        const char* text;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*expect)(const EconomyRecord&);
    };
    // Unknown keys are not errors, so every row here reads successfully. An array in the text
    // replaces the old one entirely, so `[]` empties the three prices, and when a key is repeated
    // the last value wins: 1, then 2, gives 2.
    const Case cases[] = {
        {R"({"playerCoin":99})",
         [](const EconomyRecord& r) {
             EXPECT_EQ(r.playerCoin, 99);
             EXPECT_EQ(r.prices, (std::vector<int>{100, 250, 2147483647}));
             EXPECT_EQ(r.title, "Shop \"A\"");
         }},
        {R"({})", [](const EconomyRecord& r) { EXPECT_EQ(ToJsonText(r), kSampleText); }},
        {R"({"somethingElse":[1,2],"cashierOpen":false,"Playercoin":1})",
         [](const EconomyRecord& r) {
             EXPECT_FALSE(r.cashierOpen);
             EXPECT_EQ(r.playerCoin, -25);  // keys are case-sensitive
         }},
        {R"({"tier":{"speed":9}})",
         [](const EconomyRecord& r) {
             EXPECT_EQ(r.tier.price, 30);  // a nested object changes only its present keys too
             EXPECT_EQ(r.tier.speed, 9);
         }},
        {R"({"prices":[]})", [](const EconomyRecord& r) { EXPECT_TRUE(r.prices.empty()); }},
        {R"({"baseCount":1,"baseCount":2})", [](const EconomyRecord& r) { EXPECT_EQ(r.baseCount, 2); }},
        {R"({"mood":"Happy"})", [](const EconomyRecord& r) { EXPECT_EQ(r.mood, Mood::Happy); }},
        {R"({"mood":0})", [](const EconomyRecord& r) { EXPECT_EQ(r.mood, Mood::Calm); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EconomyRecord r;
        Fill(r);
        std::string error;
        EXPECT_TRUE(ReadJsonText(r, c.text, &error)) << error;
        c.expect(r);
    }
}

TEST(JsonText, AWrongTypeForAKeyKeepsThatFieldAndReadsTheOthers) {
    struct Case {
        const char* text;
        const char* error;
        void (*good)(EconomyRecord&);  // what the good keys of the text change
    };
    // `Fill` sets `cashierOpen` to true, so finding it false proves that the key after the bad one
    // was still read.
    auto openOff = [](EconomyRecord& r) { r.cashierOpen = false; };
    // An array is taken whole or not at all: `[1,"x",3]` keeps all three old prices, while a
    // nested object keeps its good keys. The range rows lie just beyond their types: 3000000000 is
    // above 2147483647, and 1e39 is above the largest float, about 3.4e38. Several errors in one
    // text are joined with `; ` in the order they are met.
    const Case cases[] = {
        {R"({"playerCoin":"many","cashierOpen":false})", "/playerCoin: expected an integer, got a string", openOff},
        {R"({"playerCoin":2.5,"cashierOpen":false})", "/playerCoin: expected an integer, got 2.5", openOff},
        {R"({"playerCoin":3000000000,"cashierOpen":false})",
         "/playerCoin: integer 3000000000 is out of range (-2147483648..2147483647)", openOff},
        {R"({"cashierOpen":1,"playerCoin":4})", "/cashierOpen: expected true or false, got an integer",
         [](EconomyRecord& r) { r.playerCoin = 4; }},
        {R"({"prices":[1,"x",3],"cashierOpen":false})", "/prices/1: expected an integer, got a string", openOff},
        {R"({"speeds":{"a":1},"cashierOpen":false})", "/speeds: expected an array, got an object", openOff},
        {R"({"chargeSpeed":1e39,"cashierOpen":false})",
         "/chargeSpeed: number 1e+39 is out of range for a 32-bit float", openOff},
        {R"({"offset":[1,2],"cashierOpen":false})", "/offset: expected an array of 3 numbers, got an array of 2",
         openOff},
        {R"({"title":null,"cashierOpen":false})", "/title: expected a string, got null", openOff},
        {R"({"tier":{"price":"x","speed":5},"cashierOpen":false})", "/tier/price: expected an integer, got a string",
         [](EconomyRecord& r) {
             r.tier.speed = 5;  // the good key of the nested object is still read
             r.cashierOpen = false;
         }},
        {R"({"mood":7,"cashierOpen":false})", "/mood: 7 is not a Mood (Calm = 0, Happy = 1, Angry = 2)", openOff},
        {R"({"mood":"Sad","cashierOpen":false})", "/mood: 'Sad' is not a Mood (Calm = 0, Happy = 1, Angry = 2)",
         openOff},
        {R"({"playerCoin":"x","title":7,"mood":2})",
         "/playerCoin: expected an integer, got a string; /title: expected a string, got an integer",
         [](EconomyRecord&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EconomyRecord r;
        Fill(r);
        std::string error;
        // False does not mean the record is unchanged: the good keys have been applied by the time
        // it returns.
        EXPECT_FALSE(ReadJsonText(r, c.text, &error));
        EXPECT_EQ(error, c.error);
        // The expected record is a filled one with only the good keys applied, so comparing the
        // texts also shows that the refused field kept its old value.
        EconomyRecord expected;
        Fill(expected);
        c.good(expected);
        EXPECT_EQ(ToJsonText(r), ToJsonText(expected));
    }
}

TEST(JsonText, TextThatIsNotAnObjectChangesNothing) {
    struct Case {
        const char* text;
        const char* errorStart;
    };
    // The first text has 16 characters, so its error is at column 17, past the end. The third
    // holds a complete object with text after it; that `playerCoin` stays at -25 shows the whole
    // text is parsed before anything is applied.
    const Case cases[] = {
        {R"({"playerCoin":1,)", "malformed JSON: parse error at line 1, column 17"},
        {"", "malformed JSON: parse error at line 1, column 1"},
        {R"({"playerCoin":1}garbage)", "malformed JSON: parse error at line 1, column 17"},
        {"[1,2]", "expected a JSON object, got an array"},
        {"42", "expected a JSON object, got an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EconomyRecord r;
        Fill(r);
        std::string error;
        EXPECT_FALSE(ReadJsonText(r, c.text, &error));
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << error;
        EXPECT_EQ(ToJsonText(r), kSampleText);
    }
}

TEST(JsonText, ReferencesNeedAResolver) {
    EconomyRecord eco;
    eco.name = "Economy1";
    RefRecord r;
    // A reference is written as the name of the asset it points to, not as the asset's contents.
    r.economy = &eco;
    EXPECT_EQ(ToJsonText(r), R"({"economy":"Economy1","n":0})");
    std::string error;
    // Turning a name into an asset needs a lookup that this call is not given. The old reference
    // stays, and `n` is still read.
    EXPECT_FALSE(ReadJsonText(r, R"({"economy":"Other","n":3})", &error));
    EXPECT_EQ(error, "/economy: references to data assets cannot be read here");
    EXPECT_EQ(r.economy.get(), &eco);
    EXPECT_EQ(r.n, 3);
    // Null clears the reference and needs no lookup, so it is accepted even here, unlike null for
    // a number or a string.
    EXPECT_TRUE(ReadJsonText(r, R"({"economy":null})"));
    EXPECT_EQ(r.economy.get(), nullptr);
}
