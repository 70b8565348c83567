#pragma once
// Internal to the navigation module: the byte form of a built mesh, as the mesh cache stores it.
#include "platform/nav/internal/NavMeshBuilder.h"

#include <cstdint>
#include <vector>

namespace br::navdetail {

void Serialize(const BuiltMesh& mesh, std::uint64_t key, std::vector<std::uint8_t>& out);
/// False for bytes that are not a mesh stored under `key` by this version of the game.
bool Deserialize(const std::vector<std::uint8_t>& bytes, std::uint64_t key, BuiltMesh& out);

} // namespace br::navdetail
