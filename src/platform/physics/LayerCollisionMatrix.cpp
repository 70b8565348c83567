/*
 * Fills and reads the symmetric layer table; each change writes both halves, so Collide needs to
 * look at one row only.
 */
#include "platform/physics/LayerCollisionMatrix.h"

namespace br {

LayerCollisionMatrix LayerCollisionMatrix::FromMasks(const std::array<std::uint32_t, 32>& masks) {
    LayerCollisionMatrix m;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            // If masks[2] has bit 5 but masks[5] lacks bit 2, the pair is cleared in both rows.
            const bool wantsAB = (masks[static_cast<std::size_t>(a)] >> b) & 1u;
            const bool wantsBA = (masks[static_cast<std::size_t>(b)] >> a) & 1u;
            m.SetCollision(a, b, wantsAB && wantsBA);
        }
    return m;
}

void LayerCollisionMatrix::SetCollision(int a, int b, bool touch) {
    // Layers wrap at 32, so 33 acts as layer 1.
    const std::uint32_t bitA = 1u << (a & 31), bitB = 1u << (b & 31);
    if (touch) {
        masks_[Index(a)] |= bitB;
        masks_[Index(b)] |= bitA;
    } else {
        masks_[Index(a)] &= ~bitB;
        masks_[Index(b)] &= ~bitA;
    }
}

bool LayerCollisionMatrix::Collide(int a, int b) const { return (masks_[Index(a)] >> (b & 31)) & 1u; }

} // namespace br
