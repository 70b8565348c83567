#pragma once
#include "platform/core/Reflection.h"

namespace br::game {

/// Stored as its integer value under "gk_difficulty".
enum class Difficulty : int { Easy = 0, Medium = 1, Hard = 2 };

/// The stored difficulty ("gk_difficulty", default Easy). Values outside 0..2 come back unchanged.
Difficulty GetStoredDifficulty();
void SetStoredDifficulty(Difficulty difficulty);

} // namespace br::game

template <>
struct br::EnumNames<br::game::Difficulty> {
    static constexpr std::pair<br::game::Difficulty, const char*> members[] = {
        {br::game::Difficulty::Easy, "Easy"}, {br::game::Difficulty::Medium, "Medium"}, {br::game::Difficulty::Hard, "Hard"}};
};
