/*
 * Turns the world's sources into one world-space triangle soup and computes the key for its built
 * mesh. CollectNavGeometry hands each live source to AddSource, which validates it; boxes pass
 * through AddBox, and both shapes end in AddTriangles, where the vertex, triangle and walkable
 * arrays grow together. Hash reads those arrays as they stand, so call it after the last source is
 * added.
 */
#include "platform/nav/NavMeshSource.h"

#include "platform/core/World.h"
#include "platform/nav/NavigationWorld.h"

#include <cmath>
#include <cstring>

namespace br {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// FNV-1a over raw bytes: the key only has to tell geometries apart, not resist attack.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the value as it lies in memory, so T must have no padding bytes; 0.0f and -0.0f give
    // different hashes.
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
};

} // namespace

bool NavGeometry::hasWalkable() const {
    for (std::uint8_t w : walkable)
        if (w) return true;
    return false;
}

void NavGeometry::AddBox(const glm::mat4& toWorld, const glm::vec3& c, const glm::vec3& size, bool isWalkable) {
    const glm::vec3 h = size * 0.5f;
    const std::vector<glm::vec3> corners = {
        {c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
        {c.x + h.x, c.y - h.y, c.z + h.z}, {c.x - h.x, c.y - h.y, c.z + h.z},
        {c.x - h.x, c.y + h.y, c.z - h.z}, {c.x + h.x, c.y + h.y, c.z - h.z},
        {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z},
    };
    // Wound so that cross(b - a, c - a) points out of the box: Recast reads that as the face normal.
    static const std::vector<int> faces = {
        4, 6, 5, 4, 7, 6, // top
        0, 1, 2, 0, 2, 3, // bottom
        0, 4, 5, 0, 5, 1, // -z
        2, 6, 7, 2, 7, 3, // +z
        1, 5, 6, 1, 6, 2, // +x
        3, 7, 4, 3, 4, 0, // -x
    };
    AddTriangles(toWorld, corners, faces, isWalkable);
}

void NavGeometry::AddTriangles(const glm::mat4& toWorld, const std::vector<glm::vec3>& localVertices,
                               const std::vector<int>& indices, bool isWalkable) {
    // Taken before the vertices are appended, since the indices count from this source's own first
    // vertex: with 8 vertices already stored, local index 0 becomes 8.
    const int base = static_cast<int>(vertices.size() / 3);
    vertices.reserve(vertices.size() + localVertices.size() * 3);
    for (const glm::vec3& v : localVertices) {
        const glm::vec4 w = toWorld * glm::vec4(v, 1.0f);
        vertices.insert(vertices.end(), {w.x, w.y, w.z});
    }
    // Faces keep their winding only when the object's scale does not mirror them.
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
    // One or two leftover indices at the end are ignored; AddSource rejects such meshes before
    // they get here.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = base + indices[i];
        const int b = base + indices[i + 1];
        const int c = base + indices[i + 2];
        // Swapping two corners turns the normal back: a scale of (-1, 1, 1) has determinant -1 and
        // would otherwise leave ground facing down.
        if (mirrored) triangles.insert(triangles.end(), {a, c, b});
        else triangles.insert(triangles.end(), {a, b, c});
        walkable.push_back(isWalkable ? 1 : 0);
    }
}

// Every check on a source's data runs before anything is appended, so a rejected source leaves the
// geometry as it was.
bool NavGeometry::AddSource(const NavMeshSource& source, std::string& error) {
    const glm::mat4 toWorld = source.transform().localToWorld();
    const bool isWalkable = source.area == NavSourceArea::Walkable;
    if (source.shape == NavSourceShape::Box) {
        // Height alone may be zero: a flat plate still has a top face to walk on, while zero width
        // or depth would leave that face without area.
        if (!Finite(source.center) || !Finite(source.size) || source.size.x <= 0.0f || source.size.y < 0.0f ||
            source.size.z <= 0.0f) {
            error = "box size must be positive and finite";
            return false;
        }
        AddBox(toWorld, source.center, source.size, isWalkable);
        return true;
    }
    if (source.indices.empty() || source.indices.size() % 3 != 0) {
        error = "mesh needs indices in threes, found " + std::to_string(source.indices.size());
        return false;
    }
    for (const glm::vec3& v : source.vertices)
        if (!Finite(v)) {
            error = "mesh has a vertex that is not a finite number";
            return false;
        }
    // AddTriangles shifts indices without checking them, so a bad one has to stop here. With 4
    // vertices, 0 to 3 pass; a mesh with no vertices fails at its first index.
    for (int i : source.indices)
        if (i < 0 || static_cast<std::size_t>(i) >= source.vertices.size()) {
            error = "mesh index " + std::to_string(i) + " is outside its " + std::to_string(source.vertices.size()) +
                    " vertices";
            return false;
        }
    AddTriangles(toWorld, source.vertices, source.indices, isWalkable);
    return true;
}

// Settings go in one by one, so a new build setting must be added here too, or changing it would
// still find the mesh built with the old value. Order counts as well: the same sources added in
// another order give another key.
std::uint64_t NavGeometry::Hash(const NavBuildSettings& s) const {
    Fnv f;
    const std::uint32_t version = 1; // bump when the build pipeline changes what it makes
    f.Value(version);
    f.Value(s.cellSize);
    f.Value(s.cellHeight);
    f.Value(s.agentHeight);
    f.Value(s.agentRadius);
    f.Value(s.agentMaxClimb);
    f.Value(s.agentMaxSlope);
    f.Value(s.tileSize);
    f.Value(s.maxSimplificationError);
    f.Bytes(vertices.data(), vertices.size() * sizeof(float));
    f.Bytes(triangles.data(), triangles.size() * sizeof(int));
    f.Bytes(walkable.data(), walkable.size());
    return f.h;
}

// Appends to `out` without clearing it, and stops at the first malformed source with the earlier
// ones already added. A world with no sources succeeds and adds nothing.
bool CollectNavGeometry(const World& world, NavGeometry& out, std::string& error) {
    std::vector<NavMeshSource*> sources;
    world.FindObjectsOfType(sources, /*includeInactive=*/false);
    for (NavMeshSource* s : sources) {
        if (!s->enabled() || s->gameObject().destroyQueued()) continue;
        std::string why;
        if (!out.AddSource(*s, why)) {
            error = "object '" + s->gameObject().name + "': " + why;
            return false;
        }
    }
    return true;
}

} // namespace br
