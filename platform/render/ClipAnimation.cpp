/*
 * Samples keyed tracks into transforms and calls the operations of timed events. Begin selects a
 * clip, finds its targets and settles the rest poses; LateUpdate then advances time_, with Apply
 * writing the poses and FireEvents making the calls. targets_ and rests_ are indexed by track
 * number, so they must stay in step with the clip's tracks. Events run other code that may stop
 * the animation or start another clip, which is why LateUpdate looks at playing_ and current_
 * again after firing.
 */
#include "platform/render/ClipAnimation.h"

#include <cmath>

#include "platform/data/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace easel {
namespace {

// Needs keys sorted by time. In "pulse", t = 0.06 lies halfway between the keys at 0 and 0.12,
// giving 1.09. Two inner keys at the same time make a jump: the earlier value holds at that time,
// the later one just after it.
Vec3 SampleKeys(const std::vector<ClipKey>& keys, float t) {
    if (keys.empty()) return Vec3(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return glm::mix(keys[i - 1].value, keys[i].value, f);
        }
    return keys.back().value;
}

// The value of the property a track animates, as the transform holds it now.
Vec3 PoseOf(const Transform& t, ClipProperty p) {
    switch (p) {
        case ClipProperty::LocalPosition: return t.localPosition();
        case ClipProperty::LocalScale: return t.localScale();
        case ClipProperty::LocalEulerAngles: return t.localEulerAngles();
        case ClipProperty::Active: break;
    }
    // Active is reported as 1 or 0 in all three components, so that it compares like the other
    // properties.
    return Vec3(t.gameObject().activeSelf() ? 1.0f : 0.0f);
}

// The path stays empty and relative stays true, so preset tracks act on the animation's own
// object, starting from its rest pose.
ClipTrack Track(ClipProperty p, std::vector<ClipKey> keys) {
    ClipTrack t;
    t.property = p;
    t.keys = std::move(keys);
    return t;
}

}  // namespace

// An unknown name keeps the default length of 1 with no tracks, so it still plays for a second
// without moving anything.
AnimationClip AnimationClip::Preset(std::string_view name) {
    AnimationClip c;
    c.name = std::string(name);
    if (name == "pulse") {
        c.length = 0.3f;
        c.tracks.push_back(Track(ClipProperty::LocalScale, {{0, Vec3(1)}, {0.12f, Vec3(1.18f)}, {0.3f, Vec3(1)}}));
    } else if (name == "pop") {
        c.length = 0.35f;
        c.tracks.push_back(Track(ClipProperty::LocalScale,
                                 {{0, Vec3(0)}, {0.22f, Vec3(1.12f)}, {0.35f, Vec3(1)}}));
    } else if (name == "bounce") {
        c.length = 0.8f;
        c.loop = true;
        c.tracks.push_back(Track(ClipProperty::LocalPosition,
                                 {{0, Vec3(0)}, {0.4f, Vec3(0, 0.25f, 0)}, {0.8f, Vec3(0)}}));
    } else if (name == "spin") {
        // A turn of 360 degrees ends in the orientation it began with, so the loop shows no seam.
        c.length = 2.0f;
        c.loop = true;
        c.tracks.push_back(Track(ClipProperty::LocalEulerAngles, {{0, Vec3(0)}, {2.0f, Vec3(0, 360, 0)}}));
    } else if (name == "shake") {
        c.length = 0.4f;
        c.tracks.push_back(Track(ClipProperty::LocalEulerAngles, {{0, Vec3(0)},
                                                                   {0.1f, Vec3(0, 0, 12)},
                                                                   {0.2f, Vec3(0, 0, -12)},
                                                                   {0.3f, Vec3(0, 0, 6)},
                                                                   {0.4f, Vec3(0)}}));
    }
    return c;
}

void ClipAnimation::Awake() {
    // Authored clips win: the preset is ignored when there are any.
    if (clips.empty() && !preset.empty()) clips.push_back(AnimationClip::Preset(preset));
}

void ClipAnimation::OnEnable() {
    // Runs at every enabling, not just the first, so hiding and showing the object starts the
    // first clip again.
    if (playOnAwake) Play();
}

void ClipAnimation::OnDisable() { playing_ = false; }

void ClipAnimation::Play() {
    if (!clips.empty()) Begin(0);
}

bool ClipAnimation::Play(std::string_view name) {
    // With duplicate names the first clip in the list wins.
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            Begin(static_cast<int>(i));
            return true;
        }
    return false;
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
    return playing_ && current_ >= 0 && clips[static_cast<std::size_t>(current_)].name == name;
}

void ClipAnimation::Stop() { playing_ = false; }

void ClipAnimation::Begin(int clip) {
    // A restart keeps the rest pose the clip was authored against, whether the run it follows
    // was interrupted mid-swell or stopped first: a pulse restarted at every payment must not
    // take the swollen size as its new rest. Only a track whose object was moved by something
    // else since this clip last posed it takes the new pose as its rest.
    const bool sameClip = clip == restClip_ && rests_.size() == clips[static_cast<std::size_t>(clip)].tracks.size();
    current_ = clip;
    time_ = 0;
    playing_ = true;
    firstStep_ = true;
    const AnimationClip& c = clips[static_cast<std::size_t>(clip)];
    // Fresh rests have posed false, so every target found below has its pose read. A clip started
    // over a different one therefore takes the pose that one left as its rest.
    if (!sameClip) rests_.assign(c.tracks.size(), Rest{});
    restClip_ = clip;
    // Looked up at every start: the clip's tracks or an object's name may have changed since.
    ResolveTargets(c);
    for (std::size_t i = 0; i < c.tracks.size(); ++i) {
        const ClipTrack& tr = c.tracks[i];
        Transform* t = targets_[i].get();
        if (!t) continue;
        Rest& r = rests_[i];
        // Still exactly where this clip last put it, so the older rest remains valid.
        if (r.posed && PoseOf(*t, tr.property) == r.written) continue;
        // Assigning a whole Rest also resets written and posed.
        r = {t->localPosition(), t->localScale(), t->localEulerAngles()};
    }
    // Shows the first pose at once instead of at the next LateUpdate, so "pop" is already at scale
    // 0 when Play returns.
    Apply(c, 0);
}

void ClipAnimation::ResolveTargets(const AnimationClip& c) {
    targets_.resize(c.tracks.size());
    for (std::size_t i = 0; i < c.tracks.size(); ++i) {
        const std::string& path = c.tracks[i].path;
        targets_[i] = path.empty() ? &transform() : transform().Find(path);
    }
    // Lets Apply tell with one comparison whether the lookup still holds.
    targetsVersion_ = transform().hierarchyVersion();
}

void ClipAnimation::Apply(const AnimationClip& c, float t) {
    // clips is public, so the number of tracks may have changed since the lookup. An edited path
    // with the same count goes unnoticed here until the next Play or hierarchy change.
    if (targets_.size() != c.tracks.size() || targetsVersion_ != transform().hierarchyVersion()) ResolveTargets(c);
    for (std::size_t i = 0; i < c.tracks.size(); ++i) {
        const ClipTrack& tr = c.tracks[i];
        Transform* target = targets_[i].get();
        if (!target || tr.keys.empty()) continue;
        const Vec3 v = SampleKeys(tr.keys, t);
        // A track added since Begin has no rest. It uses this neutral one, with offset 0 and scale
        // 1, so its relative values act as absolute ones.
        Rest none;
        Rest& r = i < rests_.size() ? rests_[i] : none;
        // For example, "pulse" at 0.12 s on an object with rest scale 2 sets 2 * 1.18 = 2.36.
        switch (tr.property) {
            case ClipProperty::LocalPosition: target->SetLocalPosition(tr.relative ? r.position + v : v); break;
            case ClipProperty::LocalScale: target->SetLocalScale(tr.relative ? r.scale * v : v); break;
            case ClipProperty::LocalEulerAngles: target->SetLocalEulerAngles(tr.relative ? r.euler + v : v); break;
            // These keys are blended too: from 1 at 0 s to 0 at 1 s, the object is hidden from 0.5
            // s on. The relative flag has no effect here.
            case ClipProperty::Active:
                // Never hide the animation's own object from its own clip: it would stop itself.
                if (target != &transform()) target->gameObject().SetActive(v.x > 0.5f);
                break;
        }
        // Read back from the transform rather than copied from v, so that any change the transform
        // makes to a value it is given does not look like an outside move in Begin.
        r.written = PoseOf(*target, tr.property);
        r.posed = true;
    }
}

void ClipAnimation::FireEvents(const AnimationClip& c, float from, float to, bool includeFrom) {
    for (const ClipEvent& e : c.events) {
        // The start is normally left out so that an event on the border of two steps fires once:
        // at 0.2 it belongs to the step from 0.1 to 0.2, not to the next. includeFrom lets an
        // event at 0 fire when a pass begins.
        const bool inside = includeFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
        if (!inside) continue;
        bool called = false;
        // Copy the list: an event may add or remove components.
        std::vector<Component*> targets;
        for (auto& comp : gameObject().components()) targets.push_back(comp.get());
        for (Component* comp : targets) {
            const TypeInfo* info = TypeRegistry::Of(*comp);
            if (info && info->FindOperation(e.operation)) {
                TypeRegistry::Call(*comp, e.operation, e.argument.value());
                called = true;
            }
        }
        if (!called) Log::Warning("animation event '" + e.operation + "' has no receiver on " + gameObject().name);
        if (!playing_) return;  // the event stopped or restarted the clip
    }
}

void ClipAnimation::Sample(float t) {
    // No clip has been started yet, so there is nothing to pose.
    if (current_ < 0) return;
    Apply(clips[static_cast<std::size_t>(current_)], t);
}

void ClipAnimation::LateUpdate() {
    if (!playing_ || current_ < 0) return;
    // Kept because an event may change current_ during this step.
    const int clipIndex = current_;
    const AnimationClip& c = clips[static_cast<std::size_t>(clipIndex)];
    // A clip without a positive length runs for a single step and ends, even with loop set, which
    // also keeps the wrapping below from going on forever.
    const float length = c.length > 0 ? c.length : 0.0f;
    const float from = time_;
    float to = time_ + Time::deltaTime();
    const bool first = firstStep_;
    firstStep_ = false;
    if (c.loop && length > 0) {
        FireEvents(c, from, std::min(to, length), first);
        if (!playing_ || current_ != clipIndex) return;
        // With length 0.8, a step from 0.75 to 0.85 first fires events up to 0.8, then those from
        // 0 to 0.05. A frame longer than the clip goes round several times, so that no pass loses
        // its events.
        while (to > length) {
            to -= length;
            FireEvents(c, 0, std::min(to, length), true);
            if (!playing_ || current_ != clipIndex) return;
        }
        time_ = to;
        Apply(c, time_);
        return;
    }
    if (to >= length) to = length;
    time_ = to;
    Apply(c, time_);
    // Fired after the pose is written, so operations called at the end of the clip see its final
    // pose, and an event that starts a clip does not have its first pose overwritten.
    FireEvents(c, from, to, first);
    // Only the run that reached its end is stopped: a clip switched to by an event has another
    // index, and a restarted one has time_ back at 0.
    if (playing_ && current_ == clipIndex && time_ >= length) playing_ = false;
}

// The fields cover authored data only; play state such as current_, time_ and the rest poses is
// not registered.
static TypeRegistrar reg([] {
    RegisterStruct<ClipKey>("ClipKey");
    Fields<ClipKey>().Field("time", &ClipKey::time).Field("value", &ClipKey::value);
    RegisterStruct<ClipTrack>("ClipTrack");
    Fields<ClipTrack>()
        .Field("path", &ClipTrack::path)
        .Field("property", &ClipTrack::property)
        .Field("relative", &ClipTrack::relative)
        .Field("keys", &ClipTrack::keys);
    RegisterStruct<ClipEvent>("ClipEvent");
    Fields<ClipEvent>()
        .Field("time", &ClipEvent::time)
        .Field("operation", &ClipEvent::operation)
        .Field("argument", &ClipEvent::argument);
    RegisterStruct<AnimationClip>("AnimationClip");
    Fields<AnimationClip>()
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("tracks", &AnimationClip::tracks)
        .Field("events", &AnimationClip::events);
    TypeRegistry::Register<ClipAnimation, Behaviour>("ClipAnimation");
    Fields<ClipAnimation>()
        .Field("clips", &ClipAnimation::clips)
        .Field("preset", &ClipAnimation::preset)
        .Field("playOnAwake", &ClipAnimation::playOnAwake);
});

}  // namespace easel
