#pragma once
#include <cstdint>

namespace br {

/// A set of physics layers. Content writes it as a list of layer names (or numbers 0-31).
struct LayerMask {
    std::uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

} // namespace br
