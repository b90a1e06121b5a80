/*
 * Turns the arguments after "simulate" into a plan, plays it and reports the result. The parsed
 * options feed the simulation, which calls back into a progress bar while it plays and polls for a
 * quit signal. The finished runs then go to the balance report, together with a sentence on how
 * their levels were started, and to a short list per level on standard output. The signal handlers
 * have to be in place before the simulation starts, and the bar is wiped before anything else is
 * printed.
 */
#include "app/SimulateCommand.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>

#include "app/BalanceReport.h"
#include "app/QuitSignals.h"
#include "platform/core/Log.h"

namespace easel {

namespace {

// Accepts a string only when all of it is a decimal number within lo to hi: "12x" fails because
// parsing stops before the end, and an empty string or an overflowing number fails through the
// error code. A number outside the range is still written to out, so callers must not use out
// after false.
bool Whole(const std::string& s, int lo, int hi, int& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

constexpr int kLevels = 5;

// A bar over the seeds and levels to play; a level's share fills with its game time against
// the strategy's limit, and jumps to full when its gate is paid.
class ProgressBar {
public:
    ProgressBar(int jobs, double limitSeconds) : jobs_(jobs), limit_(limitSeconds), shown_(isatty(STDOUT_FILENO) != 0) {}
    void Show(int level, std::uint64_t seed, double seconds) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        const auto key = std::make_pair(level, seed);
        // A new level and seed pair means that the job before it is over. Level 0 marks that no
        // job has been shown yet, so the first pair doesn't count as a finished one.
        if (key != current_) {
            if (current_.first) ++done_;
            current_ = key;
        }
        // Redraws at most ten times a second. The job count above is updated first, so a skipped
        // redraw can't lose a finished job.
        if (now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        // Finished jobs plus the current one's share, over all jobs. With 25 jobs, 3 done and the
        // current one 30 minutes into a limit of 60, this is 3.5 / 25 = 0.14, drawn as 14% and 4
        // of the 30 marks. Both caps keep the bar from running past its width, which would make
        // the count of dashes negative.
        const double part = std::min(1.0, (done_ + std::min(1.0, seconds / limit_)) / std::max(1, jobs_));
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(part * kWidth);
        std::printf("\r[%s%s] %3d%%  level %d, seed %llu: %5.1f game min ", std::string(filled, '#').c_str(),
                    std::string(kWidth - filled, '-').c_str(), static_cast<int>(part * 100), level,
                    static_cast<unsigned long long>(seed), seconds / 60);
        std::fflush(stdout);
    }
    void End() {
        if (!shown_) return;
        // Overwrites the bar with 80 spaces and returns to the start of the line, so that the next
        // output begins on an empty one.
        std::printf("\r%*s\r", 80, "");
        std::fflush(stdout);
    }

private:
    int jobs_;
    double limit_;
    bool shown_;
    int done_ = 0;
    std::pair<int, std::uint64_t> current_{0, 0};
    std::chrono::steady_clock::time_point last_{};
};

// How the report's levels were started, for its header: the same seed's level differs between
// the two (a level played in turn starts with what the gate before it left in the wallet).
std::string PlayedAs(const SimulationPlan& plan, const std::vector<LevelRun>& runs) {
    if (!plan.inTurn)
        return "Level " + std::to_string(plan.firstLevel) +
               " alone: each seed starts it in a fresh data folder (an empty wallet, the level's own starting money"
               " at levels 2 and 3), past the first-time guide from level 2 on.";
    // The range of starting wallets over the runs above level 1, where -1 means none was seen.
    // Wallets of 12, 40 and 7 give "7 to 40"; when no run got past level 1, the range is left out
    // of the sentence.
    int low = -1, high = -1;
    for (const LevelRun& r : runs)
        if (r.level > 1) {
            low = low < 0 ? r.startWallet : std::min(low, r.startWallet);
            high = std::max(high, r.startWallet);
        }
    std::string s =
        "Every level in turn: each seed starts a fresh game at level 1 and goes on through the win panel's continue, as "
        "a player does, so a level starts with what the gate before it left in the wallet";
    if (low >= 0) s += " (" + std::to_string(low) + " to " + std::to_string(high) + " coins here)";
    return s + " and, at levels 2 and 3, the level's own starting money. `easel simulate --level N` plays level N alone "
               "from a fresh data folder instead.";
}

}  // namespace

std::string SimulateHelp() {
    return "usage: easel simulate [--level N | --all] [--seeds K | --seed S] [--strategy FILE] [--out DIR] [--png] [--content DIR] [--verbose]\n"
           "  plays levels headless with a scripted player over seeds 1..K and writes a balance report\n"
           "  --level N      level N alone (1 to 5), started in a fresh data folder\n"
           "  --all          every level in turn from a fresh start at level 1 (the default)\n"
           "  --seeds K      how many seeds (default 5)\n"
           "  --seed S       seed S alone (to play seeds side by side in several processes)\n"
           "  --strategy F   the player's strategy, a JSON file (see docs/balance/strategy.json)\n"
           "  --out DIR      the report's folder (default docs/balance)\n"
           "  --png          the plots as PNG too (through PLplot's cairo driver)\n"
           "  --verbose, -v  the game's debug lines on the terminal (the player's errands with their\n"
           "                 game second)\n"
           "  --content DIR  the content folder (default: the one found next to the program)\n";
}

// Works on a local copy and assigns it to out only at the end, so a failed parse leaves the
// caller's options as they were. Flags are read from left to right and a later one overrides an
// earlier one: "--level 3 --all" plays every level. Help doesn't end the parsing, so a bad flag
// after it is still an error.
bool ParseSimulateOptions(const std::vector<std::string>& args, SimulateOptions& out, std::string& error) {
    SimulateOptions o;
    o.plan.firstLevel = 1;
    o.plan.lastLevel = kLevels;
    o.plan.inTurn = true;
    int seeds = 5;
    int onlySeed = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the flag's value and moves the loop's index past it, so that
        // it isn't read as a flag itself. False when the flag is the last argument.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--all") {
            o.plan.firstLevel = 1;
            o.plan.lastLevel = kLevels;
            o.plan.inTurn = true;
        } else if (arg == "--level") {
            int n = 0;
            if (!value(v) || !Whole(v, 1, kLevels, n)) {
                error = "--level needs a level from 1 to " + std::to_string(kLevels);
                return false;
            }
            o.plan.firstLevel = o.plan.lastLevel = n;
            o.plan.inTurn = false;
        } else if (arg == "--seeds") {
            if (!value(v) || !Whole(v, 1, 100, seeds)) {
                error = "--seeds needs a number of seeds from 1 to 100";
                return false;
            }
        } else if (arg == "--seed") {
            if (!value(v) || !Whole(v, 1, 100000, onlySeed)) {
                error = "--seed needs a seed from 1 to 100000";
                return false;
            }
        } else if (arg == "--strategy") {
            if (!value(v)) {
                error = "--strategy needs a file";
                return false;
            }
            if (!LoadSimulationStrategy(v, o.plan.strategy, error)) return false;
        } else if (arg == "--out") {
            if (!value(o.out)) {
                error = "--out needs a folder";
                return false;
            }
        } else if (arg == "--verbose" || arg == "-v") {
            o.verbose = true;
        } else if (arg == "--png") {
            o.png = true;
        } else if (arg == "--content") {
            if (!value(o.plan.contentDir)) {
                error = "--content needs a folder";
                return false;
            }
        } else {
            error = "unknown flag for simulate: " + arg;
            return false;
        }
    }
    o.plan.seeds.clear();
    // Zero means that no single seed was given, since the accepted range starts at 1. A single
    // seed wins over a seed count whichever comes first; otherwise a count of 3 gives seeds 1, 2
    // and 3.
    if (onlySeed) o.plan.seeds.push_back(static_cast<std::uint64_t>(onlySeed));
    else
        for (int s = 1; s <= seeds; ++s) o.plan.seeds.push_back(static_cast<std::uint64_t>(s));
    out = o;
    return true;
}

// Exit status 2 stands for bad arguments, an unreadable strategy among them, 1 for a simulation or
// report that failed, and 0 for a written report or the help text.
int RunSimulateCommand(const std::vector<std::string>& args) {
    SimulateOptions o;
    std::string error;
    if (!ParseSimulateOptions(args, o, error)) {
        std::fprintf(stderr, "easel simulate: %s\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(SimulateHelp().c_str(), stdout);
        return 0;
    }
    Log::SetEchoLevel(o.verbose ? LogLevel::Info : LogLevel::Error);
    // SIGINT, SIGTERM or SIGHUP end the run between two frames, so that the seed's temporary
    // data folder is removed as at a normal end; then the signal ends the process as it would have.
    InstallQuitSignals();
    o.plan.stop = [] { return QuitSignalReceived() != 0; };
    const int levels = o.plan.lastLevel - o.plan.firstLevel + 1;
    // The bar's total is levels times seeds, so 5 levels over 5 seeds make 25 jobs. The strategy's
    // limit is in minutes and the bar counts in seconds.
    ProgressBar bar(levels * static_cast<int>(o.plan.seeds.size()), o.plan.strategy.maxMinutes * 60.0);
    std::vector<LevelRun> runs;
    const bool ok = RunSimulation(o.plan, [&](int level, std::uint64_t seed, double t) { bar.Show(level, seed, t); }, runs,
                                  error);
    bar.End();
    // Only a run that was cut short ends here; if the simulation completed, the report is still
    // written even when a signal has arrived. Restoring the default action before raising the
    // signal again lets the parent process see a death by that signal. The return is reached only
    // if the raise doesn't end the process, and gives the shell's usual status, such as 130 for
    // SIGINT (2).
    if (const int signal = QuitSignalReceived(); !ok && signal != 0) {
        std::fprintf(stderr, "easel simulate: stopped by signal %d before the end; no report written\n", signal);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return 128 + signal;
    }
    if (!ok) {
        std::fprintf(stderr, "easel simulate: %s\n", error.c_str());
        return 1;
    }
    const PacingTargets targets;
    if (!WriteBalanceReport(o.out, runs, targets, error, o.png, PlayedAs(o.plan, runs))) {
        std::fprintf(stderr, "easel simulate: %s\n", error.c_str());
        return 1;
    }
    // Groups the runs by level in ascending order, since they arrive seed by seed. The map holds
    // pointers into the vector of runs, which must not grow or move while they are in use.
    std::map<int, std::vector<const LevelRun*>> byLevel;
    for (const LevelRun& r : runs) byLevel[r.level].push_back(&r);
    for (const auto& [level, list] : byLevel) {
        std::printf("level %d:", level);
        for (const LevelRun* r : list) {
            if (r->reachedGate)
                std::printf("  seed %llu %.1f min (%.2f s wall)", static_cast<unsigned long long>(r->seed), r->gateSecond / 60,
                            r->wallSeconds);
            else
                std::printf("  seed %llu not reached", static_cast<unsigned long long>(r->seed));
        }
        std::printf("\n");
    }
    std::printf("easel simulate: report written to %s (summary.md, levels.csv, purchases.csv, wallet.csv, level*.svg)\n",
                o.out.c_str());
    return 0;
}

}  // namespace easel
