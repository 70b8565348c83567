#include "platform/fx/GroundDisc.h"

#include <algorithm>
#include <cmath>

namespace br {

namespace {
constexpr int kFadeRings = 8; // enough that the linear blend between rings reads as one curve

/// 0 at `inner`, 1 at `outer`, even in 1 / distance: a camera above the ground sees a point's
/// depression below the horizon shrink as 1 / distance, so steps in it are even on screen.
float FadeParameter(float distance, float inner, float outer) {
    return (1.0f / inner - 1.0f / distance) / (1.0f / inner - 1.0f / outer);
}
} // namespace

void GroundDisc::Describe(TypeBuilder<GroundDisc>& t) {
    t.Field("radius", &GroundDisc::radius).Range(1.0, 100000.0);
    t.Field("solidRadius", &GroundDisc::solidRadius).Range(0.5, 100000.0);
    t.Field("segments", &GroundDisc::segments).Range(8, 256);
}

float GroundDisc::Opacity(float distance) const {
    const float inner = std::min(solidRadius, radius);
    if (distance <= inner) return 1.0f;
    if (distance >= radius) return 0.0f;
    const float t = FadeParameter(distance, inner, radius);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

void GroundDisc::Rebuild() {
    const int sides = std::clamp(segments, 8, 256);
    const float inner = std::min(solidRadius, radius);
    auto mesh = std::make_shared<MeshData>();
    // Rings: the solid one, then the fade; the centre is one vertex shared by a fan.
    std::vector<float> rings{inner};
    for (int r = 1; r <= kFadeRings; ++r) {
        const float t = static_cast<float>(r) / kFadeRings; // the ring where FadeParameter is t
        rings.push_back(1.0f / (1.0f / inner - t * (1.0f / inner - 1.0f / radius)));
    }
    mesh->vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 1, 1}});
    for (float ringRadius : rings) {
        const float alpha = Opacity(ringRadius);
        for (int s = 0; s < sides; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(sides);
            mesh->vertices.push_back({{ringRadius * std::cos(a), 0, ringRadius * std::sin(a)}, {0, 1, 0}, {0, 1, 0},
                                      {1, 1, 1, alpha}});
        }
    }
    auto at = [sides](int ring, int side) { return static_cast<std::uint16_t>(1 + ring * sides + (side % sides)); };
    // Counter-clockwise seen from above (+y): centre, then the next side, then this one.
    for (int s = 0; s < sides; ++s) mesh->indices.insert(mesh->indices.end(), {0, at(0, s + 1), at(0, s)});
    for (int r = 0; r + 1 < static_cast<int>(rings.size()); ++r)
        for (int s = 0; s < sides; ++s)
            mesh->indices.insert(mesh->indices.end(),
                                 {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)});
    SetMesh(std::move(mesh));
}

} // namespace br
