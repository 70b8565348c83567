/*
 * Keeps shader overrides as short lists of id and value pairs, searched from the front, with
 * colours and floats apart, so one id may have an entry in both. Names become ids through one
 * table shared by all blocks, and the name overloads pass through it before reaching the id
 * versions here.
 */
#include "platform/fx/PropertyBlock.h"

#include <unordered_map>

namespace br {

namespace {
// Two directions of one mapping: ids[name] is the index of that name in names, so both must grow
// together.
struct Names {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Names& Table() {
    // Process-wide: shader property names interned to small ids, like string hashes; the values
    // stay in each renderer's block. Only grows, and the same name always gets the same id.
    static Names table;
    return table;
}
} // namespace

int PropertyBlock::PropertyToID(std::string_view name) {
    Names& t = Table();
    // The size before the insert is the next free index: the first name gets 0, the second 1. A
    // known name keeps its id and adds nothing.
    auto [it, added] = t.ids.try_emplace(std::string(name), static_cast<int>(t.names.size()));
    if (added) t.names.emplace_back(name);
    return it->second;
}

const std::string& PropertyBlock::PropertyName(int id) {
    // Gives unknown ids something lasting to refer to, since the result is a reference.
    static const std::string none;
    const Names& t = Table();
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)] : none;
}

// Overwriting in place keeps one entry per id, in the order first set; operator== compares that
// order too.
void PropertyBlock::SetColor(int id, const glm::vec4& value) {
    for (auto& [key, v] : colors_)
        if (key == id) {
            v = value;
            return;
        }
    colors_.emplace_back(id, value);
}

void PropertyBlock::SetFloat(int id, float value) {
    for (auto& [key, v] : floats_)
        if (key == id) {
            v = value;
            return;
        }
    floats_.emplace_back(id, value);
}

glm::vec4 PropertyBlock::GetColor(int id, const glm::vec4& fallback) const {
    for (const auto& [key, v] : colors_)
        if (key == id) return v;
    return fallback;
}

float PropertyBlock::GetFloat(int id, float fallback) const {
    for (const auto& [key, v] : floats_)
        if (key == id) return v;
    return fallback;
}

bool PropertyBlock::HasColor(int id) const {
    for (const auto& entry : colors_)
        if (entry.first == id) return true;
    return false;
}

bool PropertyBlock::HasFloat(int id) const {
    for (const auto& entry : floats_)
        if (entry.first == id) return true;
    return false;
}

// The vectors keep their capacity, so room made by Reserve survives a clear.
void PropertyBlock::Clear() {
    colors_.clear();
    floats_.clear();
}

void PropertyBlock::Reserve(std::size_t colors, std::size_t floats) {
    colors_.reserve(colors);
    floats_.reserve(floats);
}

} // namespace br
