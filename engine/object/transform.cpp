// Transform hierarchy and placement. World placement composes parent rotation, scale and position.
#include "engine/object/transform.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"

namespace quorvel {

namespace {
// Computes world placement on demand by walking the parent chain, and converts world values back
// into local ones when they are set. Only local position, rotation and scale are stored, so moving
// a parent moves its whole subtree with no update pass. Points pass through scale, then rotation,
// then position at each level, and the inverse undoes these in reverse order from the root down.
// SetParent changes both sides of a link, the child's parent pointer and the parent's child list,
// and the sibling methods rely on the two agreeing.
Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// An axis with zero scale gives 0 instead of a division by zero, so a flattened axis loses its
// coordinate and the round trip through Scale does not restore it.
Vector3 InverseScale(Vector3 s, Vector3 v) {
    return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}
}  // namespace

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// A root reports 0, the same answer as a first child.
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The clamp runs after the erase, so the largest valid index is the count of the other
    // siblings. With 3 children, asking for 3 clamps to 2 and appends at the end.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

// The walk starts at this transform, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == childName) return c;
    return nullptr;
}

// The local values stay as they are, so they are read as world values from here on.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // This also rejects the transform itself as parent. A cycle would make root() and the
    // recursive world getters run forever.
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogError("Transform::SetParent: a transform cannot become a child of its own child");
        return;
    }
    // Activity and world placement are read before the links change, because afterwards they would
    // be computed through the new parent.
    bool wasActive = gameObject().activeInHierarchy();
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // A world scale of 2 under a parent whose lossy scale is 4 becomes a local scale of 0.5.
        localScale_ = parent_ ? InverseScale(parent_->lossyScale(), worldScale) : worldScale;
    }
    bool nowActive = gameObject().activeInHierarchy();
    if (wasActive != nowActive && !IsDestroyed()) World::Current().OnActiveChanged(gameObject(), nowActive);
}

// With scale 2, no rotation and position (5, 0, 0), the local point (1, 0, 0) becomes (7, 0, 0) in
// the parent's space, and the parent then carries it further up.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 v = localPosition_ + localRotation_ * Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(v) : v;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 v = parent_ ? parent_->InverseTransformPoint(world) : world;
    return InverseScale(localScale_, Quaternion::Inverse(localRotation_) * (v - localPosition_));
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(Vector3 delta, Space space) {
    // Only rotation is applied to the delta, so a move of 1 covers one world unit whatever the
    // scale.
    if (space == Space::Self) delta = TransformDirection(delta);
    SetPosition(position() + delta);
}

// Multiplying on the right turns about the transform's own axes, multiplying on the left about the
// world axes.
void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        localRotation_ = localRotation_ * Quaternion::AngleAxis(degrees, axis);
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers.x, eulers.y, eulers.z);
    if (space == Space::Self)
        localRotation_ = localRotation_ * q;
    else
        SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 forward = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
    if (forward.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

}  // namespace quorvel
