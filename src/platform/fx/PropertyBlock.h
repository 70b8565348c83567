#pragma once
// Per-renderer overrides of named shader properties ("_flash", "_flashColor", "_fogColor", ...):
// colours and floats. A renderer holds a copy of the block last set on it; setting a block replaces
// whatever it had. Property names are interned once into ids (PropertyToID), so per-frame writes
// compare integers.
#include <glm/glm.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace br {

class PropertyBlock {
public:
    /// The id of a property name, the same for the whole run.
    static int PropertyToID(std::string_view name);
    /// The name an id was made from ("" for an unknown id).
    static const std::string& PropertyName(int id);

    void SetColor(int id, const glm::vec4& value);
    void SetColor(std::string_view name, const glm::vec4& value) { SetColor(PropertyToID(name), value); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }

    /// The value stored, or `fallback` (transparent black / 0) when the block has none.
    glm::vec4 GetColor(int id, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    glm::vec4 GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    float GetFloat(int id, float fallback = 0.0f) const;
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    bool HasColor(int id) const;
    bool HasFloat(int id) const;

    bool isEmpty() const { return colors_.empty() && floats_.empty(); }
    void Clear();
    /// Room for this many colours and floats: setting them, or copying a block that fits into
    /// this one, then allocates nothing. For blocks rewritten in the middle of a fight.
    void Reserve(std::size_t colors, std::size_t floats);

    const std::vector<std::pair<int, glm::vec4>>& colors() const { return colors_; }
    const std::vector<std::pair<int, float>>& floats() const { return floats_; }

    friend bool operator==(const PropertyBlock&, const PropertyBlock&) = default;

private:
    std::vector<std::pair<int, glm::vec4>> colors_;
    std::vector<std::pair<int, float>> floats_;
};

} // namespace br
