#pragma once
namespace br::game {
/// Registers the attack component types and the clip-event relays of the attacks.
void RegisterCombatTypes();
} // namespace br::game
