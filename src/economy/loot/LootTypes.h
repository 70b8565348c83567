#pragma once
namespace br::game {
/// Registers the loot, buyable and chest types and the loot-set asset kind with the content loader.
void RegisterLootTypes();
} // namespace br::game
