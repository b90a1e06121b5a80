// The balance report: its CSV columns and rows, a summary row marked against the pacing
// targets, the income per minute, and the strategy file's errors naming the file and the
// JSON pointer of the bad value.
#include <gtest/gtest.h>

#include <sstream>

#include "app/BalanceReport.h"
#include "app/SimulationStrategy.h"

namespace easel::test {
namespace {

// Hand-made LevelRun records go through the report's figure, summary, CSV and Markdown functions,
// and the results are compared with numbers that can be worked out from the inputs; no game is
// played. ARun fills in such a record from purchase times and a gate time, so a test states only
// the times that matter to it. Lines cuts CSV text into rows so that a test can check the row
// count before it reads single rows. The strategy tests stand apart: they feed JSON text to the
// parser and check the settings and the error it hands back.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each purchase is also the moment its thing became affordable, unless `affordable` says when.
LevelRun ARun(std::vector<double> purchaseSeconds, double gateSecond, std::vector<double> affordable = {}) {
    LevelRun r;
    r.level = 1;
    r.seed = 3;
    // A negative gate time stands for a run that never reached the gate.
    r.reachedGate = gateSecond >= 0;
    r.gateSecond = gateSecond;
    r.gatePrice = 2500;
    r.wallSeconds = 1.25;
    r.drawingsSold = 4;
    r.idleSeconds = 90;
    for (double s : purchaseSeconds) r.purchases.push_back({s, "ShelfGroup2", 50});
    // An empty list means "not given", so a test cannot use it to say that nothing came in reach.
    if (affordable.empty()) {
        affordable = purchaseSeconds;
        // The gate itself is the last thing to come in reach, 20 s before it is paid: a gate at
        // 900 gives an offer at 880.
        if (r.reachedGate) affordable.push_back(gateSecond - 20);
    }
    for (double s : affordable) r.affordable.push_back({s, "ShelfGroup2", 50});
    // A run without a gate ends at 1200 s, and its last wait is measured up to there.
    r.gameSeconds = r.reachedGate ? gateSecond : 1200;
    return r;
}

TEST(BalanceReport, FiguresOfARun) {
    // Two purchases within a second (one visit to the stand) count as one step.
    const RunFigures f = FiguresOf(ARun({20, 100, 100.4, 250}, 900));
    // The purchase gaps are 80, 149.6 and 650: the step at 100 and 100.4 is left from its later
    // purchase, so 250 - 100.4 = 149.6, the median. The offers end with the gate's at 880, hence
    // 880 - 250 = 630 for the longest wait.
    EXPECT_DOUBLE_EQ(f.firstPurchase, 20);
    EXPECT_DOUBLE_EQ(f.gateMinutes, 15);
    EXPECT_DOUBLE_EQ(f.longestPurchaseGap, 650) << "from the last purchase to the gate";
    EXPECT_DOUBLE_EQ(f.medianPurchaseGap, 149.6);
    EXPECT_DOUBLE_EQ(f.longestGap, 630) << "from the last new thing to the gate coming in reach";
    const RunFigures none = FiguresOf(ARun({}, -1));
    // With no purchases and no offers each figure is -1, even though the run lasted 1200 s.
    EXPECT_EQ(none.firstPurchase, -1);
    EXPECT_EQ(none.gateMinutes, -1);
    EXPECT_EQ(none.longestGap, -1);
    EXPECT_EQ(none.longestPurchaseGap, -1);
}

TEST(BalanceReport, TheWaitForSomethingNewRunsFromOneThingComingInReachToTheNext) {
    // The player saved past cheap things for staff: three came in reach with the first coins,
    // were bought one by one over minutes, and nothing new came until the fourth at 400 s.
    const RunFigures saved = FiguresOf(ARun({30, 150, 270, 390, 500}, 620, {20, 20.5, 21, 400, 600}));
    EXPECT_DOUBLE_EQ(saved.longestPurchaseGap, 120);
    EXPECT_DOUBLE_EQ(saved.longestGap, 379) << "from 21 s to 400 s, though something was bought every two minutes";
    // The gate's offer at 600 closes the list. The 20 s from there to paying at 620 is no gap, or
    // the median would be 200.
    EXPECT_DOUBLE_EQ(saved.medianGap, 289.5) << "379 and 200: what came within a second is one step";
    // A run that stopped short of the gate was still waiting at its end.
    const RunFigures stalled = FiguresOf(ARun({30}, -1, {25, 100}));
    // The last offer came at 100 and the run ended at 1200, so the open wait of 1100 s counts.
    EXPECT_DOUBLE_EQ(stalled.longestGap, 1100);
}

struct RowCase {
    const char* name;
    std::vector<double> purchases;
    double gate;
    const char* row;
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class SummaryRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(SummaryRows, MarkEachFigureAgainstTheTargets) {
    // Expected cells run: seed, gate minutes, first purchase, longest and median wait for
    // something new, longest purchase gap, idle minutes (90 s is 1.5), pictures sold, wall
    // seconds.
    EXPECT_EQ(SummaryRow(ARun(GetParam().purchases, GetParam().gate), PacingTargets{}), GetParam().row);
}

// The cases sit on the limits: a first purchase at 30 passes and 31 fails, and a gate at 600 s
// passes. At 599 s the cell still reads 10.0 but is marked as missed, so the mark must come from
// the unrounded value. With one purchase and no gate the purchase gap cell stays blank, while the
// wait for something new runs on to 1200 - 10 = 1190.
INSTANTIATE_TEST_SUITE_P(
    Targets, SummaryRows,
    ::testing::Values(
        RowCase{"AllInside", {30, 120, 240, 330, 450, 540, 660}, 720,
                "| 3 | 12.0 ✓ | 30 ✓ | 120 ✓ | 90 | 120 | 1.5 | 4 | 1.25 ✓ |"},
        RowCase{"LateFirstPurchaseAndLongGap", {31, 300, 420}, 600,
                "| 3 | 10.0 ✓ | 31 ✗ | 269 ✗ | 160 | 269 | 1.5 | 4 | 1.25 ✓ |"},
        RowCase{"GateTooSoon", {10, 100, 200, 300, 400, 500}, 599,
                "| 3 | 10.0 ✗ | 10 ✓ | 100 ✓ | 100 | 100 | 1.5 | 4 | 1.25 ✓ |"},
        RowCase{"GateNotReached", {10}, -1, "| 3 | not reached ✗ | 10 ✓ | 1190 ✗ | 1190 |  | 1.5 | 4 | 1.25 ✓ |"}),
    [](const ::testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

TEST(BalanceReport, CsvFilesHaveTheirColumnsAndOneRowPerRecord) {
    LevelRun r = ARun({12.5}, 700);
    // Added to the purchases only, so the offers stay at two (12.5 and 680) while the purchases
    // become two. The name holds both a comma and quotes to exercise CSV escaping.
    r.purchases.push_back({40, "Assistant speed, level \"2\"", 250});
    r.samples = {{0, 500, 0}, {30, 520, 60}, {60, 400, 150}, {90, 450, 300}};
    r.frames = 14000;
    r.gameSeconds = 700;

    const std::vector<std::string> levels = Lines(LevelsCsv({r}));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0],
              "level,seed,reached_gate,gate_seconds,gate_price,start_wallet,first_purchase_seconds,"
              "longest_new_affordable_gap_seconds,median_new_affordable_gap_seconds,longest_purchase_gap_seconds,"
              "median_purchase_gap_seconds,purchases,idle_seconds,pictures_sold,game_seconds,wall_seconds,frames");
    // Purchases at 12.5 and 40 and the gate at 700 give gaps of 27.5 and 660, whose median 343.75
    // is written as 343.8. The offer gap is 680 - 12.5 = 667.5.
    EXPECT_EQ(levels[1], "1,3,1,700.0,2500,0,12.5,667.5,667.5,660.0,343.8,2,90.0,4,700.0,1.250,14000");

    const std::vector<std::string> affordable = Lines(AffordableCsv({r}));
    ASSERT_EQ(affordable.size(), 3u);
    EXPECT_EQ(affordable[0], "level,seed,second,what,price");
    EXPECT_EQ(affordable[2], "1,3,680.0,ShelfGroup2,50");

    const std::vector<std::string> purchases = Lines(PurchasesCsv({r}));
    ASSERT_EQ(purchases.size(), 3u);
    EXPECT_EQ(purchases[0], "level,seed,second,what,price");
    EXPECT_EQ(purchases[2], "1,3,40.0,\"Assistant speed, level \"\"2\"\"\",250") << "a name with a comma is quoted";

    const std::vector<std::string> wallet = Lines(WalletCsv({r}));
    ASSERT_EQ(wallet.size(), 5u);
    EXPECT_EQ(wallet[0], "level,seed,second,wallet,earned,income_per_minute");
    EXPECT_EQ(wallet[2], "1,3,30.0,520,60,60.0") << "half a minute in: what came so far, over a whole minute";
    // Earned went from 60 at second 30 to 300 at second 90, so 240. The wallet's own fall and rise
    // plays no part, since spending would distort it.
    EXPECT_EQ(wallet[4], "1,3,90.0,450,300,240.0") << "coins collected from second 30 to 90";
}

TEST(BalanceReport, SummaryHasATablePerLevelWithMedians) {
    LevelRun a = ARun({20, 100}, 600), b = ARun({30, 200}, 900), c = ARun({10}, -1);
    b.seed = 4;
    c.level = 2;
    const std::string md = SummaryMarkdown({a, b, c}, PacingTargets{});
    EXPECT_NE(md.find("## Level 1"), std::string::npos);
    EXPECT_NE(md.find("## Level 2"), std::string::npos);
    // Gates at 10 and 15 minutes give 12.5, and first purchases at 20 and 30 give 25; run c
    // belongs to level 2 and must not enter this median.
    EXPECT_NE(md.find("| median | 12.5 ✓ | 25 ✓ |"), std::string::npos) << md;
    EXPECT_NE(md.find("2 of 2 seeds reached the gate."), std::string::npos);
    EXPECT_NE(md.find("0 of 1 seeds reached the gate."), std::string::npos);
    EXPECT_EQ(md.find("Level 3 alone"), std::string::npos) << "no line on how the levels were started unless given";
    const std::string alone = SummaryMarkdown({a}, PacingTargets{}, "Level 3 alone: a fresh data folder.");
    const std::size_t played = alone.find("\nLevel 3 alone: a fresh data folder.\n");
    ASSERT_NE(played, std::string::npos) << alone;
    EXPECT_LT(played, alone.find("## Level 1")) << "it belongs to the header, before the tables";
}

struct StrategyCase {
    const char* name;
    const char* text;
    const char* error;
};
void PrintTo(const StrategyCase& c, std::ostream* os) { *os << c.name; }

class StrategyErrors : public ::testing::TestWithParam<StrategyCase> {};

TEST_P(StrategyErrors, NameTheFileAndThePointer) {
    SimulationStrategy s;
    // Set to a value of its own beforehand, so that a partly applied file shows. OutOfRange relies
    // on this: its valid queueBeforeServing of 3 comes before the bad timeStep and must not stick.
    s.queueBeforeServing = 2;
    std::string error;
    EXPECT_FALSE(ParseSimulationStrategy(GetParam().text, "fast.json", s, error));
    // Only the start of the message is compared, which lets the Malformed case leave the parser's
    // own wording open.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
    EXPECT_EQ(s.queueBeforeServing, 2) << "a refused file changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Files, StrategyErrors,
    ::testing::Values(StrategyCase{"WrongType", R"({"draw": "yes"})", "fast.json: /draw: expected true or false"},
                      StrategyCase{"OutOfRange", R"({"queueBeforeServing": 3, "timeStep": 0.5})",
                                   "fast.json: /timeStep: expected a number from 0.005 to 0.1"},
                      StrategyCase{"NotWhole", R"({"queueBeforeServing": 2.5})",
                                   "fast.json: /queueBeforeServing: expected a whole number from 1 to 5"},
                      StrategyCase{"Misspelt", R"({"hireStaf": false})", "fast.json: /hireStaf: unknown setting"},
                      StrategyCase{"NotAnObject", "[1]", "fast.json: : expected an object"},
                      StrategyCase{"Malformed", "{\"draw\": tru", "fast.json: "}),
    [](const ::testing::TestParamInfo<StrategyCase>& i) { return std::string(i.param.name); });

TEST(SimulationStrategy, ReadsEveryKeyAndKeepsTheDefaultsOfTheOthers) {
    SimulationStrategy s;
    std::string error;
    ASSERT_TRUE(ParseSimulationStrategy(R"({"timeStep": 0.1, "hireStaff": false, "queueBeforeServing": 1,
                                            "watchAdverts": false})",
                                        "s.json", s, error))
        << error;
    EXPECT_FALSE(s.watchAdverts);
    EXPECT_FLOAT_EQ(s.timeStep, 0.1f);
    EXPECT_FALSE(s.hireStaff);
    EXPECT_EQ(s.queueBeforeServing, 1);
    EXPECT_TRUE(s.draw);
    // Compared with a fresh object rather than a number, so a changed default does not break the
    // test.
    EXPECT_FLOAT_EQ(s.fixedStep, SimulationStrategy{}.fixedStep);
    EXPECT_FALSE(LoadSimulationStrategy("/nonexistent/s.json", s, error));
    EXPECT_EQ(error, "/nonexistent/s.json: cannot be read");
}

}  // namespace
}  // namespace easel::test
