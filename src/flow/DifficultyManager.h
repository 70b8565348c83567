#pragma once
// Stores the difficulty and gives each level scene the look of the current one: which decoration
// is shown, the sky, and a shared block of colour overrides for materials.
#include "flow/Difficulty.h"
#include "platform/core/MonoSingleton.h"

namespace br::game {

class DifficultyManager final : public MonoSingleton<DifficultyManager> {
    BR_COMPONENT(DifficultyManager)
public:
    static constexpr const char* difficultyKey = "gk_difficulty";

    static Difficulty GetDifficulty() { return GetStoredDifficulty(); }
    static void SetDifficulty(Difficulty d) { SetStoredDifficulty(d); }

    Difficulty activeDifficulty = Difficulty::Easy; ///< the stored difficulty, read once on creation

protected:
    void OnCreate() override;
};

} // namespace br::game
