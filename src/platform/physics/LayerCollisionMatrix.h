#pragma once
// Which pairs of physics layers may touch. Layers are the scene objects' layers (0-31).
#include <array>
#include <cstdint>

namespace br {

/// A symmetric 32 x 32 table: layer a touches layer b exactly when b touches a. Colliders on
/// layers that do not touch never produce a contact and never push each other. Queries are not
/// affected: they choose their layers with their own mask.
class LayerCollisionMatrix {
public:
    /// Every layer touches every layer.
    LayerCollisionMatrix() { masks_.fill(0xFFFFFFFFu); }

    /// From one mask per layer (bit b of masks[a] set: a wants to touch b). A pair touches only if
    /// both layers want it, which keeps the table symmetric whatever the input says.
    static LayerCollisionMatrix FromMasks(const std::array<std::uint32_t, 32>& masks);

    void SetCollision(int a, int b, bool touch);
    bool Collide(int a, int b) const;
    /// The layers that layer `layer` touches, as a bit mask.
    std::uint32_t mask(int layer) const { return masks_[Index(layer)]; }

    friend bool operator==(const LayerCollisionMatrix&, const LayerCollisionMatrix&) = default;

private:
    static std::size_t Index(int layer) { return static_cast<std::size_t>(layer & 31); }
    std::array<std::uint32_t, 32> masks_;
};

} // namespace br
