#pragma once
// Level 1 as the game runs it (GameRuntime, every system), opened for a benchmark: no data
// folder, a fixed seed, and no customer coming in by themselves, so that a frame holds exactly
// what the benchmark puts there. Throws with the runtime's message where it cannot open.
#include <stdexcept>
#include <string>

#include "customers/CustomerSpawner.h"
#include "platform/core/Engine.h"
#include "shell/GameRuntime.h"

namespace easel::bench {

inline void OpenQuietShop(game::GameRuntime& runtime) {
    game::RuntimeOptions options;
    options.useDataFolder = false;
    options.seed = 5;
    std::string error;
    if (!runtime.Open(options, error) || !runtime.LoadScene(1, error)) throw std::runtime_error(error);
    if (auto* spawner = runtime.engine().FindObjectOfType<game::CustomerSpawner>()) spawner->CancelInvoke();
}

}  // namespace easel::bench
