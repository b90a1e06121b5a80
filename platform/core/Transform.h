#pragma once
// Position, rotation and scale of a scene object in its parent's frame, the parent-child
// hierarchy, and conversions between local and world frames.
//
// World values are cached and recomputed lazily; `version()` grows whenever the world pose of
// this transform may have changed, so engine parts (colliders, renderers) can resync cheaply.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

enum class Space { Self, World };

// A part told of every change of a transform's world pose, its own or a parent's (move, turn,
// scale, re-parent): colliders and bodies, which sync only what changed. It must only take
// note while told (no reads of other transforms, no changes).
class TransformWatcher {
public:
    virtual void OnWorldPoseChanged() = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform final : public Component {
public:
    // Local frame.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(math::EulerToQuat(deg)); }

    // World frame.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(math::EulerToQuat(deg)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;         // rotation only
    Vec3 InverseTransformDirection(const Vec3& d) const;  // rotation only
    Vec3 TransformVector(const Vec3& v) const;            // rotation and scale

    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = math::kUp);
    void LookAt(const Transform& target, const Vec3& worldUp = math::kUp) { LookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorldPose the world position, rotation and (as far as possible)
    // scale stay the same, otherwise the local values stay. Refuses cycles.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 0); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Direct child by name, or a path "a/b/c" of names; nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    Transform* root();

    std::uint64_t version() const { return version_; }
    // Grows whenever a transform is added below this one, taken from below it or moved among
    // its siblings, at any depth: what a path lookup (Find) under it depends on, so a part that
    // looked targets up by path looks again only then. Renaming an object does not count.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // Watchers are told in the order added; one must be removed before it goes.
    void AddWatcher(TransformWatcher* w);
    void RemoveWatcher(TransformWatcher* w);

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    void MarkDirty();
    void MarkHierarchyChanged();  // this transform's and its ancestors' hierarchyVersion
    void DetachFromParent();

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::vector<TransformWatcher*> watchers_;
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
    std::uint64_t version_ = 1;
    std::uint64_t hierarchyVersion_ = 1;
};

}  // namespace easel
