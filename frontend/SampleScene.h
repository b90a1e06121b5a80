#pragma once
// A small scene built in code that shows what the front end draws: a lit shop floor with
// boxes and shelves, characters made of primitives, a player character walked by the
// joystick, a world text, particles, a line, and a canvas with a text, a filled image and a
// button. Shown by `easel --sample`, and used by the picture test and the render benchmark.
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel {

class Scene;
class GameObject;
class Transform;

// A character of primitives (children "Body", "Head", "ArmL", "ArmR", "LegL", "LegR") with
// an Animator and a CharacterRig; about 1.8 units tall, standing on its origin.
GameObject* CreateSampleCharacter(Scene& scene, const char* name, Color shirt, Transform* parent = nullptr);

// Fills `scene` with the sample. Named objects tests look for: "Main Camera", "Player",
// "Crate" (a red box left of the player), "PriceLabel", "Hud", "CoinText", "InkBar",
// "UpgradeButton".
void BuildSampleScene(Scene& scene);

// Walks its object with the joystick axes, along the ground as the main camera sees it, and
// drives the animator ("MoveSpeed", "IsCarrying"); the camera follows at its offset.
class SampleWalker final : public Behaviour {
public:
    float speed = 4.0f;  // units per second at full deflection
    Vec3 cameraOffset{0, 11, -9};
    int coins = 125;

    void Update() override;
    void LateUpdate() override;
    // Bound to the sample's button: toggles carrying and spends 25 coins.
    void ToggleCarry();

private:
    bool carrying_ = false;
};

}  // namespace easel
