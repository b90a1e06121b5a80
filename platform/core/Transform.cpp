/*
 * Keeps an object's pose relative to its parent and derives world values from it. Setters in
 * either frame end up writing the local fields and then call MarkDirty, which flags the whole
 * subtree, raises versions and tells watchers; the world matrix is rebuilt on the next read,
 * ancestors first. World setters convert through the parent before storing. Re-parenting updates
 * child lists, the scene's root list and the hierarchy versions, then settles pose and active
 * state before components are told.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace easel {

// A subtree that is already dirty is walked again all the same: its versions must grow and its
// watchers must hear of the new change even when nobody read the matrix in between.
void Transform::MarkDirty() {
    // Children are marked too: their world pose depends on ours. Recursive rather than with a
    // work list so that moving an object (every tweened frame) allocates nothing.
    dirty_ = true;
    ++version_;
    for (TransformWatcher* w : watchers_) w->OnWorldPoseChanged();
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::MarkHierarchyChanged() {
    for (Transform* t = this; t; t = t->parent_) ++t->hierarchyVersion_;
}

void Transform::AddWatcher(TransformWatcher* w) {
    if (std::find(watchers_.begin(), watchers_.end(), w) == watchers_.end()) watchers_.push_back(w);
}

void Transform::RemoveWatcher(TransformWatcher* w) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), w), watchers_.end());
}

// Setting the pose it already has is no change: nothing that follows the world pose (renderers,
// colliders, children) is told, so a behaviour that poses its object every frame costs nothing
// while the pose stands.
void Transform::SetLocalPosition(const Vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    const Quat n = glm::normalize(q);
    if (n == localRotation_) return;
    localRotation_ = n;
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    // Reading a transform cleans its ancestors first, and MarkDirty flags all descendants, so a
    // clean one can return its cache without looking up the chain. Scale is applied first, then
    // rotation, then translation.
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

// Multiplies the local rotations up the chain instead of taking the matrix apart, where scale
// would be mixed into the axes.
Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// A per-axis product that ignores the rotations between levels. Under a parent scaled (2, 1, 1), a
// child turned 90 degrees about z still reports (2, 1, 1), though its own y axis is the one
// stretched.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// One MarkDirty covers both values, so watchers hear of a combined move and turn once instead of
// twice.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    const Vec3 lp = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Quat lr = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    if (lp == localPosition_ && lr == localRotation_) return;
    localPosition_ = lp;
    localRotation_ = lr;
    MarkDirty();
}

Vec3 Transform::forward() const { return rotation() * math::kForward; }
Vec3 Transform::right() const { return rotation() * math::kRight; }
Vec3 Transform::up() const { return rotation() * math::kUp; }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.0f)); }

void Transform::Translate(const Vec3& delta, Space relativeTo) {
    if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(delta));
    else SetPosition(position() + delta);
}

void Transform::Rotate(const Vec3& axis, float degrees, Space relativeTo) {
    const Quat r = math::AngleAxis(degrees, axis);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * rotation());
}

void Transform::Rotate(const Vec3& euler, Space relativeTo) {
    const Quat r = math::EulerToQuat(euler);
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat r = math::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction to face, so the rotation stays.
    if (glm::length(dir) < 1e-7f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

// Leaves the scene's root list and the dirty flag to the caller. The old parent and its ancestors
// get their new hierarchy version while parent_ still leads to them.
void Transform::DetachFromParent() {
    if (!parent_) return;
    parent_->MarkHierarchyChanged();
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // would make a cycle
    GameObject& go = gameObject();
    Scene* scene = go.scene();
    // The world pose is read before any link changes; afterwards the old one could no longer be
    // worked out.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();

    if (!parent_ && scene) scene->RemoveRoot(&go);
    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
        newParent->MarkHierarchyChanged();
        // An object moved under a parent of another scene changes scene with it.
        Scene* target = newParent->gameObject().scene();
        if (scene && target && target != scene) scene->MoveRootTo(&go, *target);
    } else if (scene) {
        scene->AddRoot(&go);
    }
    if (keepWorldPose) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            const Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives a local 3. An axis the parent flattens
            // to 0 cannot be divided out and takes the world value.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    // A root counts as having an active parent.
    go.RefreshActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
    // Components are told last, when links, pose and active state are settled.
    for (auto& c : go.components()) c->OnTransformParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = gameObject().scene()) {
        for (GameObject* g : s->rootObjects()) roots.push_back(&g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order is the scene's load order
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts siblings without this one: SetAsLastSibling among three children passes 3,
    // two remain after the erase, and the clamp to 2 puts it last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    parent_->MarkHierarchyChanged();
}

// Takes the first child with a matching name at each level and does not go back to try a second
// one of that name. An empty path gives this transform itself, and "a/" gives the same as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace easel
