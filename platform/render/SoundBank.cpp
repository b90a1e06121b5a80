/*
 * Turns short recipes of notes into sample buffers and keeps those recipes by name. A bank fills
 * itself with the built-in clips when it is constructed; a sounds file read later passes through
 * Reader, which refuses unknown keys and numbers out of range, and its clips then replace those of
 * the same name until the next Reset. SynthesiseSound uses no bank: it mixes the notes of the clip
 * it is given into a zeroed buffer, shapes each with an envelope and clamps the sum.
 */
#include "platform/render/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/render/AudioClips.h"

namespace easel {
namespace {

constexpr float kPi = 3.14159265f;

// Fields not set here keep their defaults, so the result is a steady sine; a caller that wants a
// sweep or another wave changes the returned note.
SoundNote Note(float at, float length, float frequency, float gain, float decay, float harmonic = 0) {
    SoundNote n;
    n.at = at;
    n.length = length;
    n.frequency = frequency;
    n.gain = gain;
    n.decay = decay;
    n.harmonic = harmonic;
    return n;
}

// Sets neither frequency nor decay: synthesis ignores the first for noise, and the swell envelope
// takes the place of the second.
SoundNote Swish(float length, float filter, float gain) {
    SoundNote n;
    n.length = length;
    n.wave = SoundWave::Noise;
    n.filter = filter;
    n.gain = gain;
    n.swell = true;
    return n;
}

std::vector<SoundClip> BuiltInClips() {
    std::vector<SoundClip> out;
    out.push_back({"brush", 1, {Swish(0.6f, 0.08f, 1.0f)}});
    out.push_back({"spray", 1, {Swish(0.6f, 0.5f, 0.6f)}});
    out.push_back({"coin", 1, {Note(0, 0.05f, 1318.5f, 0.6f, 18), Note(0.05f, 0.09f, 1975.5f, 0.5f, 18)}});
    // Each note starts 0.01 s before the previous one ends (0.13 against 0.14), which leaves no
    // silent gap. The clip lasts 0.26 + 0.14 = 0.40 s.
    out.push_back({"purchase", 1,
                   {Note(0, 0.14f, 523.25f, 0.45f, 9, 0.3f), Note(0.13f, 0.14f, 659.25f, 0.45f, 9, 0.3f),
                    Note(0.26f, 0.14f, 783.99f, 0.45f, 9, 0.3f)}});
    out.push_back({"levelWon", 1,
                   {Note(0, 0.33f, 523.25f, 0.4f, 4, 0.25f), Note(0.32f, 0.33f, 659.25f, 0.4f, 4, 0.25f),
                    Note(0.64f, 0.33f, 783.99f, 0.4f, 4, 0.25f), Note(0.96f, 0.34f, 1046.5f, 0.4f, 4, 0.25f)}});
    SoundNote pop = Note(0, 0.12f, 600, 0.5f, 12);
    pop.toFrequency = 1500;
    out.push_back({"pop", 1, {pop}});
    SoundNote tap = Note(0, 0.05f, 880, 0.5f, 60);
    tap.wave = SoundWave::Triangle;
    tap.toFrequency = 660;
    out.push_back({"tap", 0.7f, {tap}});
    return out;
}

// Only the fraction of the phase counts, so it may grow without limit. The triangle runs from 1 at
// phase 0 to -1 at 0.5 and back; square and saw peak at 0.6 and 0.7. Noise has no cycle and yields
// 0 here, because SynthesiseSound generates it itself.
float Wave(SoundWave w, float phase) {  // phase in cycles
    const float f = phase - std::floor(phase);
    switch (w) {
        case SoundWave::Sine: return std::sin(2 * kPi * f);
        case SoundWave::Square: return f < 0.5f ? 0.6f : -0.6f;
        case SoundWave::Triangle: return 4 * std::abs(f - 0.5f) - 1;
        case SoundWave::Saw: return (2 * f - 1) * 0.7f;
        case SoundWave::Noise: break;
    }
    return 0;
}

// --- the sounds file ------------------------------------------------------------------------

struct Reader {
    // Both references are borrowed from the caller, so a Reader must not outlive the AddJson call
    // that made it.
    const std::string& file;
    std::string& error;
    // Always returns false, so a caller can record the error and refuse in one statement.
    bool Fail(const std::string& pointer, const std::string& what) {
        error = file + ": " + pointer + ": " + what;
        return false;
    }
    bool Number(const nlohmann::json& v, const std::string& ptr, float lo, float hi, float& out) {
        if (!v.is_number()) return Fail(ptr, "expected a number");
        const float f = v.get<float>();
        // The negated test also refuses NaN, which fails every comparison. `out` is written only
        // after the check, so a refused number leaves the field as it was.
        if (!(f >= lo && f <= hi)) {
            std::ostringstream s;
            s << "expected a number from " << lo << " to " << hi << ", got " << f;
            return Fail(ptr, s.str());
        }
        out = f;
        return true;
    }
    // Keys that are absent keep the SoundNote defaults, so an empty object is a valid note: 0.1 s
    // of a 440 Hz sine at gain 0.5.
    bool ReadNote(const nlohmann::json& j, const std::string& ptr, SoundNote& n) {
        if (!j.is_object()) return Fail(ptr, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const std::string p = ptr + "/" + k;
            const nlohmann::json& v = it.value();
            bool ok = true;
            if (k == "at") ok = Number(v, p, 0, 30, n.at);
            else if (k == "length") ok = Number(v, p, 0.001f, 30, n.length);
            else if (k == "frequency") ok = Number(v, p, 1, 20000, n.frequency);
            else if (k == "toFrequency") ok = Number(v, p, 0, 20000, n.toFrequency);
            else if (k == "gain") ok = Number(v, p, 0, 1, n.gain);
            else if (k == "decay") ok = Number(v, p, 0, 1000, n.decay);
            else if (k == "harmonic") ok = Number(v, p, 0, 1, n.harmonic);
            else if (k == "filter") ok = Number(v, p, 0.001f, 1, n.filter);
            else if (k == "swell") {
                if (!v.is_boolean()) return Fail(p, "expected true or false");
                n.swell = v.get<bool>();
            } else if (k == "wave") {
                if (!v.is_string()) return Fail(p, "expected a string");
                const std::string w = v.get<std::string>();
                if (w == "sine") n.wave = SoundWave::Sine;
                else if (w == "square") n.wave = SoundWave::Square;
                else if (w == "triangle") n.wave = SoundWave::Triangle;
                else if (w == "saw") n.wave = SoundWave::Saw;
                else if (w == "noise") n.wave = SoundWave::Noise;
                else return Fail(p, "unknown wave '" + w + "' (sine, square, triangle, saw or noise)");
            } else {
                return Fail(p, "unknown key '" + k + "'");
            }
            if (!ok) return false;
        }
        return true;
    }
    bool ReadClip(const nlohmann::json& j, const std::string& ptr, SoundClip& c) {
        if (!j.is_object()) return Fail(ptr, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const std::string p = ptr + "/" + k;
            if (k == "gain") {
                if (!Number(it.value(), p, 0, 1, c.gain)) return false;
            } else if (k == "notes") {
                if (!it.value().is_array()) return Fail(p, "expected a list of notes");
                for (std::size_t i = 0; i < it.value().size(); ++i) {
                    SoundNote n;
                    if (!ReadNote(it.value()[i], p + "/" + std::to_string(i), n)) return false;
                    c.notes.push_back(n);
                }
            } else {
                return Fail(p, "unknown key '" + k + "'");
            }
        }
        // Catches a missing "notes" key as well as an empty list.
        if (c.notes.empty()) return Fail(ptr + "/notes", "a clip needs at least one note");
        return true;
    }
};

}  // namespace

// Takes the latest end rather than the end of the last entry, since notes may overlap and stand in
// any order. No notes gives 0.
float SoundClip::length() const {
    float end = 0;
    for (const SoundNote& n : notes) end = std::max(end, n.at + n.length);
    return end;
}

SoundBank& SoundBank::Global() {
    static SoundBank bank;
    return bank;
}

SoundBank::SoundBank() { Reset(); }

void SoundBank::Reset() {
    clips_.clear();
    for (SoundClip& c : BuiltInClips()) Add(std::move(c));
}

// The pointer refers to the map's own entry: adding other clips leaves it valid, adding one of the
// same name changes what it points to, and Reset invalidates it.
const SoundClip* SoundBank::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, c] : clips_) out.push_back(n);
    return out;
}

// A clip of the same name is replaced as a whole; its old notes and gain are not merged in.
void SoundBank::Add(SoundClip clip) {
    std::string name = clip.name;
    clips_[name] = std::move(clip);
}

bool SoundBank::AddJson(std::string_view text, const std::string& fileName, std::string& error) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which is tested
    // below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    Reader r{fileName, error};
    if (doc.is_discarded()) return r.Fail("", "malformed JSON");
    if (!doc.is_object()) return r.Fail("", "expected an object");
    // Clips are collected here and added only once the whole document has passed, so a mistake in
    // the last clip keeps the earlier ones out of the bank too.
    std::vector<SoundClip> read;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "clips") return r.Fail("/" + it.key(), "unknown key '" + it.key() + "'");
        if (!it.value().is_object()) return r.Fail("/clips", "expected an object of clips by name");
        for (auto c = it.value().begin(); c != it.value().end(); ++c) {
            SoundClip clip;
            clip.name = c.key();
            if (!r.ReadClip(c.value(), "/clips/" + c.key(), clip)) return false;
            read.push_back(std::move(clip));
        }
    }
    for (SoundClip& c : read) Add(std::move(c));
    return true;
}

bool SoundBank::LoadFile(const std::string& path, const std::string& fileName, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    std::ostringstream text;
    text << in.rdbuf();
    return AddJson(text.str(), fileName, error);
}

std::vector<float> SynthesiseSound(const SoundClip& clip, int sampleRate) {
    // Total length and note starts are each truncated to whole samples, so their ends can disagree
    // by a sample; the test against `count` in the loop keeps writes inside the buffer.
    const int count = static_cast<int>(clip.length() * static_cast<float>(sampleRate));
    std::vector<float> out(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
    // A fixed seed makes a clip come out the same on every call. It carries on from note to note,
    // so two noise notes in one clip differ.
    std::uint32_t seed = 12345;
    for (const SoundNote& n : clip.notes) {
        const int first = static_cast<int>(n.at * static_cast<float>(sampleRate));
        const int len = static_cast<int>(n.length * static_cast<float>(sampleRate));
        double phase = 0;
        float low = 0;
        const float to = n.toFrequency > 0 ? n.toFrequency : n.frequency;
        for (int i = 0; i < len && first + i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
            const float u = static_cast<float>(i) / static_cast<float>(len);
            // The sweep is linear: halfway through a note from 600 to 1500 Hz, f is 1050. Summing
            // f / sampleRate keeps the wave continuous while the frequency moves.
            const float f = n.frequency + (to - n.frequency) * u;
            phase += static_cast<double>(f) / sampleRate;
            float v;
            if (n.wave == SoundWave::Noise) {
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits fit a float exactly; dividing by 2^23 and taking off 1 gives -1
                // up to just under 1.
                const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
                // Moves `low` a fraction of the way to the new value: a filter of 1 passes the
                // noise unchanged, 0.08 follows it by 8% per sample and so smooths it.
                low += (white - low) * n.filter;
                v = low;
            } else {
                const float p = static_cast<float>(phase);
                v = Wave(n.wave, p) + n.harmonic * Wave(n.wave, 2 * p);
            }
            // Swell peaks at 1 in mid-note; otherwise the level falls from 1, and a decay of 9
            // leaves about 0.28 after 0.14 s. The factor 200 below makes each fade 5 ms long, so a
            // note under 10 ms never reaches full level.
            float env = n.swell ? std::sin(u * kPi) : std::exp(-t * n.decay);
            // Short fades keep clicks out of starts and ends.
            env *= std::min({1.0f, t * 200, (n.length - t) * 200});
            out[static_cast<std::size_t>(first + i)] += v * env * n.gain;
        }
    }
    // Overlapping notes and harmonics can add up past 1, so the clamp has to come after the mix
    // and the clip's gain.
    for (float& s : out) s = std::clamp(s * clip.gain, -1.0f, 1.0f);
    return out;
}

// Looks only in the global bank; an unknown name gives 0.
float AudioClipLength(std::string_view clip) {
    const SoundClip* c = SoundBank::Global().Find(clip);
    return c ? c->length() : 0.0f;
}

}  // namespace easel
