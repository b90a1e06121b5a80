/*
 * Reads and writes the player's quality choices, and adjusts whatever they leave open from
 * measured frame times. ResolveQualitySetting layers the command line over the preferences into a
 * QualitySetting, the type from which the AutoQuality constructor cuts the full ladder down to the
 * rungs still open. After that Observe is fed one frame at a time: it lets a change settle,
 * collects work times and moves along the ladder through MoveTo, which empties the samples so that
 * two qualities are not mixed in one median.
 */
#include "frontend/RenderQuality.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/data/Preferences.h"

namespace easel {
namespace {

constexpr int kSettleFrames = 10;
constexpr std::size_t kDownWindow = 20;
// Slow frames are judged sooner: after this much time, whatever the count (at least three
// settled frames; one after a change).
constexpr double kSettleSeconds = 0.3;
constexpr double kDownSeconds = 0.5;
constexpr std::size_t kFewestFrames = 3;
constexpr double kUpWindowSeconds = 2.0;
constexpr double kTrialSeconds = 3.0;
constexpr double kFirstBackoffSeconds = 10.0;
constexpr double kMaxBackoffSeconds = 80.0;

// Best first; each rung costs visibly less than the one above on a software rasteriser.
const RenderQuality kFullLadder[] = {
    {1.0f, ShadowQuality::High},   {1.0f, ShadowQuality::Medium}, {0.85f, ShadowQuality::Medium},
    {0.75f, ShadowQuality::Low},   {0.65f, ShadowQuality::Low},   {0.5f, ShadowQuality::Low},
};

}  // namespace

const char* ShadowQualityName(ShadowQuality q) {
    switch (q) {
        case ShadowQuality::Off: return "off";
        case ShadowQuality::Low: return "low";
        case ShadowQuality::Medium: return "medium";
        case ShadowQuality::High: return "high";
    }
    return "high";
}

// Compares with ShadowQualityName's own texts, so the two cannot drift apart. The match is exact
// and case counts; `out` is left alone on failure.
bool ParseShadowQuality(std::string_view text, ShadowQuality& out) {
    for (ShadowQuality q : {ShadowQuality::Off, ShadowQuality::Low, ShadowQuality::Medium, ShadowQuality::High})
        if (text == ShadowQualityName(q)) {
            out = q;
            return true;
        }
    return false;
}

std::string Describe(const RenderQuality& q) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "scale %.2f, shadows %s", q.scale, ShadowQualityName(q.shadows));
    return buf;
}

QualitySetting ReadQualitySetting(const Preferences& prefs) {
    QualitySetting s;
    const int percent = prefs.GetInt(kRenderScaleKey, 0);
    if (percent >= static_cast<int>(kMinRenderScale * 100) && percent <= 100) s.scale = static_cast<float>(percent) / 100;
    const int shadows = prefs.GetInt(kShadowQualityKey, 0);
    // Stored one above the enum, as 0 is taken by automatic: 3 reads as Medium, whose value is 2.
    if (shadows >= 1 && shadows <= 4) s.shadows = static_cast<ShadowQuality>(shadows - 1);
    return s;
}

void WriteQualitySetting(Preferences& prefs, const QualitySetting& s) {
    // Rounding matters: a float a hair under a whole percent would otherwise be cut to the percent
    // below.
    prefs.SetInt(kRenderScaleKey, s.scale ? static_cast<int>(std::lround(*s.scale * 100)) : 0);
    prefs.SetInt(kShadowQualityKey, s.shadows ? static_cast<int>(*s.shadows) + 1 : 0);
}

bool ParseRenderScale(std::string_view text, std::optional<float>& out) {
    if (text == "auto") {
        out.reset();
        return true;
    }
    float v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up the whole text, so "0.7x" fails; from_chars also accepts "inf" and
    // "nan", hence the finite test.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    if (v < kMinRenderScale - 1e-6f || v > 1.0f + 1e-6f) return false;
    out = std::clamp(v, kMinRenderScale, 1.0f);
    return true;
}

QualitySetting ResolveQualitySetting(const Preferences& prefs, std::string_view scaleFlag,
                                     std::string_view shadowsFlag, bool deterministic) {
    QualitySetting s = ReadQualitySetting(prefs);
    if (!scaleFlag.empty()) {
        std::optional<float> v;
        if (ParseRenderScale(scaleFlag, v)) s.scale = v;
    }
    if (shadowsFlag == "auto") {
        s.shadows.reset();
    } else if (ShadowQuality q; !shadowsFlag.empty() && ParseShadowQuality(shadowsFlag, q)) {
        s.shadows = q;
    }
    if (deterministic) {
        if (!s.scale && scaleFlag != "auto") s.scale = 1.0f;
        if (!s.shadows && shadowsFlag != "auto") s.shadows = ShadowQuality::High;
    }
    return s;
}

// Fixed parts overwrite each rung, and neighbours that become equal are merged. With the scale
// fixed at 1 the six rungs shrink to three, one each for high, medium and low; with both parts
// fixed one is left. At 60 frames a second the budget is 16.67 * 0.9 = 15 ms.
AutoQuality::AutoQuality(QualitySetting fixed, double framePeriodMs) : budgetMs_(framePeriodMs * 0.9) {
    for (RenderQuality q : kFullLadder) {
        if (fixed.scale) q.scale = *fixed.scale;
        if (fixed.shadows) q.shadows = *fixed.shadows;
        if (ladder_.empty() || !(ladder_.back() == q)) ladder_.push_back(q);
    }
    blockedUntil_.assign(ladder_.size(), 0);
    backoff_.assign(ladder_.size(), kFirstBackoffSeconds);
    settle_ = kSettleFrames;
}

// Needs at least one sample. nth_element places just the middle value of the copy; an even count
// gives the upper of the two middle ones.
double AutoQuality::Median(std::size_t lastN) const {
    lastN = std::min(lastN, samples_.size());
    std::vector<float> v(samples_.end() - static_cast<std::ptrdiff_t>(lastN), samples_.end());
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void AutoQuality::MoveTo(int rung) {
    rung_ = std::clamp(rung, 0, static_cast<int>(ladder_.size()) - 1);
    samples_.clear();
    settle_ = kSettleFrames;
    changedAt_ = clock_;
}

bool AutoQuality::Observe(double workMs, double intervalMs) {
    clock_ += std::max(intervalMs, 0.0) / 1000.0;
    if (fixed()) return false;
    if (settle_ > 0) {
        --settle_;
        // The first frame after a change is left out whatever its length. With frames of 200 ms
        // the second one ends at 0.4 s, past the limit, and is already counted; at 60 a second ten
        // are skipped.
        if (clock_ - changedAt_ < kSettleSeconds || settle_ >= kSettleFrames - 1) {
            sampleStart_ = clock_;
            return false;
        }
        settle_ = 0;
    }
    // The first sample's own interval belongs to the sampled time, so the start lies before that
    // frame.
    if (samples_.empty()) sampleStart_ = clock_ - std::max(intervalMs, 0.0) / 1000.0;
    samples_.push_back(static_cast<float>(std::max(workMs, 0.0)));
    if (samples_.size() > 2400) samples_.erase(samples_.begin(), samples_.begin() + 1200);  // a long stay at one rung
    const int last = static_cast<int>(ladder_.size()) - 1;

    const double sampledSeconds = clock_ - sampleStart_;  // wall time of the settled frames
    if (samples_.size() >= kDownWindow || (samples_.size() >= kFewestFrames && sampledSeconds >= kDownSeconds)) {
        const double m = Median(kDownWindow);
        if (m > budgetMs_ && rung_ < last) {
            if (triedUpFrom_ >= 0 && clock_ - changedAt_ <= kTrialSeconds && triedUpFrom_ == rung_ + 1) {
                // The step up did not hold: keep out of this rung for a while, longer each time.
                blockedUntil_[static_cast<std::size_t>(rung_)] = clock_ + backoff_[static_cast<std::size_t>(rung_)];
                backoff_[static_cast<std::size_t>(rung_)] =
                    std::min(backoff_[static_cast<std::size_t>(rung_)] * 2, kMaxBackoffSeconds);
            }
            triedUpFrom_ = -1;
            // With a budget of 15 ms, a median of 20 drops one rung and one of 25 drops two, as
            // 1.6 times the budget is 24; MoveTo stops at the last rung.
            MoveTo(rung_ + (m > budgetMs_ * 1.6 ? 2 : 1));
            return true;
        }
    }
    if (triedUpFrom_ >= 0 && clock_ - changedAt_ > kTrialSeconds) {
        // The step up held: the rung is fine again.
        backoff_[static_cast<std::size_t>(rung_)] = kFirstBackoffSeconds;
        triedUpFrom_ = -1;
    }
    if (rung_ > 0 && clock_ - changedAt_ >= kUpWindowSeconds && samples_.size() >= kDownWindow &&
        clock_ >= blockedUntil_[static_cast<std::size_t>(rung_ - 1)]) {
        // The median over about the last 2 s: frames are close to evenly spaced, so count back
        // by the mean interval since the change.
        std::size_t n = kDownWindow;
        const double meanInterval = sampledSeconds / static_cast<double>(samples_.size());
        if (meanInterval > 0) n = std::max(n, static_cast<std::size_t>(kUpWindowSeconds / meanInterval));
        // Well below the budget, 9.75 ms of 15, since the rung above costs more; a smaller gap
        // could bounce straight back.
        if (Median(n) < budgetMs_ * 0.65) {
            triedUpFrom_ = rung_;
            MoveTo(rung_ - 1);
            return true;
        }
    }
    return false;
}

}  // namespace easel
