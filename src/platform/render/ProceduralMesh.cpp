/*
 * Generates the built-in shapes from formulas and small corner tables. BuildMesh picks a generator
 * by kind; the generator fills a local Builder with positions, outward normals and triangles, then
 * gives its mesh away. A second pass replaces the provisional hull directions, and it needs the
 * finished vertex list because it gathers the normals of all vertices at one position. Winding is
 * derived from the vertex normals, so a generator must get its normals right but may list corners
 * in either direction.
 */
#include "platform/render/ProceduralMesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace br {

namespace {

constexpr float kPi = glm::pi<float>();

// Accumulates one mesh. A triangle's vertices must be added before it, since Triangle reads their
// stored normals. Indices are 16-bit, which limits a mesh to 65,536 vertices.
struct Builder {
    MeshData mesh;

    // The normal may have any length but zero, as it is normalised here. It also serves as a
    // provisional hull direction until SmoothHullNormals overwrites it.
    std::uint16_t Vertex(const glm::vec3& p, const glm::vec3& n) {
        mesh.vertices.push_back({p, glm::normalize(n), glm::normalize(n)});
        return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
    }
    /// Adds the triangle so that its winding faces `outward`, whichever order it was given in.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& va = mesh.vertices[a];
        const auto& vb = mesh.vertices[b];
        const auto& vc = mesh.vertices[c];
        // Points to the side from which a, b, c run counter-clockwise. If that disagrees with the
        // summed vertex normals, swapping b and c turns the triangle over.
        const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        const glm::vec3 outward = va.normal + vb.normal + vc.normal;
        if (glm::dot(face, outward) >= 0.0f) {
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
        } else {
            mesh.indices.insert(mesh.indices.end(), {a, c, b});
        }
    }
    // The corners must follow the perimeter, in either direction: the quad is split along the a-c
    // diagonal, and a crossed order would make the halves overlap.
    void QuadFace(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

/// A surface of revolution about Y: `profile(t)` gives (radius, y) and `normal(t)` the profile's
/// outward normal (radial, y) for t in [0, 1] from bottom to top.
template <class Profile, class Normal>
void Revolve(Builder& b, int rings, int segments, Profile profile, Normal normal) {
    // Offsets the indices below, so a surface can be added to a Builder that already holds
    // vertices.
    const auto base = static_cast<std::uint16_t>(b.mesh.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const glm::vec2 p = profile(t);
        const glm::vec2 n = normal(t);
        // The last column repeats the position of the first, so a ring holds segments + 1
        // vertices.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            b.Vertex({p.x * c, p.y, p.x * sn}, {n.x * c, n.y, n.x * sn});
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Corners of one quad: i0 and i1 on ring r, i3 and i2 above them. With 8 segments the
            // stride is 9, so r = 1, s = 2 gives i0 = 11, i1 = 12, i2 = 21, i3 = 20.
            const auto i0 = static_cast<std::uint16_t>(base + r * stride + s);
            const auto i1 = static_cast<std::uint16_t>(i0 + 1);
            const auto i2 = static_cast<std::uint16_t>(i0 + stride + 1);
            const auto i3 = static_cast<std::uint16_t>(i0 + stride);
            // Poles collapse a ring to one point: skip the degenerate half of each quad there.
            const bool bottomPole = profile(static_cast<float>(r) / static_cast<float>(rings)).x < 1e-6f;
            const bool topPole = profile(static_cast<float>(r + 1) / static_cast<float>(rings)).x < 1e-6f;
            // On a bottom pole i0 and i1 coincide, so only i0, i2, i3 has area; on a top pole i2
            // and i3 coincide and i0, i1, i2 remains.
            if (!bottomPole) b.Triangle(i0, i1, i2);
            if (!topPole) b.Triangle(i0, i2, i3);
        }
    }
}

/// A flat disc at height y facing up (+1) or down (-1).
void Cap(Builder& b, float radius, float y, float facing, int segments) {
    // The disc gets vertices of its own even where a side wall already has some at the rim:
    // sharing them would blend the two normals and round off the hard edge.
    const glm::vec3 n{0.0f, facing, 0.0f};
    const std::uint16_t centre = b.Vertex({0.0f, y, 0.0f}, n);
    const auto first = static_cast<std::uint16_t>(b.mesh.vertices.size());
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n);
    }
    // The modulo closes the fan: with 8 segments the last triangle uses rim vertices 7 and 0. No
    // seam copy is needed, as the whole disc has one normal.
    for (int s = 0; s < segments; ++s)
        b.Triangle(centre, static_cast<std::uint16_t>(first + s), static_cast<std::uint16_t>(first + (s + 1) % segments));
}

// A unit cube centred on the origin, with four vertices per face (24 in all) so that each face
// keeps its flat normal. The corner order is mirrored between the two signs of an axis; Triangle
// evens that out.
MeshData Box() {
    Builder b;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 v = axes[(axis + 2) % 3];
            std::uint16_t idx[4];
            const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) idx[k] = b.Vertex(0.5f * (n + us[k] * u + vs[k] * v), n);
            b.QuadFace(idx[0], idx[1], idx[2], idx[3]);
        }
    }
    // A member of a local is not moved implicitly on return, so without std::move the vertex and
    // index arrays would be copied.
    return std::move(b.mesh);
}

// A 10 by 10 sheet at y = 0 facing up, divided into cells by cells quads.
MeshData Plane(int cells) {
    Builder b;
    const float half = 5.0f;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Vertex({-half + 2 * half * static_cast<float>(x) / static_cast<float>(cells), 0.0f,
                      -half + 2 * half * static_cast<float>(z) / static_cast<float>(cells)},
                     {0, 1, 0});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // A row holds cells + 1 vertices. With 8 cells the first quad is 0, 1, 10, 9.
            const auto i = static_cast<std::uint16_t>(z * (cells + 1) + x);
            b.QuadFace(i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + cells + 2),
                       static_cast<std::uint16_t>(i + cells + 1));
        }
    return std::move(b.mesh);
}

/// Vertices at one position (seams, hard edges) share one hull direction, scaled so that the hull
/// moves every face meeting there out by the full thickness: a box corner moves along (1, 1, 1),
/// not along its unit diagonal, so the grown box's faces sit one thickness out.
void SmoothHullNormals(MeshData& mesh) {
    using Key = std::tuple<long, long, long>;
    std::map<Key, std::vector<glm::vec3>> normals;
    // Rounds to a grid of 0.0001 units, so positions that differ only by float error share a key.
    // At a seam sin(2 pi) comes out near 1e-7 instead of 0; compared exactly, the two copies would
    // get separate hull directions and the hull could split there.
    auto key = [](const glm::vec3& p) { return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; };
    for (const auto& v : mesh.vertices) {
        auto& list = normals[key(v.position)];
        // Normals within about 2.6 degrees of one already listed count as the same face. Otherwise
        // a face with several vertices at this point would weigh more than its neighbours and tilt
        // the sum.
        if (std::none_of(list.begin(), list.end(), [&](const glm::vec3& n) { return glm::dot(n, v.normal) > 0.999f; }))
            list.push_back(v.normal);
    }
    std::map<Key, glm::vec3> hull;
    for (const auto& [k, list] : normals) {
        glm::vec3 sum(0.0f);
        for (const glm::vec3& n : list) sum += n;
        // Opposed normals cancel out, and normalising a zero sum would give NaN, so the first
        // normal stands in.
        if (glm::length(sum) < 1e-6f) {
            hull[k] = list.front();
            continue;
        }
        const glm::vec3 d = glm::normalize(sum);
        // Cosine between the shared direction and the face that leans furthest from it; that face
        // gains the least from a step along d.
        float least = 1.0f;
        for (const glm::vec3& n : list) least = std::min(least, glm::dot(d, n));
        // Dividing by the cosine gives that face a full step. On a cylinder's rim (1, 0, 0) and
        // (0, 1, 0) give d = (0.707, 0.707, 0) and least = 0.707, hence (1, 1, 0). At 0.2 or below
        // the unit direction is kept, so sharp points don't grow spikes: the result stays shorter
        // than 5.
        hull[k] = least > 0.2f ? d / least : d;
    }
    for (auto& v : mesh.vertices) v.hullNormal = hull[key(v.position)];
}

// A unit square in the XY plane, visible from -Z: its one normal decides the winding of both
// triangles.
MeshData Quad() {
    Builder b;
    const glm::vec3 n{0, 0, -1};
    const auto a = b.Vertex({-0.5f, -0.5f, 0}, n), c = b.Vertex({0.5f, -0.5f, 0}, n), d = b.Vertex({0.5f, 0.5f, 0}, n),
               e = b.Vertex({-0.5f, 0.5f, 0}, n);
    b.QuadFace(a, c, d, e);
    return std::move(b.mesh);
}

// Radius 0.5. t maps to a latitude from -90 to 90 degrees, and the normal is the same direction at
// unit length.
MeshData Sphere(int rings, int segments) {
    Builder b;
    Revolve(b, rings, segments,
            [](float t) { const float a = kPi * (t - 0.5f); return glm::vec2(0.5f * std::cos(a), 0.5f * std::sin(a)); },
            [](float t) { const float a = kPi * (t - 0.5f); return glm::vec2(std::cos(a), std::sin(a)); });
    return std::move(b.mesh);
}

MeshData Capsule(int rings, int segments) {
    // Two hemispheres of radius 0.5 joined by a 1-high cylinder: t in [0, 0.5) is the lower
    // cap, [0.5, 1] the upper, and the ring pair at the seam spans the straight part.
    Builder b;
    const int half = rings;
    // Each hemisphere has half + 1 rings, both equators included, which makes 2 * half + 2 rings
    // and one fewer band between them.
    const int total = 2 * half + 1;
    auto angle = [=](float t) {
        // Recovers the ring number from t; rounding absorbs the float error of the division in
        // Revolve. With half = 4, rings 4 and 5 both get angle 0 but offsets -0.5 and 0.5, so the
        // band between them is the straight wall.
        const int r = static_cast<int>(std::lround(t * static_cast<float>(total)));
        const float k = r <= half ? static_cast<float>(r) / static_cast<float>(half) - 1.0f
                                  : static_cast<float>(r - 1 - half) / static_cast<float>(half);
        return std::pair<float, float>{k * 0.5f * kPi, r <= half ? -0.5f : 0.5f};
    };
    Revolve(b, total, segments,
            [=](float t) { auto [a, off] = angle(t); return glm::vec2(0.5f * std::cos(a), off + 0.5f * std::sin(a)); },
            [=](float t) { auto [a, off] = angle(t); (void)off; return glm::vec2(std::cos(a), std::sin(a)); });
    return std::move(b.mesh);
}

// Radius 0.5 and height 2, from y = -1 to 1. One band is enough for the wall, as its normal
// doesn't change with height.
MeshData Cylinder(int segments) {
    Builder b;
    Revolve(b, 1, segments, [](float t) { return glm::vec2(0.5f, 2.0f * t - 1.0f); },
            [](float) { return glm::vec2(1.0f, 0.0f); });
    Cap(b, 0.5f, 1.0f, 1.0f, segments);
    Cap(b, 0.5f, -1.0f, -1.0f, segments);
    return std::move(b.mesh);
}

MeshData Cone(int segments) {
    Builder b;
    // The slanted side's normal leans up by the half-angle's complement: (h, r) normalised.
    const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    // The apex is a ring of radius 0, so its vertices share a position but keep the slope normal
    // of their own column. Revolve sees the zero radius and skips the empty triangles there.
    Revolve(b, 1, segments, [](float t) { return glm::vec2(0.5f * (1.0f - t), t - 0.5f); }, [=](float) { return n; });
    Cap(b, 0.5f, -0.5f, -1.0f, segments);
    return std::move(b.mesh);
}

MeshData Torus(int segments) {
    Builder b;
    // The tube radius is taken out of the ring radius, so the outer edge stays at 0.5 whatever
    // kTorusTube is.
    const float tube = kTorusTube * 0.5f;
    const float ring = 0.5f - tube;
    // The tube gets half as many steps as the ring but at least 6, so it stays round on coarse
    // meshes: 16 segments give 8, and 8 give 6 instead of 4.
    const int minor = segments / 2 < 6 ? 6 : segments / 2;
    for (int i = 0; i <= segments; ++i) {
        const float u = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        for (int j = 0; j <= minor; ++j) {
            const float v = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(minor);
            const glm::vec3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
            b.Vertex(glm::vec3(ring * std::cos(u), 0.0f, ring * std::sin(u)) + tube * n, n);
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < minor; ++j) {
            // Both directions repeat their first vertices at the end, so the + 1 steps need no
            // wrap-around; one tube circle holds minor + 1 vertices.
            const auto i0 = static_cast<std::uint16_t>(i * (minor + 1) + j);
            const auto i1 = static_cast<std::uint16_t>(i0 + minor + 1);
            b.QuadFace(i0, i1, static_cast<std::uint16_t>(i1 + 1), static_cast<std::uint16_t>(i0 + 1));
        }
    return std::move(b.mesh);
}

/// One flat-shaded triangle: its own three vertices with the face's normal (chunky facets).
void Facet(Builder& b, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& outward) {
    glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
    // Must happen before the vertices are added: Triangle takes the winding from their normals, so
    // an inward normal would turn the facet inside out.
    if (glm::dot(n, outward) < 0.0f) n = -n;
    // Corners in a line or on one point have no normal; Vertex would normalise zero into NaN.
    if (glm::length(n) < 1e-9f) return;
    // The arguments may be evaluated in any order, so the indices need not ascend. Each still
    // names its own corner, and Triangle settles the winding.
    b.Triangle(b.Vertex(p0, n), b.Vertex(p1, n), b.Vertex(p2, n));
}

MeshData Rock() {
    // An icosahedron whose corners are pushed in and out by fixed amounts, then squashed a
    // little and scaled to fill the unit box: the same boulder every run.
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    glm::vec3 p[12] = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                       {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    const float lump[12] = {1.0f, 0.82f, 0.93f, 1.08f, 0.88f, 1.12f, 1.0f, 0.86f, 1.1f, 0.9f, 0.95f, 1.06f};
    for (int i = 0; i < 12; ++i) p[i] = glm::normalize(p[i]) * lump[i] * glm::vec3(1.0f, 0.8f, 1.0f);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& v : p) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Each axis is centred and scaled by its own extent, so the bounds become -0.5 to 0.5 on all
    // three.
    for (glm::vec3& v : p) v = (v - (lo + hi) * 0.5f) / (hi - lo);
    static constexpr int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    Builder b;
    for (const auto& f : faces) {
        // The origin lies inside the rock, so a face's centre, seen as a vector from there, points
        // outward.
        const glm::vec3 centre = (p[f[0]] + p[f[1]] + p[f[2]]) / 3.0f;
        Facet(b, p[f[0]], p[f[1]], p[f[2]], centre);
    }
    return std::move(b.mesh);
}

MeshData Prism() {
    Builder b;
    constexpr int sides = 6;
    auto corner = [](int s, float y) {
        // The modulo makes corner 6 exactly corner 0, so the last side closes without a float gap.
        const float a = 2.0f * kPi * static_cast<float>(s % sides) / static_cast<float>(sides);
        return glm::vec3(0.5f * std::cos(a), y, 0.5f * std::sin(a));
    };
    for (int s = 0; s < sides; ++s) {
        const glm::vec3 a = corner(s, -1.0f), c = corner(s + 1, -1.0f), d = corner(s + 1, 1.0f), e = corner(s, 1.0f);
        // The midpoint of an edge, flattened to the horizontal, is square to that side because the
        // hexagon is regular. For s = 0 it is (0.375, 0, 0.217), 30 degrees round from X.
        const glm::vec3 n = glm::vec3((a + c) * 0.5f) * glm::vec3(1, 0, 1);
        b.QuadFace(b.Vertex(a, n), b.Vertex(c, n), b.Vertex(d, n), b.Vertex(e, n));
    }
    // y serves both as the cap's height and as the direction it faces.
    for (float y : {-1.0f, 1.0f}) {
        const glm::vec3 n{0.0f, y, 0.0f};
        const std::uint16_t centre = b.Vertex({0.0f, y, 0.0f}, n);
        for (int s = 0; s < sides; ++s) b.Triangle(centre, b.Vertex(corner(s, y), n), b.Vertex(corner(s + 1, y), n));
    }
    return std::move(b.mesh);
}

// A roof shape: a triangle in XY, extruded along Z from -0.5 to 0.5. No vertex is shared between
// faces, which keeps the edges hard.
MeshData Wedge() {
    Builder b;
    const glm::vec3 l0{-0.5f, -0.5f, -0.5f}, r0{0.5f, -0.5f, -0.5f}, t0{0.0f, 0.5f, -0.5f};
    const glm::vec3 l1{-0.5f, -0.5f, 0.5f}, r1{0.5f, -0.5f, 0.5f}, t1{0.0f, 0.5f, 0.5f};
    // Any point inside the solid would do; it is only used to tell outward from inward.
    const glm::vec3 centre{0.0f, -0.1f, 0.0f};
    auto quad = [&](glm::vec3 a, glm::vec3 c, glm::vec3 d, glm::vec3 e) {
        glm::vec3 n = glm::cross(c - a, e - a);
        // (a + d) / 2 is the middle of the face. On the left slope the cross product is (1, -0.5,
        // 0) and the middle lies at (-0.25, 0.1, 0) from the centre; their dot product is -0.3, so
        // the normal flips to (-1, 0.5, 0).
        if (glm::dot(n, (a + d) * 0.5f - centre) < 0.0f) n = -n;
        b.QuadFace(b.Vertex(a, n), b.Vertex(c, n), b.Vertex(d, n), b.Vertex(e, n));
    };
    quad(l0, r0, r1, l1); // floor
    quad(l0, t0, t1, l1); // left slope
    quad(r0, t0, t1, r1); // right slope
    Facet(b, l0, r0, t0, {0, 0, -1});
    Facet(b, l1, r1, t1, {0, 0, 1});
    return std::move(b.mesh);
}

MeshData BuildSurface(MeshKind kind, int segments) {
    // Fewer than 3 segments enclose no area, and zero would divide by zero in Revolve. Box, Plane,
    // Quad, Rock, Prism and Wedge ignore the setting.
    if (segments < 3) segments = 3;
    // Half as many rings as segments gives a sphere roughly square cells; with a single ring it
    // would have only its two poles.
    const int rings = segments / 2 < 2 ? 2 : segments / 2;
    switch (kind) {
    case MeshKind::Box: return Box();
    case MeshKind::Plane: return Plane(8);
    case MeshKind::Quad: return Quad();
    case MeshKind::Sphere: return Sphere(rings, segments);
    case MeshKind::Capsule: return Capsule(rings, segments);
    case MeshKind::Cylinder: return Cylinder(segments);
    case MeshKind::Cone: return Cone(segments);
    case MeshKind::Torus: return Torus(segments);
    case MeshKind::Rock: return Rock();
    case MeshKind::Prism: return Prism();
    case MeshKind::Wedge: return Wedge();
    case MeshKind::Count: break;
    }
    // Reached for Count or a value outside the enum: the mesh is empty, and the hull pass leaves
    // it so.
    return {};
}

} // namespace

MeshData BuildMesh(MeshKind kind, int segments) {
    MeshData mesh = BuildSurface(kind, segments);
    SmoothHullNormals(mesh);
    return mesh;
}

// Returns false for None and leaves out untouched. Cone, Torus, Rock, Prism and Wedge are never
// produced, as no primitive maps to them.
bool MeshKindOf(PrimitiveMesh primitive, MeshKind& out) {
    switch (primitive) {
    case PrimitiveMesh::Cube: out = MeshKind::Box; return true;
    case PrimitiveMesh::Sphere: out = MeshKind::Sphere; return true;
    case PrimitiveMesh::Cylinder: out = MeshKind::Cylinder; return true;
    case PrimitiveMesh::Capsule: out = MeshKind::Capsule; return true;
    case PrimitiveMesh::Plane: out = MeshKind::Plane; return true;
    case PrimitiveMesh::Quad: out = MeshKind::Quad; return true;
    case PrimitiveMesh::None: break;
    }
    return false;
}

} // namespace br
