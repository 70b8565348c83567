#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
//
// World values are computed from the parent chain on demand: hierarchies here are shallow (a
// unit rig is three or four levels) and most reads are of local values.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace br {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    // Local pose.
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    /// Local rotation as Euler angles in degrees (x pitch, y yaw, z roll).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const; ///< +Z of the object in world space
    glm::vec3 right() const;   ///< +X
    glm::vec3 up() const;      ///< +Y

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t i) const { return children_.at(i); }
    Transform* Find(const std::string& path) const; ///< "a/b/c" below this one
    Transform* root();
    bool IsChildOf(const Transform& other) const; ///< true for itself too
    std::size_t siblingIndex() const;
    void SetSiblingIndex(std::size_t index);

    /// Reparent. With keepWorldPose the object stays where it is in the world; without it the local
    /// values are kept and the world pose follows the new parent. Null makes it a root.
    void SetParent(Transform* newParent, bool keepWorldPose = true);

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace br
