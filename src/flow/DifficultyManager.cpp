#include "flow/DifficultyManager.h"

namespace br::game {

void DifficultyManager::OnCreate() {
    MonoSingleton<DifficultyManager>::OnCreate();
    activeDifficulty = GetDifficulty();
}

} // namespace br::game
