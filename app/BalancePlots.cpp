/*
 * Draws one level's runs as two stacked charts, the wallet above and the income below, over the
 * same span of game minutes. A first pass over the runs finds the axis ranges, then PLplot is set
 * up and started, and the panels are filled in order, since each env call moves on to the next
 * panel. A run has the same colour in both panels because both loops take it from the run's place
 * in the list. The income comes from IncomePerWindow, which gives one value per sample.
 */
#include "app/BalancePlots.h"

#include <plstream.h>

#include <algorithm>
#include <fstream>

#include "app/BalanceReport.h"

namespace easel {

namespace {

// Line colours of the seeds (PLplot's colour map 0 from index 2 on).
constexpr int kSeedColours[][3] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44}, {214, 39, 40},
                                   {148, 103, 189}, {140, 86, 75},  {227, 119, 194}, {127, 127, 127}};
// Runs past the last colour start over: with 8 colours the ninth run (k = 8) gets 2 + 8 % 8 = 2,
// the first one again.
constexpr int kColours = sizeof kSeedColours / sizeof kSeedColours[0];

// Wallet (or income) values at or before `second` on a run's samples.
double WalletAt(const LevelRun& r, double second) {
    // A moment before the first sample gets the first sample's wallet. The samples must be in time
    // order, as the loop stops at the first later one.
    double w = r.samples.empty() ? 0 : r.samples.front().wallet;
    for (const SimSample& s : r.samples) {
        if (s.second > second) break;
        w = s.wallet;
    }
    return w;
}

}  // namespace

bool PlotLevel(const std::string& svgPath, int level, const std::vector<LevelRun>& runs, std::string& error) {
    {
        // PLplot ends the program on a file it cannot open: find out first.
        std::ofstream probe(svgPath, std::ios::trunc);
        if (!probe) {
            error = svgPath + ": cannot be written";
            return false;
        }
    }
    // The starting values keep the axes from having zero length when there are no runs or no
    // coins.
    double maxMinutes = 1, maxWallet = 10, maxIncome = 10;
    for (const LevelRun& r : runs) {
        maxMinutes = std::max(maxMinutes, r.gameSeconds / 60);
        maxWallet = std::max(maxWallet, static_cast<double>(r.gatePrice));
        for (const SimSample& s : r.samples) maxWallet = std::max(maxWallet, static_cast<double>(s.wallet));
        for (double v : IncomePerWindow(r.samples)) maxIncome = std::max(maxIncome, v);
    }
    const bool png = svgPath.size() > 4 && svgPath.compare(svgPath.size() - 4, 4, ".png") == 0;
    plstream pls;
    // Device, file name, page size, colours and panel layout all have to be set before init, which
    // opens the output.
    pls.sdev(png ? "pngcairo" : "svg");
    pls.sfnam(svgPath.c_str());
    pls.spage(0, 0, 960, 720, 0, 0);
    pls.scol0(0, 255, 255, 255);  // background
    pls.scol0(1, 40, 40, 40);     // axes and text
    for (int i = 0; i < kColours; ++i) pls.scol0(2 + i, kSeedColours[i][0], kSeedColours[i][1], kSeedColours[i][2]);
    pls.ssub(1, 2);
    pls.init();

    const std::string title = "Level " + std::to_string(level);
    // The wallet.
    pls.col0(1);
    // The 8 % on top keeps the highest point off the frame: a peak of 500 coins gives an axis up
    // to 540.
    pls.env(0, maxMinutes, 0, maxWallet * 1.08, 0, 0);
    pls.lab("game minutes", "coins in the wallet", (title + ": wallet (dots: purchases, dashes: the gate's price)").c_str());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const LevelRun& r = runs[k];
        std::vector<PLFLT> x, y;
        for (const SimSample& s : r.samples) {
            x.push_back(s.second / 60);
            y.push_back(s.wallet);
        }
        pls.col0(2 + static_cast<int>(k % kColours));
        pls.width(1.5);
        if (x.size() > 1) pls.line(static_cast<PLINT>(x.size()), x.data(), y.data());
        std::vector<PLFLT> px, py;
        for (const SimPurchase& p : r.purchases) {
            px.push_back(p.second / 60);
            // The dot takes the last sampled wallet, not a point between samples: with 80 coins at
            // 10 s and 30 at 15 s, a purchase at 12 s is drawn at 80.
            py.push_back(WalletAt(r, p.second));
        }
        if (!px.empty()) pls.poin(static_cast<PLINT>(px.size()), px.data(), py.data(), 17);
        if (r.gatePrice > 0) {
            pls.lsty(2);
            const PLFLT gx[2] = {0, maxMinutes}, gy[2] = {static_cast<PLFLT>(r.gatePrice), static_cast<PLFLT>(r.gatePrice)};
            pls.col0(1);
            pls.line(2, gx, gy);
            // Back to solid, or the next run's wallet line would be dashed too.
            pls.lsty(1);
        }
        const std::string legend = "seed " + std::to_string(r.seed);
        pls.col0(2 + static_cast<int>(k % kColours));
        pls.mtex("t", -4.5 - 1.2 * static_cast<PLFLT>(k), 0.02, 0, legend.c_str());  // below the gate's dashes
    }
    // The income per minute.
    pls.col0(1);
    // The wallet loop leaves a thicker pen behind, which would also thicken this panel's frame.
    pls.width(1);
    pls.env(0, maxMinutes, 0, maxIncome * 1.08, 0, 0);
    pls.lab("game minutes", "coins per minute", (title + ": coins collected in the minute before").c_str());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const LevelRun& r = runs[k];
        const std::vector<double> income = IncomePerWindow(r.samples);
        std::vector<PLFLT> x, y;
        for (std::size_t i = 0; i < r.samples.size(); ++i) {
            x.push_back(r.samples[i].second / 60);
            y.push_back(income[i]);
        }
        pls.col0(2 + static_cast<int>(k % kColours));
        pls.width(1.5);
        if (x.size() > 1) pls.line(static_cast<PLINT>(x.size()), x.data(), y.data());
    }
    return true;
}

}  // namespace easel
