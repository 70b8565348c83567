/*
 * Derives world poses by walking up the parent chain and turns world values back into local ones
 * when they are set. Nothing is cached here, so a change to an ancestor shows in the next read,
 * and a world read costs a walk to the root. Parent and child links change together: a transform
 * with a parent stands in that parent's children_, whose order decides the sibling index and which
 * of several equal names Find takes.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/math/MathUtil.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cassert>
#include <string>

namespace br {

glm::mat4 Transform::localToWorld() const {
    // Applied right to left: a point is scaled, then rotated, then moved, and only then taken
    // through the parent's matrix. Another order would scale or turn the offset as well.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

glm::vec3 Transform::lossyScale() const {
    // Multiplied per axis without regard to rotation, so under a rotated parent with uneven scale
    // this only approximates what localToWorld does.
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::localEulerAngles() const { return math::ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { localRotation = math::Euler(d); }
glm::vec3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(math::Euler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    std::size_t begin = 0;
    // With "a/b" the first pass takes "a" and sets begin to 2, the second takes "b" and sets it to
    // 4, past the size of 3, which ends the loop. A part without a match leaves null, which is
    // then the result.
    while (at && begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(begin, end - begin);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_->name == part) { next = c; break; }
        at = next;
        begin = end + 1;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index counts places after the removal and is clamped: in A, B, C, moving A to 5 leaves
    // B, C and inserts at 2, giving B, C, A.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // Refuse cycles: a parent cannot become its own descendant's child.
    assert(!newParent || !newParent->IsChildOf(*this));
    if (newParent && newParent->IsChildOf(*this)) return;

    // World values come from the parent chain, so they must be read before the links change;
    // afterwards they would describe the new parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();

    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);

    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 becomes a local scale of 0.5, so lossyScale
        // reads 2 again.
        localScale = worldScale / ps;
    }
    owner_->OnHierarchyChanged(wasActive);
}

} // namespace br
