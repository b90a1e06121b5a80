/*
 * Counts down between steps while the player moves, and plays a clip each time the count runs out.
 */
#include "player/Footsteps.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Fields.h"
#include "platform/render/SoundPlayer.h"
#include "player/Player.h"

namespace easel::game {

void Footsteps::Start() { untilNext_ = 0; }

Player* Footsteps::player() const { return gameObject().GetComponent<Player>(); }

void Footsteps::Update() {
    const Player* p = player();
    if (!p || p->playerMoveState != PlayerMoveState::Move) {
        untilNext_ = 0;  // the first step of a walk sounds at once
        return;
    }
    untilNext_ -= Time::deltaTime();
    if (untilNext_ > 0) return;
    // Adding to the remainder keeps the pace even: at -0.01 an interval of 0.32 leaves 0.31. After
    // a long frame, still at or below zero, the count restarts and missed steps are dropped.
    untilNext_ += interval > 0.05f ? interval : 0.05f;
    if (untilNext_ <= 0) untilNext_ = interval;
    PlaySound(clip, volume, steps_ % 2 == 0 ? 0.94f : 1.06f);
    ++steps_;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Footsteps>("Footsteps");
    Fields<Footsteps>()
        .Field("clip", &Footsteps::clip)
        .Field("interval", &Footsteps::interval)
        .Field("volume", &Footsteps::volume);
});

}  // namespace easel::game
