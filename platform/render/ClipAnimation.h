#pragma once
// Keyframed clips that move, turn, scale, show or hide an object and its children, and call
// bound operations at chosen times (animation events): a floor marking's pulse at each
// payment, a panel that pops in and then tells its behaviour it has finished.
//
// A track animates one property of the object at `path` ("" the object itself, else a child
// path "a/b" under it). Paths are looked up when a clip starts and again only when objects are
// added, removed or reordered below the animation's object (Transform::hierarchyVersion), not
// every frame; a target taken away is left alone, and one put back under the path is found
// again. A renamed object is found under its new name at the next Play. With `relative` the keyed values are taken from the pose the object
// had when the animation started (scale multiplies, position and angles add), so one preset
// serves objects of any size. Keys are blended linearly and held past the ends.
// An event calls its operation (TypeRegistry::Call) on every component of the animation's
// own object whose type has it; each event fires once per pass through its time.
//
// Play restarts the clip from 0; Stop leaves the pose where it is. A restart keeps the rest
// pose of the clip's earlier runs unless something else has moved the object since, so a
// pulse restarted often never grows. Hiding the object stops it.
// The clip advances after Update (in LateUpdate) by the frame time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/BoundArgument.h"

namespace easel {

enum class ClipProperty : int { LocalPosition = 0, LocalScale, LocalEulerAngles, Active };

struct ClipKey {
    float time = 0;   // seconds from the clip start
    Vec3 value{0};    // Active: x > 0.5 shows
};

struct ClipTrack {
    std::string path;
    ClipProperty property = ClipProperty::LocalScale;
    bool relative = true;
    std::vector<ClipKey> keys;  // sorted by time
};

struct ClipEvent {
    float time = 0;
    std::string operation;
    BoundArgument argument;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;

    // Built-in clips by name: "pulse" (a quick swell of the scale), "pop" (grows from 0),
    // "bounce" (hops up and down, looping), "spin" (turns about y, looping), "shake" (wiggles
    // about z). An unknown name gives an empty clip of that name.
    static AnimationClip Preset(std::string_view name);
};

class ClipAnimation final : public Behaviour {
public:
    std::vector<AnimationClip> clips;
    // When clips is empty at Awake, a clip is made from this preset name (authored data).
    std::string preset;
    bool playOnAwake = false;

    void Play();                       // the first clip
    bool Play(std::string_view name);  // false when there is no such clip
    void Stop();
    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const;
    float time() const { return time_; }
    // Applies the current clip at time t (seconds) without advancing; used by tests and tools.
    void Sample(float t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Rest {
        Vec3 position{0}, scale{1}, euler{0};
        Vec3 written{0};     // what this clip last set the track's property to
        bool posed = false;  // written holds a value
    };
    void Begin(int clip);
    void ResolveTargets(const AnimationClip& c);
    void Apply(const AnimationClip& c, float t);
    void FireEvents(const AnimationClip& c, float from, float to, bool includeFrom);
    int current_ = -1;
    float time_ = 0;
    bool playing_ = false;
    bool firstStep_ = false;
    int restClip_ = -1;        // the clip rests_ belongs to
    std::vector<Rest> rests_;  // per track of restClip_, kept across Stop and Play
    std::vector<Ref<Transform>> targets_;  // per track of the current clip; none when not found
    std::uint64_t targetsVersion_ = 0;     // this transform's hierarchyVersion at the lookup
};

}  // namespace easel
