/*
 * Picks the main camera from the engine's list and converts between world space, clip space and
 * screen pixels. WorldToScreenPoint and ScreenToWorldPoint work from the transform without the
 * matrices, and one undoes the other. They clamp fieldOfView just as projectionMatrix does; change
 * that range in all three, or picked points drift from the drawn image.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

Camera* Camera::main() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    Camera* best = nullptr;
    // The order of the list does not matter: ComesBefore decides between two tagged cameras.
    for (Camera* c : e->Listed<Camera>())
        if (c->gameObject().CompareTag("MainCamera") && (!best || ComesBefore(*c, *best))) best = c;
    return best;
}

void Camera::OnEnable() { JoinList(*this, listed_); }
void Camera::OnDisable() { listed_.Leave(); }

Vec2 Camera::screenSize() {
    Engine* e = Engine::Current();
    Vec2 s = e ? e->input().screenSize : Vec2{540, 1170};
    // At least one pixel each way, so that aspect and the pixel conversions never divide by zero.
    if (s.x < 1) s.x = 1;
    if (s.y < 1) s.y = 1;
    return s;
}

float Camera::aspect() const {
    const Vec2 s = screenSize();
    return s.x / s.y;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation alone, so the object's scale does not distort the view.
    const Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our forward is +z; OpenGL's view looks down -z, so mirror z.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    const float fov = glm::clamp(fieldOfView, 1.0f, 179.0f);
    const float n = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    // A far plane at or before the near one would give an empty or inverted depth range.
    const float f = farClipPlane > n ? farClipPlane : n + 1;
    return glm::perspective(fov * math::kDeg2Rad, aspectRatio, n, f);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Transform& t = transform();
    const Quat inv = glm::inverse(t.rotation());
    const Vec3 local = inv * (world - t.position());  // x right, y up, z forward
    const Vec2 s = screenSize();
    const float tanHalf = std::tan(glm::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad);
    const float z = local.z;
    // Stands in for a depth near zero in the divisions only; the caller still gets the true z. A
    // point behind the camera has z below 0 and its x and y come out mirrored, so check z before
    // using them.
    const float dz = std::abs(z) > 1e-6f ? z : 1e-6f;
    const float ndcX = local.x / (dz * tanHalf * (s.x / s.y));
    const float ndcY = local.y / (dz * tanHalf);
    // With 60 degrees on a 540 x 1170 screen, a point 1 up and 2 ahead has ndcY 1 / (2 * 0.577) =
    // 0.866, so y is 0.933 * 1170, about 1092.
    return {(ndcX * 0.5f + 0.5f) * s.x, (ndcY * 0.5f + 0.5f) * s.y, z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Transform& t = transform();
    const Vec2 s = screenSize();
    const float tanHalf = std::tan(glm::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad);
    const float ndcX = screen.x / s.x * 2 - 1;
    const float ndcY = screen.y / s.y * 2 - 1;
    const Vec3 local{ndcX * tanHalf * (s.x / s.y) * screen.z, ndcY * tanHalf * screen.z, screen.z};
    return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec3 far = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    const Vec3 origin = transform().position();
    return {origin, glm::normalize(far - origin)};
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Camera>("Camera");
    Fields<Camera>()
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
});

}  // namespace easel
