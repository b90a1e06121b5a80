#pragma once
// Keeps a label facing the camera: after every frame it looks at the camera, then turns
// 180 degrees about its own up axis so that its front (read from -z) faces the camera.
#include "platform/core/Behaviour.h"

namespace easel::game {

class RotateTowardsCamera : public Behaviour {
public:
    Ref<Transform> camera;  // the main camera's transform, found before the first frame

    void Start() override;
    void LateUpdate() override;
};

}  // namespace easel::game
