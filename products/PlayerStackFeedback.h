#pragma once
// What the player sees and hears of the carried stack (a behaviour beside PlayerStackManager
// on the player): the charging bar floats over the player's head while a take is charging;
// a sign ("MAX" with a warning icon) shows while the stack is at capacity on a pile; a take
// and a drop each play their sound; and the carry anchor sways a little with the walk, so
// the stack on the back moves with the body.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <string>

namespace easel {
class UIRect;
}

namespace easel::game {

class PlayerStackManager;

class PlayerStackFeedback : public Behaviour {
public:
    // The charging bar's frame (its fill is the stack's loadBarImage); shown while charging.
    Ref<UIRect> loadBar;
    // World point above the player where the bar floats, in the player's local frame.
    Vec3 barOffset{0, 2.35f, 0};
    // Shown while the stack is full and the player stands on a pile that has paintings.
    Ref<GameObject> fullSign;
    // Clips of the sound bank played at each take and each drop.
    std::string takeClip = "takePainting";
    std::string dropClip = "dropPainting";
    // Degrees of the anchor's sway at full walking speed, and sway cycles per second.
    float swayDegrees = 4.0f;
    float swayRate = 1.6f;

    void Start() override;
    void LateUpdate() override;

private:
    Ref<PlayerStackManager> stack_;
    Quat anchorRest_{1, 0, 0, 0};
    int lastCount_ = 0;
    float phase_ = 0;
    float walk_ = 0;
};

}  // namespace easel::game
