#pragma once
// How much the renderer spends on a frame, and the choice of it from measured frame times.
//
// Two knobs, each either fixed by the player or chosen automatically:
//   render scale    - the 3D scene is drawn at this fraction of the window's width and height
//                     and stretched to the window; the interface and world texts are always
//                     drawn at the window's full resolution. 0.5 to 1.
//   shadow quality  - Off: no shadow map; Low: 512 texels across the shop, one filtered
//                     comparison lookup, round shapes cast with their coarsest cut; Medium:
//                     1024, one lookup; High: 1024, four lookups (a wider, smoother edge).
//
// Kept as preferences (integers): "RenderScale" in percent (0 or absent: automatic) and
// "ShadowQuality" (0 or absent: automatic, 1 off, 2 low, 3 medium, 4 high). The command
// line (--render-scale, --shadows) fixes them for one run. The automatic ladder uses scales
// in whole percents, so that a rung written as a preference reads back the same.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace easel {

class Preferences;

enum class ShadowQuality { Off, Low, Medium, High };

const char* ShadowQualityName(ShadowQuality q);
// "off", "low", "medium", "high"; false for anything else.
bool ParseShadowQuality(std::string_view text, ShadowQuality& out);

inline constexpr float kMinRenderScale = 0.5f;  // below this the scene turns visibly soft

struct RenderQuality {
    float scale = 1.0f;
    ShadowQuality shadows = ShadowQuality::High;
    bool operator==(const RenderQuality&) const = default;
};
std::string Describe(const RenderQuality& q);  // "scale 0.75, shadows low"

// What the player fixed; an empty part is chosen automatically.
struct QualitySetting {
    std::optional<float> scale;  // kMinRenderScale..1
    std::optional<ShadowQuality> shadows;
    bool operator==(const QualitySetting&) const = default;
};

inline constexpr const char* kRenderScaleKey = "RenderScale";
inline constexpr const char* kShadowQualityKey = "ShadowQuality";
// Values out of range read as automatic.
QualitySetting ReadQualitySetting(const Preferences& prefs);
void WriteQualitySetting(Preferences& prefs, const QualitySetting& setting);
// A render scale from the command line: a number from 0.5 to 1, or "auto".
bool ParseRenderScale(std::string_view text, std::optional<float>& out);
// The setting for a run: the preferences, overridden part by part by the command line's
// texts (empty: not given; "auto" makes that part automatic; a bad text is ignored). With
// `deterministic` (a screenshot) a part that would be automatic is the best instead, unless
// the command line asked for "auto".
QualitySetting ResolveQualitySetting(const Preferences& prefs, std::string_view scaleFlag,
                                     std::string_view shadowsFlag, bool deterministic);

// Picks the quality from each frame's work time so that frames fit the budget (90 % of the
// frame period): steps down a rung of a ladder of qualities when the median of the last
// 20 frames (or of at least 3 frames over 0.5 s, when frames are slow) is over the budget
// (two rungs when it is over 1.6 times), steps up when the median of the last 2 s is under
// 65 % of it. A step up that has to be taken back within
// 3 s is not tried again for 10 s, then 20, 40, up to 80 s: a scene that stays heavy does not
// make the picture flicker between two rungs. The frames just after a change (10, or those
// of 0.3 s, at least two) are left out: they pay for the new targets and shader variants.
class AutoQuality {
public:
    explicit AutoQuality(QualitySetting fixed = {}, double framePeriodMs = 1000.0 / 60);

    const RenderQuality& current() const { return ladder_[static_cast<std::size_t>(rung_)]; }
    // True when nothing is left to choose (both parts fixed).
    bool fixed() const { return ladder_.size() == 1; }
    const std::vector<RenderQuality>& ladder() const { return ladder_; }
    int rung() const { return rung_; }
    double budgetMs() const { return budgetMs_; }

    // One frame: its work and the wall time since the previous frame, in milliseconds.
    // True when the quality changed (it applies to the next frame).
    bool Observe(double workMs, double intervalMs);

private:
    void MoveTo(int rung);
    double Median(std::size_t lastN) const;

    std::vector<RenderQuality> ladder_;
    double budgetMs_;
    int rung_ = 0;
    std::vector<float> samples_;  // work times since the last change, settled frames only
    int settle_ = 0;
    double clock_ = 0;            // seconds since start
    double changedAt_ = 0;
    double sampleStart_ = 0;      // when the settled frames since the change began
    int triedUpFrom_ = -1;        // rung we stepped up from, while the step is on trial
    std::vector<double> blockedUntil_;  // per rung: no step up into it before this time
    std::vector<double> backoff_;
};

}  // namespace easel
