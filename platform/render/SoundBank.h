#pragma once
// The game's sounds by name: each one a short recipe of notes that is synthesised when the
// front end opens its sound device, so no recorded sound files ship. A few clips are built
// in (below); content/sounds.json adds more or replaces them (content/README.md has the
// format). Headless runs use the lengths to say when a sound has finished.
//
// Built-in clips: "brush", "spray", "coin", "purchase", "levelWon", "pop", "tap" (a button).
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace easel {

enum class SoundWave : int { Sine = 0, Square, Triangle, Saw, Noise };

// One note of a clip. Times in seconds, frequencies in Hz.
struct SoundNote {
    float at = 0;            // start, from the clip's start, >= 0
    float length = 0.1f;     // > 0
    float frequency = 440;   // at the note's start
    float toFrequency = 0;   // at the note's end (a sweep); 0 keeps `frequency`
    SoundWave wave = SoundWave::Sine;
    float gain = 0.5f;       // 0..1
    float decay = 0;         // exponential fade per second from the note's start; 0 none
    bool swell = false;      // rises and falls over the note (a swish) instead
    float harmonic = 0;      // 0..1: level of the octave above, for a rounder tone
    float filter = 1;        // noise only, 0..1: lower is darker (a one-pole low-pass)
};

struct SoundClip {
    std::string name;
    float gain = 1;  // 0..1, over every note
    std::vector<SoundNote> notes;
    // Seconds until the last note ends.
    float length() const;
};

class SoundBank {
public:
    // The bank the game runs with: the built-in clips, plus what the runtime read from the
    // content folder.
    static SoundBank& Global();
    // A bank holding the built-in clips only.
    SoundBank();

    const SoundClip* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    std::vector<std::string> Names() const;
    void Add(SoundClip clip);
    // Back to the built-in clips only.
    void Reset();

    // Reads a sounds file's text ({"clips": {"name": {...}, ...}}) and adds its clips. On a
    // refusal nothing is added and `error` names the file (as `fileName`) and the JSON
    // pointer: "content/sounds.json: /clips/tap/notes/0/wave: unknown wave 'sinus'".
    bool AddJson(std::string_view text, const std::string& fileName, std::string& error);
    // Reads the file at `path`; a missing file is no error (the built-in clips remain).
    bool LoadFile(const std::string& path, const std::string& fileName, std::string& error);

private:
    std::map<std::string, SoundClip, std::less<>> clips_;
};

// The samples of a clip, mono, -1..1, at `sampleRate` per second.
std::vector<float> SynthesiseSound(const SoundClip& clip, int sampleRate);

}  // namespace easel
