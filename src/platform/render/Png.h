#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace br {

/// Writes RGBA pixels (top row first) as a PNG. False when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace br
