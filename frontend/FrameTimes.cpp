/*
 * Records the cost, spacing and draw calls of each frame and turns them into summaries and text.
 * Add puts every sample in a sliding window and, once the warm-up is over, in the list for the
 * whole run as well. Recent and Run pass those two sets through the same Summarise, which may be
 * done at any time, as an empty set gives zeros.
 */
#include "frontend/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace easel {
namespace {

// A NaN let through would break the ordering std::sort relies on and spoil the running sums for
// good.
double Clean(double ms) { return std::isfinite(ms) && ms > 0 ? ms : 0; }

// Nearest rank: the smallest value with at least p of the samples at or below it.
template <class T>
T Percentile(const std::vector<T>& sorted, double p) {
    if (sorted.empty()) return T{};
    const auto n = static_cast<double>(sorted.size());
    // Ranks count from 1, hence the - 1 below. Of 4 samples the median is rank 2, the lower of the
    // middle two; with fewer than 100 samples p99 is the worst one.
    const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(p * n)));
    return sorted[std::min(rank, sorted.size()) - 1];
}

// Text beyond 255 characters is cut. The arguments go straight to snprintf, so their types must
// match the format and strings must be passed as C strings.
std::string Format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

void FrameTimes::Add(double workMs, double intervalMs, int drawCalls) {
    const Sample s{static_cast<float>(Clean(workMs)), static_cast<float>(Clean(intervalMs)), std::max(drawCalls, 0)};
    ++total_;
    // Tested before elapsed_ grows, so the sample that crosses the limit still counts as warm-up:
    // with a limit of 2 s, one added at 1.99 s does, however long its interval.
    const bool warmUp = elapsed_ < warmUpSeconds_;  // the frame started within the warm-up
    elapsed_ += s.intervalMs / 1000.0;
    if (warmUp) {
        ++warmUpFrames_;
        warmUpWorst_ = std::max(warmUpWorst_, static_cast<double>(s.workMs));
    } else {
        run_.push_back(s);
    }
    recent_.push_back(s);
    recentSpan_ += s.intervalMs / 1000.0;
    // Keep whole frames that fit in the window, and always the latest one.
    while (recent_.size() > 1 && recentSpan_ - recent_.front().intervalMs / 1000.0 >= recentSeconds_) {
        // Reached only if the samples left still cover recentSeconds_. With 5 s, a span of 5.02
        // and an oldest interval of 0.03, nothing goes, as 4.99 would be left.
        recentSpan_ -= recent_.front().intervalMs / 1000.0;
        recent_.pop_front();
    }
}

FrameSummary FrameTimes::Summarise(const std::vector<Sample>& samples) {
    FrameSummary out;
    out.frames = static_cast<int>(samples.size());
    if (samples.empty()) return out;
    std::vector<float> work, interval;
    std::vector<int> draws;
    work.reserve(samples.size());
    interval.reserve(samples.size());
    draws.reserve(samples.size());
    for (const Sample& s : samples) {
        work.push_back(s.workMs);
        interval.push_back(s.intervalMs);
        draws.push_back(s.drawCalls);
        out.seconds += s.intervalMs / 1000.0;
    }
    // Each column is sorted on its own, so the median work and the median interval may come from
    // different frames.
    std::sort(work.begin(), work.end());
    std::sort(interval.begin(), interval.end());
    std::sort(draws.begin(), draws.end());
    // The rate is frames over total time, not a mean of each frame's rate; intervals that are all
    // 0 give 0 instead of a division by zero.
    out.fps = out.seconds > 0 ? out.frames / out.seconds : 0;
    out.medianMs = Percentile(work, 0.5);
    out.p90Ms = Percentile(work, 0.9);
    out.p99Ms = Percentile(work, 0.99);
    out.worstMs = work.back();
    out.intervalMedianMs = Percentile(interval, 0.5);
    out.intervalP99Ms = Percentile(interval, 0.99);
    out.drawCallsMedian = Percentile(draws, 0.5);
    out.drawCallsMax = draws.back();
    return out;
}

FrameSummary FrameTimes::Recent() const { return Summarise({recent_.begin(), recent_.end()}); }

FrameSummary FrameTimes::Run() const { return Summarise(run_); }

std::vector<std::string> ReadoutLines(const FrameSummary& r, const std::string& quality) {
    return {Format("%.1f fps   %d draw calls", r.fps, r.drawCallsMedian),
            Format("frame %.1f ms median, %.1f worst", r.medianMs, r.worstMs),
            quality};
}

std::string RunSummaryText(const FrameTimes& t, const std::string& quality) {
    const FrameSummary run = t.Run(), recent = t.Recent();
    std::string out = Format("frames: %lld in all; first %d (warm-up, worst %.1f ms) left out\n",
                             static_cast<long long>(t.totalFrames()), t.warmUpFrames(), t.warmUpWorstMs());
    auto line = [&](const char* name, const FrameSummary& s) {
        out += Format("%s: %d frames in %.1f s, %.1f fps; frame work median %.2f ms, p90 %.2f, p99 %.2f, worst %.2f;"
                      " interval median %.2f ms, p99 %.2f; draw calls median %d, max %d\n",
                      name, s.frames, s.seconds, s.fps, s.medianMs, s.p90Ms, s.p99Ms, s.worstMs, s.intervalMedianMs,
                      s.intervalP99Ms, s.drawCallsMedian, s.drawCallsMax);
    };
    line("run", run);
    line("last seconds", recent);
    out += "quality at exit: " + quality + "\n";
    return out;
}

}  // namespace easel
