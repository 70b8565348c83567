#pragma once
#include "platform/core/Reflection.h"

namespace br {
class World;
}

namespace br::game {

/// Stored as its integer value under "gk_difficulty".
enum class Difficulty : int { Easy = 0, Medium = 1, Hard = 2 };

/// The difficulty in the world's settings ("gk_difficulty", default Easy). Values outside 0..2
/// come back unchanged.
Difficulty GetStoredDifficulty(World& world);
void SetStoredDifficulty(World& world, Difficulty difficulty);

} // namespace br::game

template <>
struct br::EnumNames<br::game::Difficulty> {
    static constexpr std::pair<br::game::Difficulty, const char*> members[] = {
        {br::game::Difficulty::Easy, "Easy"}, {br::game::Difficulty::Medium, "Medium"}, {br::game::Difficulty::Hard, "Hard"}};
};
