#pragma once
// Static level geometry that shapes the walkable mesh: ground to walk on, walls and props that
// stand in the way. Read once, when the scene's mesh is built; moving it afterwards changes nothing
// (use a NavMeshObstacle for things that come and go).
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace br {

struct NavBuildSettings;

enum class NavSourceShape : std::uint8_t { Box, Mesh };
/// Walkable: its upward faces become ground (if flat enough). Blocking: it is solid and nothing
/// on it is walkable, so agents go around it.
enum class NavSourceArea : std::uint8_t { Walkable, Blocking };

template <>
struct EnumNames<NavSourceShape> {
    static constexpr std::pair<NavSourceShape, const char*> members[] = {{NavSourceShape::Box, "Box"},
                                                                         {NavSourceShape::Mesh, "Mesh"}};
};
template <>
struct EnumNames<NavSourceArea> {
    static constexpr std::pair<NavSourceArea, const char*> members[] = {{NavSourceArea::Walkable, "Walkable"},
                                                                        {NavSourceArea::Blocking, "Blocking"}};
};

class NavMeshSource : public Component {
    BR_COMPONENT(NavMeshSource)
public:
    static void Describe(TypeBuilder<NavMeshSource>& t) {
        t.Field("shape", &NavMeshSource::shape)
            .Field("area", &NavMeshSource::area)
            .Field("center", &NavMeshSource::center)
            .Field("size", &NavMeshSource::size)
            .Field("vertices", &NavMeshSource::vertices)
            .Field("indices", &NavMeshSource::indices);
    }

    NavSourceShape shape = NavSourceShape::Box;
    NavSourceArea area = NavSourceArea::Walkable;
    glm::vec3 center{0.0f};          ///< box centre in the object's local space
    glm::vec3 size{1.0f};            ///< box size in local space, world units before scale [> 0]
    std::vector<glm::vec3> vertices; ///< mesh vertices in local space (shape Mesh)
    std::vector<int> indices;        ///< three per triangle; cross(b - a, c - a) points up on ground
};

/// A triangle soup in world space, as the builder reads it.
struct NavGeometry {
    std::vector<float> vertices;          ///< x, y, z per vertex
    std::vector<int> triangles;           ///< three vertex indices per triangle
    std::vector<std::uint8_t> walkable;   ///< per triangle: 1 ground, 0 blocking

    std::size_t triangleCount() const { return walkable.size(); }
    bool empty() const { return walkable.empty(); }
    bool hasWalkable() const;

    void AddBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size, bool isWalkable);
    void AddTriangles(const glm::mat4& toWorld, const std::vector<glm::vec3>& localVertices,
                      const std::vector<int>& indices, bool isWalkable);
    /// Appends one source; false with `error` when its data cannot make triangles.
    bool AddSource(const NavMeshSource& source, std::string& error);

    /// Identifies this geometry built with `settings`: the key of the mesh cache.
    std::uint64_t Hash(const NavBuildSettings& settings) const;
};

/// Collects every active, enabled NavMeshSource of `world`. False with `error` (naming the
/// object) when a source is malformed.
bool CollectNavGeometry(const World& world, NavGeometry& out, std::string& error);

} // namespace br
