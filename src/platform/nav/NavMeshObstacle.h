#pragma once
// A blocker: while its object is active and the component enabled, its box is cut out of the
// walkable mesh (grown by the mesh's agent radius, so agents keep their bodies out of it), and
// agents walking to a destination plan again. Switching it off gives the area back.
//
// The box follows the object: a moved blocker is cut again at its new place the next frame. Only
// the object's turn about the vertical axis counts; tilted boxes are cut upright.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace br {

class NavigationWorld;
namespace navdetail {
class ObstacleCutter;
} // namespace navdetail

class NavMeshObstacle : public Component {
    BR_COMPONENT(NavMeshObstacle)
public:
    NavMeshObstacle() = default;
    /// Copies the box only: a copy (Instantiate) is cut as a blocker of its own.
    NavMeshObstacle(const NavMeshObstacle& other) : Component(other), center(other.center), size(other.size) {}

    static void Describe(TypeBuilder<NavMeshObstacle>& t) {
        t.Field("center", &NavMeshObstacle::center).Field("size", &NavMeshObstacle::size);
    }

    glm::vec3 center{0.0f}; ///< box centre in the object's local space
    glm::vec3 size{1.0f};   ///< box size in local space, world units before scale [> 0]

    /// Whether the box is cut out of the mesh right now (it may wait a frame for the mesh).
    bool carved() const { return cutStarted_ && !outOfRoom_ && static_cast<int>(refs_.size()) == pieces_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class navdetail::ObstacleCutter;

    NavigationWorld* nav_ = nullptr;
    std::vector<std::uint32_t> refs_; ///< tile-cache boxes; a long blocker is cut in pieces
    bool cutStarted_ = false;         ///< the pose below is being (or has been) cut
    bool outOfRoom_ = false;          ///< the tile cache had no obstacle slots left for it
    int pieces_ = 0;
    int piecesZ_ = 1;
    glm::vec3 cutCenter_{0.0f};       ///< world pose of the cut, grown box half extents, yaw
    glm::vec3 cutHalf_{0.0f};
    float cutYaw_ = 0.0f;
};

} // namespace br
