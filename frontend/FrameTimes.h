#pragma once
// Frame times as the window measures them, for the readout (F3) and the summary of `--stats`.
//
// Per frame the loop records two wall-clock times in milliseconds:
//   work     - from the start of the frame's events to the return of the buffer swap: what a
//              frame costs (step, sound, drawing, the driver's rasterising), without the sleep
//              that paces the loop to the target rate;
//   interval - from the previous frame's start to this one's: what the player sees (1000 /
//              interval is the frame rate); the first frame's is its work time.
// and the draw calls of the frame. Summaries cover either the frames of the last
// `recentSeconds` of wall time or the whole run after its first `warmUpSeconds` (shader
// compilation and the first choice of quality fall in there).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace easel {

struct FrameSummary {
    int frames = 0;
    double seconds = 0;      // wall time the frames span (sum of their intervals)
    double fps = 0;          // frames / seconds
    double medianMs = 0;     // work time: median, 90th and 99th percentile, worst
    double p90Ms = 0;
    double p99Ms = 0;
    double worstMs = 0;
    double intervalMedianMs = 0;
    double intervalP99Ms = 0;
    int drawCallsMedian = 0;
    int drawCallsMax = 0;
};

class FrameTimes {
public:
    explicit FrameTimes(double recentSeconds = 5.0, double warmUpSeconds = 2.0)
        : recentSeconds_(recentSeconds), warmUpSeconds_(warmUpSeconds) {}

    // Negative or non-finite times count as 0.
    void Add(double workMs, double intervalMs, int drawCalls);

    FrameSummary Recent() const;  // the frames of the last recentSeconds
    FrameSummary Run() const;     // every frame after the first warmUpSeconds
    int warmUpFrames() const { return warmUpFrames_; }
    double warmUpWorstMs() const { return warmUpWorst_; }
    std::int64_t totalFrames() const { return total_; }

private:
    struct Sample {
        float workMs, intervalMs;
        int drawCalls;
    };
    static FrameSummary Summarise(const std::vector<Sample>& samples);

    double recentSeconds_, warmUpSeconds_;
    double elapsed_ = 0;        // wall seconds since the first frame
    double recentSpan_ = 0;     // seconds covered by recent_
    std::deque<Sample> recent_;
    std::vector<Sample> run_;   // after the warm-up (12 bytes a frame: an hour is 2.6 MB)
    int warmUpFrames_ = 0;
    double warmUpWorst_ = 0;
    std::int64_t total_ = 0;
};

// "60.0 fps  frame 9.8 ms median, 14.1 worst  12 draws" style lines for the readout.
std::vector<std::string> ReadoutLines(const FrameSummary& recent, const std::string& quality);
// The one-paragraph summary `--stats` prints at exit.
std::string RunSummaryText(const FrameTimes& times, const std::string& quality);

}  // namespace easel
