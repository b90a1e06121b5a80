#pragma once
// The game's physics layers and the rules between them, set once on the game's physics world
// as it is made (GameRuntime; scenes built in code for tests take the same call), before any
// scene loads: no pair the rules forbid ever forms, whatever starts first.
//
//   layer  what lies on it                                    rules
//   0      the shop, people, what they carry                  -
//   6      interaction areas and coins (kInteractionLayer)    with 6: no trigger pairs, still touching
//   8      the player's body (kPlayerLayer)                   with 6: neither touch nor trigger pairs
//   12     the drawing's strokes (drawing/DrawLine.h)         -
//
// Coins are found by the player's cast, never by trigger events, and the desk's uncollected
// piles lie in one heap: pairing every coin with every other one (and with the desk's areas)
// made each step's trigger pass grow with the square of the coins. The player's body passes
// through the coins and areas it collects or uses by standing on them, so a coin falling onto
// the player's head or lying at its feet is never shoved across, or pressed through, the floor.
// Queries (the player's cast) still find every layer.
namespace easel {
class Engine;
class PhysicsWorld;
}  // namespace easel

namespace easel::game {

inline constexpr int kInteractionLayer = 6;
inline constexpr unsigned kInteractionLayerMask = 1u << kInteractionLayer;  // 64
inline constexpr int kPlayerLayer = 8;

// Sets the rules of the table above on `physics`.
void ApplyGameLayerRules(PhysicsWorld& physics);
// Adds the game's physics world to `engine`, with the rules set.
PhysicsWorld& AddGamePhysics(Engine& engine);

}  // namespace easel::game
