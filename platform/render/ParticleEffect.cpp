/*
 * Derives the live particles of an effect afresh on each request instead of stepping them. Play,
 * Stop and Clear just write flags, times and a play serial; ForEachParticle combines these with
 * the game time and settings() to find which births are still alive. The random part of a path is
 * a hash of seed, serial, particle index and channel, so the same state at the same time gives the
 * same particles at any frame rate. Public fields are read at each request, so changing one in
 * mid-play also reshapes particles already in flight.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Icons.h"

namespace easel {
namespace {

// Indexed by the enum value, so the order must follow ParticleKind.
constexpr std::array<std::string_view, static_cast<int>(ParticleKind::Count)> kKindNames = {
    "confetti", "sparkle", "mist", "speedLines", "sleepMarks", "burst", "ring"};
constexpr int kMaxParticles = 2000;

double Now() {
    Engine* e = Engine::Current();
    return e ? e->time().time : 0.0;
}

// A small integer hash: the same (seed, index, channel) always gives the same value in 0..1.
float Hash01(std::uint32_t seed, std::uint32_t index, std::uint32_t channel) {
    // The offsets keep a zero index or channel from dropping out of the mix, and separate
    // multipliers make index 1, channel 2 differ from index 2, channel 1.
    std::uint32_t h = seed * 0x9E3779B1u ^ (index + 0x7F4A7C15u) * 0x85EBCA77u ^ (channel + 1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// Rows follow the order of ParticleKind. The kind indexes the table directly and must be below
// Count.
const ParticleEffect::Settings& KindDefaults(ParticleKind k) {
    // rate, burst, lifetime, size, speed
    static const std::array<ParticleEffect::Settings, static_cast<int>(ParticleKind::Count)> table = {{
        {60, 80, 2.2f, 0.16f, 7.0f},   // confetti
        {10, 4, 0.9f, 0.28f, 0.3f},    // sparkle
        {45, 0, 0.7f, 0.22f, 2.2f},    // mist
        {30, 0, 0.45f, 0.06f, 14.0f},  // speed lines
        {1.2f, 1, 2.4f, 0.35f, 0.5f},  // sleep marks
        {0, 40, 0.6f, 0.22f, 4.0f},    // burst
        {1.2f, 1, 1.6f, 1.6f, 0.0f},   // ring
    }};
    return table[static_cast<std::size_t>(k)];
}

}  // namespace

std::string_view ParticleKindName(ParticleKind k) {
    const int i = static_cast<int>(k);
    return i >= 0 && i < static_cast<int>(ParticleKind::Count) ? kKindNames[static_cast<std::size_t>(i)] : "sparkle";
}

// Matches the exact lower-case names; k is left alone when none fits.
bool ParseParticleKind(std::string_view name, ParticleKind& k) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i] == name) {
            k = static_cast<ParticleKind>(i);
            return true;
        }
    return false;
}

ParticleEffect::Settings ParticleEffect::settings() const {
    Settings s = KindDefaults(kind);
    // Zero counts as a real override: burst = 0 turns the burst off, while -1 keeps the kind's
    // own.
    if (rate >= 0) s.rate = rate;
    if (burst >= 0) s.burst = burst;
    if (lifetime >= 0) s.lifetime = lifetime;
    if (startSize >= 0) s.size = startSize;
    if (startSpeed >= 0) s.speed = startSpeed;
    // ForEachParticle divides by the lifetime, so it must not reach zero.
    s.lifetime = std::max(s.lifetime, 0.01f);
    return s;
}

void ParticleEffect::Play() {
    played_ = true;
    stopped_ = false;
    startTime_ = Now();
    // Feeds the hash seed, so a replay scatters its particles differently from the last one.
    ++playSerial_;
}

void ParticleEffect::Stop() {
    // A second Stop must not move stopTime_, or births after the first stop would appear.
    if (!played_ || stopped_) return;
    stopped_ = true;
    stopTime_ = Now();
}

// The play serial is kept, so the next Play still gets a new pattern.
void ParticleEffect::Clear() {
    played_ = false;
    stopped_ = false;
}

bool ParticleEffect::isEmitting() const {
    if (!played_ || stopped_) return false;
    return loop || Now() - startTime_ < duration;
}

bool ParticleEffect::isPlaying() const {
    if (!played_ || stopped_) return false;
    if (loop) return true;
    // The last birth comes just before duration ends and then lives a full lifetime: 1 second of
    // sparkles lasting 0.9 plays for 1.9 seconds.
    return Now() - startTime_ < std::max(duration, 0.0f) + settings().lifetime;
}

void ParticleEffect::OnEnable() {
    JoinList(*this, listed_);
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    listed_.Leave();
    Clear();
}

void ParticleEffect::ForEachParticle(const std::function<void(const Particle&)>& fn) const {
    if (!played_) return;
    const Settings s = settings();
    const double now = Now();
    // Subtracted as doubles before narrowing, so ages stay fine-grained however long the game has
    // run.
    const float t = static_cast<float>(now - startTime_);
    float emitEnd = loop ? 1e30f : std::max(duration, 0.0f);
    // Births after the stop are cut off, while earlier ones live out their time.
    if (stopped_) emitEnd = std::min(emitEnd, static_cast<float>(stopTime_ - startTime_));
    const Transform& tr = transform();
    const Vec3 origin = tr.position();
    const Vec3 fwd = tr.forward(), right = tr.right(), up = tr.up();
    const Vec3 ls = glm::abs(tr.lossyScale());
    // The largest axis sets one scale for sizes and paths alike; the floor keeps an object scaled
    // to zero from collapsing its particles to nothing.
    const float scale = std::max({0.01f, ls.x, ls.y, ls.z});
    const std::uint32_t seedBase = seed * 2654435761u + playSerial_;
    int emitted = 0;

    // Draws one particle if it is born, not yet dead and under the cap. A rejected one does not
    // count towards emitted.
    auto emit = [&](std::uint32_t index, float birth) {
        const float age = t - birth;
        if (age < 0 || age >= s.lifetime || emitted >= kMaxParticles) return;
        const float u = age / s.lifetime;  // 0..1 through the particle's life
        // The channel picks an independent random value for this particle; using a channel twice
        // within a kind would tie two properties together.
        auto r = [&](std::uint32_t ch) { return Hash01(seedBase, index, ch); };
        Particle p;
        p.color = startColor;
        p.size = s.size * scale;
        const float fade = 1.0f - u * u;
        switch (kind) {
            case ParticleKind::Confetti: {
                static const Color palette[6] = {{1, 0.33f, 0.42f, 1}, {1, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.45f, 1},
                                                 {0.3f, 0.6f, 1, 1},   {0.8f, 0.45f, 1, 1}, {1, 0.55f, 0.2f, 1}};
                // r is below 1, so the index runs 0 to 5; r = 0.5 picks entry 3.
                const Color c = palette[static_cast<int>(r(0) * 6) % 6];
                p.color = {c.r * startColor.r, c.g * startColor.g, c.b * startColor.b, startColor.a};
                const float a = r(1) * 6.2831853f;
                const Vec3 v = up * (s.speed * (0.6f + 0.4f * r(2))) +
                               (right * std::cos(a) + fwd * std::sin(a)) * (s.speed * 0.35f * r(3));
                // Thrown up, slowed by air, falling and fluttering.
                const float drag = 1.6f;
                // Distance covered per unit of starting speed under drag: about equal to age at
                // first, then levelling off at 1 / 1.6 = 0.625.
                const float k = (1 - std::exp(-drag * age)) / drag;
                // age - k starts near zero and later grows by almost 1 a second, so the fall
                // settles at about 2.2 units per second before scaling.
                p.position = origin + v * k * scale - up * (2.2f * (age - k)) * scale +
                             right * (0.15f * std::sin(age * 7 + a)) * scale;
                p.rotation = r(4) * 360 + age * (200 + 300 * r(5));
                p.stretch = 0.6f;
                // Full alpha until three quarters of the life, then a straight fade: u = 0.9 gives
                // 0.4.
                p.color.a *= std::min(1.0f, (1 - u) * 4);
                p.icon = icons::IndexOf("square");
                break;
            }
            case ParticleKind::Sparkle: {
                const Vec3 d = glm::normalize(Vec3(r(0) - 0.5f, r(1) - 0.3f, r(2) - 0.5f) + Vec3(0, 1e-3f, 0));
                p.position = origin + d * (0.5f * r(3)) * scale + up * (s.speed * age) * scale;
                // Grows from nothing to full size at mid-life and shrinks back, which makes the
                // twinkle.
                p.size *= std::sin(u * 3.14159f);
                p.rotation = r(4) * 90;
                p.icon = icons::IndexOf("star");
                break;
            }
            case ParticleKind::Mist: {
                // Each sideways part is at most 0.25 against a forward part of 1, so puffs stay
                // within about 20 degrees of forward.
                const Vec3 d = glm::normalize(fwd + (right * (r(0) - 0.5f) + up * (r(1) - 0.5f)) * 0.5f);
                p.position = origin + d * (s.speed * age * (1 - 0.4f * u)) * scale;
                p.size *= 0.5f + 1.8f * u;
                p.color.a *= 0.6f * fade;
                p.icon = icons::IndexOf("circle");
                break;
            }
            case ParticleKind::SpeedLines: {
                const float a = r(0) * 6.2831853f;
                const Vec3 off = (right * std::cos(a) + up * std::sin(a)) * (1.5f + 2.5f * r(1));
                // Starts 6 units ahead and runs backwards; at the default 14 units per second for
                // 0.45 seconds it covers 6.3 and ends just behind the origin.
                p.position = origin + (off + fwd * 6.0f - fwd * (s.speed * age)) * scale;
                p.stretch = 12;
                p.rotation = std::atan2(std::sin(a), std::cos(a)) * math::kRad2Deg + 90;
                p.color.a *= 0.7f * std::sin(u * 3.14159f);
                p.icon = icons::IndexOf("square");
                break;
            }
            case ParticleKind::SleepMarks: {
                p.position = origin + (up * (s.speed * age) + right * (0.25f * std::sin(age * 2.5f + r(0) * 6))) * scale;
                p.size *= 0.6f + 0.4f * u;
                p.rotation = -15 + 30 * r(1);
                p.color.a *= std::min(1.0f, u * 5) * fade;
                p.icon = icons::IndexOf("sleep");
                break;
            }
            case ParticleKind::Burst: {
                // An even z with the matching circle radius spreads directions evenly over a
                // sphere.
                const float z = r(0) * 2 - 1, a = r(1) * 6.2831853f, rr = std::sqrt(1 - z * z);
                // Folding z upwards gives each puff a rise of 0.2 to 1. These are world axes, so
                // turning the object does not tilt the burst.
                const Vec3 d(rr * std::cos(a), std::abs(z) * 0.8f + 0.2f, rr * std::sin(a));
                const float k = (1 - std::exp(-4 * age)) / 4;
                p.position = origin + d * (s.speed * k) * scale;
                p.size *= 1 - 0.7f * u;
                p.color.a *= fade;
                p.icon = icons::IndexOf("circle");
                break;
            }
            case ParticleKind::Ring: {
                // The small lift keeps the ring out of the plane of a floor at the object's
                // height.
                p.position = origin + up * 0.02f * scale;
                p.size *= 0.3f + 0.7f * u;
                p.color.a *= fade;
                p.flat = true;
                p.icon = icons::IndexOf("ring");
                break;
            }
            case ParticleKind::Count: break;
        }
        ++emitted;
        fn(p);
    };

    // Burst particles take indices 0 up to burstCount and are all born at time 0, so a looping
    // effect still bursts once per Play.
    const int burstCount = std::min(s.burst, kMaxParticles);
    for (int i = 0; i < burstCount; ++i) emit(static_cast<std::uint32_t>(i), 0.0f);
    if (s.rate > 0) {
        // Only the stream particles still alive: born within the last lifetime.
        const float firstBirth = std::max(0.0f, t - s.lifetime);
        const float lastBirth = std::min(t, emitEnd);
        // False once emission ended more than a lifetime ago, when no stream particle can be left.
        if (lastBirth >= firstBirth) {
            // Particle j is born at j / rate. At t = 5 with lifetime 0.5 and rate 10, j runs from
            // 45 to 50, and emit drops 45 because its age has just reached the lifetime.
            const double j0 = std::ceil(firstBirth * s.rate);
            const double j1 = std::floor(lastBirth * s.rate);
            for (double j = j0; j <= j1 && emitted < kMaxParticles; ++j) {
                const float birth = static_cast<float>(j / s.rate);
                // A birth exactly at the end does not happen: rate 10 for 1 second gives j = 0 to
                // 9, ten particles.
                if (birth >= emitEnd) break;
                // Stream indices start after the burst's, so no two particles share hash values.
                emit(static_cast<std::uint32_t>(burstCount + static_cast<std::int64_t>(j)), birth);
            }
        }
    }
}

// Runs the full particle calculation just to count, so a call costs as much as a draw pass.
int ParticleEffect::liveParticleCount() const {
    int n = 0;
    ForEachParticle([&](const Particle&) { ++n; });
    return n;
}

static TypeRegistrar reg([] {
    DeclareEnum<ParticleKind>("ParticleKind", {{ParticleKind::Confetti, "Confetti"},
                                               {ParticleKind::Sparkle, "Sparkle"},
                                               {ParticleKind::Mist, "Mist"},
                                               {ParticleKind::SpeedLines, "SpeedLines"},
                                               {ParticleKind::SleepMarks, "SleepMarks"},
                                               {ParticleKind::Burst, "Burst"},
                                               {ParticleKind::Ring, "Ring"}});
    TypeRegistry::Register<ParticleEffect>("ParticleEffect");
    Fields<ParticleEffect>()
        .Field("kind", &ParticleEffect::kind)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("loop", &ParticleEffect::loop)
        .Field("duration", &ParticleEffect::duration)
        .Field("rate", &ParticleEffect::rate)
        .Field("burst", &ParticleEffect::burst)
        .Field("lifetime", &ParticleEffect::lifetime)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("startSpeed", &ParticleEffect::startSpeed)
        .Field("seed", &ParticleEffect::seed);
});

}  // namespace easel
