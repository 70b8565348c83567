/*
 * Encodes a tightly packed RGBA buffer as a PNG through stb.
 */
#include "platform/render/Png.h"

#include <stb/stb_image_write.h>

namespace br {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Widening width first keeps the size product out of int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace br
