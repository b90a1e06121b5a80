#pragma once
// One-shot sounds of game events: game code calls
//
//     PlaySound("unlock");                   // a clip of the sound bank, by name
//     PlaySound("payCoin", 0.8f, 1.2f);      // volume 0..1, pitch 0.1..4 (playback rate)
//
// and the front end plays it at the end of the frame; headless runs only count it, so tests
// can check what a player would hear. The clips are named in content/sounds.json (or built
// in, SoundBank.h). A name the bank does not know writes one warning and plays nothing.
//
// The player lives on the engine as a system, installed on first use.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace easel {

struct SoundRequest {
    std::string clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // 0.1..4
};

class SoundPlayer final : public System {
public:
    // The engine's player, added on first use.
    static SoundPlayer& Of(Engine& engine);

    void Play(std::string_view clip, float volume = 1, float pitch = 1);

    // The requests since the last call, oldest first (the front end plays them). At most
    // kMaxPending are kept: with nobody taking them (headless) the oldest are dropped.
    std::vector<SoundRequest> TakePending();
    static constexpr std::size_t kMaxPending = 64;

    // How often a clip was played since the engine started.
    int PlayedCount(std::string_view clip) const;
    int totalPlayed() const { return total_; }
    // The last request, for tests and tools.
    const SoundRequest* last() const { return total_ ? &last_ : nullptr; }

private:
    std::vector<SoundRequest> pending_;
    std::map<std::string, int, std::less<>> counts_;
    std::map<std::string, bool, std::less<>> warned_;
    SoundRequest last_;
    int total_ = 0;
};

// PlaySound on the current engine; nothing without one.
void PlaySound(std::string_view clip, float volume = 1, float pitch = 1);

}  // namespace easel
