/*
 * Turns the recorded runs into CSV tables, a markdown summary and plots. FiguresOf reduces a run
 * to a few pacing figures, which the levels table and the summary share; IncomePerWindow does the
 * same service for the wallet table and the plots. A figure of -1 means there was nothing to
 * measure, and that value travels through Median, Fixed and Row, where it ends as an empty cell or
 * a word instead of a number. WriteBalanceReport builds the texts, writes them and then draws the
 * plots level by level.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/BalancePlots.h"

namespace easel {

namespace {

// A negative value stands for "not measured" and becomes an empty cell: 12.34 gives "12.3", -1
// gives "". So this can't be used for figures that may really be negative.
std::string Fixed(double v, int digits = 1) {
    if (v < 0) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Takes its own copy because it sorts. An even count averages the two middle values: {4, 1, 3, 2}
// gives (2 + 3) / 2 = 2.5. No values give -1, which the callers read as "not measured".
double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
std::string Field(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    // A quote inside a quoted field is doubled, so 5" nib becomes "5"" nib".
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

const char* Mark(bool ok) { return ok ? " ✓" : " ✗"; }

// Judge fills these by position, so the order here must match the order of its three tests.
struct Verdicts {
    bool gate, first, gap;
};
// Both ends of each range pass: with the default targets a gate at exactly 10 or 20 minutes is in
// the band. The tests for >= 0 are needed because an unmeasured -1 would otherwise pass as a very
// short time.
Verdicts Judge(const RunFigures& f, const PacingTargets& t) {
    return {f.gateMinutes >= t.gateMinutesLow && f.gateMinutes <= t.gateMinutesHigh,
            f.firstPurchase >= 0 && f.firstPurchase <= t.firstPurchaseSeconds,
            f.longestGap >= 0 && f.longestGap <= t.gapSeconds};
}

// Serves the seed rows and the row of medians alike. A missing gate or first purchase counts as a
// miss and is written out with a cross, while a missing longest wait leaves its cell empty and
// unmarked. The cells must stay in the order of the table header in SummaryMarkdown.
std::string Row(const std::string& label, const RunFigures& f, int pictures, double wall, const PacingTargets& t) {
    const Verdicts v = Judge(f, t);
    std::ostringstream o;
    o << "| " << label << " | " << (f.gateMinutes >= 0 ? Fixed(f.gateMinutes) + Mark(v.gate) : "not reached ✗") << " | "
      << (f.firstPurchase >= 0 ? Fixed(f.firstPurchase, 0) + Mark(v.first) : "none ✗") << " | "
      << (f.longestGap >= 0 ? Fixed(f.longestGap, 0) + Mark(v.gap) : "") << " | " << Fixed(f.medianGap, 0) << " | "
      << Fixed(f.longestPurchaseGap, 0) << " | " << Fixed(f.idleMinutes) << " | " << pictures << " | " << Fixed(wall, 2) << Mark(wall < t.wallSeconds) << " |";
    return o.str();
}

}  // namespace

namespace {
// The times between moments, without those under a second (several things bought in one visit
// to the stand, or coming in reach with one pile of coins, are one step).
std::vector<double> Steps(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::vector<double> gaps;
    // Each time is compared with its direct neighbour: 10, 10.4 and 25 give the single gap 14.6. A
    // chain such as 10, 10.6, 11.2 gives no gap at all, although its ends are more than a second
    // apart.
    for (std::size_t i = 1; i < times.size(); ++i)
        if (times[i] - times[i - 1] >= 1.0) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
}
}  // namespace

// Fields keep their -1 unless the run has something to measure, so a run with a single purchase
// and no gate has a first purchase but no purchase gaps.
RunFigures FiguresOf(const LevelRun& run) {
    RunFigures f;
    if (run.reachedGate) f.gateMinutes = run.gateSecond / 60;
    f.idleMinutes = run.idleSeconds / 60;
    std::vector<double> bought;
    for (const SimPurchase& p : run.purchases) bought.push_back(p.second);
    if (!bought.empty()) f.firstPurchase = *std::min_element(bought.begin(), bought.end());
    // Added only after the first purchase is taken, so that the gate closes the last gap but is
    // never reported as a purchase itself.
    if (run.reachedGate) bought.push_back(run.gateSecond);
    const std::vector<double> purchaseGaps = Steps(bought);
    if (!purchaseGaps.empty()) {
        f.longestPurchaseGap = *std::max_element(purchaseGaps.begin(), purchaseGaps.end());
        f.medianPurchaseGap = Median(purchaseGaps);
    }
    std::vector<double> affordable;
    // If nothing ever became affordable the list stays empty, no end time is added and both waits
    // remain -1.
    for (const SimOffer& o : run.affordable) affordable.push_back(o.second);
    // A run that stopped short of the gate was still waiting at its end.
    if (!run.reachedGate && !affordable.empty()) affordable.push_back(run.gameSeconds);
    std::vector<double> gaps = Steps(affordable);
    if (!gaps.empty()) {
        f.longestGap = *std::max_element(gaps.begin(), gaps.end());
        f.medianGap = Median(gaps);
    }
    return f;
}

// Needs samples in time order with a running total in `earned`. The result has one value per
// sample, in the same order, which the callers rely on when they index both together. `back` only
// moves forward, so a whole run takes a single pass.
std::vector<double> IncomePerWindow(const std::vector<SimSample>& samples, double windowSeconds) {
    std::vector<double> out;
    std::size_t back = 0;
    for (const SimSample& s : samples) {
        while (back + 1 < samples.size() && samples[back + 1].second <= s.second - windowSeconds) ++back;
        // The newest sample that is at least a window old, or the first one while none is. With
        // samples every 10 s and a window of 60, the sample at 100 s is compared with the one at
        // 40 s.
        const SimSample& from = samples[back];
        // Spans longer than the window are scaled down: 200 coins over 100 s count as 200 * 60 /
        // 100 = 120. Shorter ones are not scaled up: 30 coins in the first 20 s give 30 * 60 / 60
        // = 30. The first sample has a span of 0 and gives 0.
        const double span = s.second - from.second;
        // Before a whole window has passed, the rate so far scaled to the window.
        out.push_back(span > 0 ? (s.earned - from.earned) * windowSeconds / std::max(span, windowSeconds) : 0.0);
    }
    return out;
}

std::string LevelsCsv(const std::vector<LevelRun>& runs) {
    std::ostringstream o;
    // The names must keep the order of the values streamed below. Figures that were not measured
    // leave their column empty, so the number of columns stays the same.
    o << "level,seed,reached_gate,gate_seconds,gate_price,start_wallet,first_purchase_seconds,longest_new_affordable_gap_seconds,"
         "median_new_affordable_gap_seconds,longest_purchase_gap_seconds,median_purchase_gap_seconds,purchases,idle_seconds,"
         "pictures_sold,game_seconds,wall_seconds,frames\n";
    for (const LevelRun& r : runs) {
        const RunFigures f = FiguresOf(r);
        o << r.level << ',' << r.seed << ',' << (r.reachedGate ? 1 : 0) << ',' << Fixed(r.gateSecond) << ',' << r.gatePrice
          << ',' << r.startWallet << ',' << Fixed(f.firstPurchase) << ',' << Fixed(f.longestGap) << ','
          << Fixed(f.medianGap) << ',' << Fixed(f.longestPurchaseGap) << ',' << Fixed(f.medianPurchaseGap) << ','
          << r.purchases.size() << ',' << Fixed(r.idleSeconds) << ',' << r.drawingsSold
          << ',' << Fixed(r.gameSeconds) << ',' << Fixed(r.wallSeconds, 3) << ',' << r.frames << '\n';
    }
    return o.str();
}

std::string PurchasesCsv(const std::vector<LevelRun>& runs) {
    std::ostringstream o;
    o << "level,seed,second,what,price\n";
    // The runs are written in the order given, without sorting. Only `what` is free text, so it
    // alone goes through Field.
    for (const LevelRun& r : runs)
        for (const SimPurchase& p : r.purchases)
            o << r.level << ',' << r.seed << ',' << Fixed(p.second) << ',' << Field(p.what) << ',' << p.price << '\n';
    return o.str();
}

std::string AffordableCsv(const std::vector<LevelRun>& runs) {
    std::ostringstream o;
    o << "level,seed,second,what,price\n";
    for (const LevelRun& r : runs)
        for (const SimOffer& a : r.affordable)
            o << r.level << ',' << r.seed << ',' << Fixed(a.second) << ',' << Field(a.what) << ',' << a.price << '\n';
    return o.str();
}

std::string WalletCsv(const std::vector<LevelRun>& runs) {
    std::ostringstream o;
    o << "level,seed,second,wallet,earned,income_per_minute\n";
    for (const LevelRun& r : runs) {
        // Worked out run by run, so a window never reaches back into another seed's samples.
        const std::vector<double> income = IncomePerWindow(r.samples);
        for (std::size_t i = 0; i < r.samples.size(); ++i) {
            const SimSample& s = r.samples[i];
            o << r.level << ',' << r.seed << ',' << Fixed(s.second) << ',' << s.wallet << ',' << s.earned << ','
              << Fixed(income[i]) << '\n';
        }
    }
    return o.str();
}

// SummaryMarkdown prints its seed rows through this too, so a single printed row and the report's
// row look the same.
std::string SummaryRow(const LevelRun& run, const PacingTargets& targets) {
    return Row(std::to_string(run.seed), FiguresOf(run), run.drawingsSold, run.wallSeconds, targets);
}

std::string SummaryMarkdown(const std::vector<LevelRun>& runs, const PacingTargets& t, const std::string& played) {
    // The map puts the levels in ascending order, and within a level the runs keep their given
    // order. The pointers refer to elements of `runs`, which must not change while they are in
    // use.
    std::map<int, std::vector<const LevelRun*>> byLevel;
    for (const LevelRun& r : runs) byLevel[r.level].push_back(&r);
    std::ostringstream o;
    o << "# Balance report\n\n"
      << "Targets: the first purchase within " << Fixed(t.firstPurchaseSeconds, 0)
      << " s, something new affordable at least every " << Fixed(t.gapSeconds, 0) << " s, the gate in " << Fixed(t.gateMinutesLow, 0) << "–" << Fixed(t.gateMinutesHigh, 0)
      << " minutes, a whole level in under " << Fixed(t.wallSeconds, 0)
      << " s of wall time. Times are game time from the level's start. A wait for something new is the time from one "
         "thing on offer (an area on show, the gate, a hire or upgrade at the stand) becoming affordable to the next; "
         "things within a second of each other count as one. The gap between purchases is shown beside it, unmarked "
         "(the player saves for staff past cheaper things). Idle is time with nothing to do but wait for money.\n";
    if (!played.empty()) o << "\n" << played << "\n";
    for (const auto& [level, list] : byLevel) {
        o << "\n## Level " << level << "\n\n"
          << "| seed | gate (min) | first purchase (s) | longest wait for something new (s) | median wait (s) | longest "
             "gap between purchases (s) | idle (min) | pictures sold | wall (s) |\n|---|---|---|---|---|---|---|---|---|\n";
        std::vector<double> gate, first, longest, median, purchaseGap, idle, pictures, wall;
        int reached = 0;
        for (const LevelRun* r : list) {
            o << SummaryRow(*r, t) << '\n';
            const RunFigures f = FiguresOf(*r);
            if (r->reachedGate) {
                ++reached;
                gate.push_back(f.gateMinutes);
            }
            // Unmeasured figures stay out of the medians, where a -1 would count as a very small
            // time: 20 and 30 give 25, but with a -1 among them the median would drop to 20.
            if (f.firstPurchase >= 0) first.push_back(f.firstPurchase);
            if (f.longestGap >= 0) longest.push_back(f.longestGap);
            if (f.medianGap >= 0) median.push_back(f.medianGap);
            if (f.longestPurchaseGap >= 0) purchaseGap.push_back(f.longestPurchaseGap);
            idle.push_back(f.idleMinutes);
            pictures.push_back(r->drawingsSold);
            wall.push_back(r->wallSeconds);
        }
        // Each figure gets its own median, so this row need not match any single run. The median
        // purchase gap is left at -1, as Row does not show it.
        RunFigures m;
        // The median of a level's time to the gate counts only when every seed reached it.
        m.gateMinutes = reached == static_cast<int>(list.size()) ? Median(gate) : -1;
        m.firstPurchase = Median(first);
        m.longestGap = Median(longest);
        m.medianGap = Median(median);
        m.longestPurchaseGap = Median(purchaseGap);
        m.idleMinutes = std::max(0.0, Median(idle));
        // Row takes a whole number of pictures, so a half is rounded up: 3 and 4 sold give 3.5,
        // shown as 4.
        o << Row("median", m, static_cast<int>(std::lround(std::max(0.0, Median(pictures)))), Median(wall), t) << '\n';
        o << "\n" << reached << " of " << list.size() << " seeds reached the gate.\n";
    }
    return o.str();
}

// Stops at the first file that fails; those already written stay in the folder. The plots come
// last, so a plot that fails still leaves the tables and the summary.
bool WriteBalanceReport(const std::string& folder, const std::vector<LevelRun>& runs, const PacingTargets& targets,
                        std::string& error, bool png, const std::string& played) {
    // The error code keeps this call from throwing. A folder that could not be made shows up as a
    // failure to write levels.csv.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path dir(folder);
    auto write = [&](const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends as "\n" on every platform.
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test, because buffered text may reach the disk only now and a full
        // disk would show only here.
        out.close();
        if (!out) {
            error = (dir / name).string() + ": cannot be written";
            return false;
        }
        return true;
    };
    if (!write("levels.csv", LevelsCsv(runs)) || !write("purchases.csv", PurchasesCsv(runs)) ||
        !write("affordable.csv", AffordableCsv(runs)) ||
        !write("wallet.csv", WalletCsv(runs)) || !write("summary.md", SummaryMarkdown(runs, targets, played)))
        return false;
    // Holds copies of the runs, samples included, because PlotLevel takes a vector of runs and not
    // of pointers.
    std::map<int, std::vector<LevelRun>> byLevel;
    for (const LevelRun& r : runs) byLevel[r.level].push_back(r);
    for (const auto& [level, list] : byLevel) {
        const std::string path = (dir / ("level" + std::to_string(level) + ".svg")).string();
        if (!PlotLevel(path, level, list, error)) return false;
        if (png && !PlotLevel((dir / ("level" + std::to_string(level) + ".png")).string(), level, list, error)) return false;
    }
    return true;
}

}  // namespace easel
