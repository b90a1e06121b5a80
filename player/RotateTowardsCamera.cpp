/*
 * Finds the main camera once, then turns the object in LateUpdate, after the frame's regular
 * updates have moved things; without a camera the rotation is left alone.
 */
#include "player/RotateTowardsCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace easel::game {

void RotateTowardsCamera::Start() {
    if (Camera* cam = Camera::main()) camera = &cam->transform();
}

void RotateTowardsCamera::LateUpdate() {
    if (!camera) return;
    transform().LookAt(*camera);
    transform().Rotate(math::kUp, 180.0f, Space::Self);
}

static TypeRegistrar reg([] { TypeRegistry::Register<RotateTowardsCamera>("RotateTowardsCamera"); });

}  // namespace easel::game
