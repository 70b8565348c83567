#pragma once
// Stores the difficulty and gives each level scene the look of the current one: which decoration
// is shown, the sky, and a shared block of colour overrides for materials.
#include "flow/Difficulty.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"
#include "platform/fx/PropertyBlock.h"
#include "platform/fx/Sky.h"

#include <vector>

namespace br::game {

/// One difficulty's look in one scene (authored).
struct DifficultyMaterialOverride {
    static void Describe(TypeBuilder<DifficultyMaterialOverride>& t);

    Difficulty difficulty = Difficulty::Easy;
    Ref<GameObject> parent;       ///< decoration shown only in this difficulty
    Ref<SkyMaterial> skyboxMaterial;
    glm::vec4 tint{1.0f};
    glm::vec4 fogColor{1.0f};
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 fresnelColor{1.0f};
    float shadowCutoff = 0.5f;
    float fresnelCutoff = 0.5f;
};

class DifficultyManager final : public MonoSingleton<DifficultyManager> {
    BR_COMPONENT(DifficultyManager)
public:
    static void Describe(TypeBuilder<DifficultyManager>& t);
    static constexpr const char* difficultyKey = "gk_difficulty";

    static Difficulty GetDifficulty(World& world) { return GetStoredDifficulty(world); }
    static void SetDifficulty(World& world, Difficulty d) { SetStoredDifficulty(world, d); }

    std::vector<DifficultyMaterialOverride> materialOverrides; ///< one entry per difficulty look
    /// Built on creation from the active difficulty's entry; shared by every renderer that takes
    /// the scene's look (scenery, secret-path props, enemies' fog colour).
    PropertyBlock difficultyMaterialOverrides;
    Difficulty activeDifficulty = Difficulty::Easy; ///< the stored difficulty, read once on creation
    Ref<GameObject> hideForEasy;                    ///< decoration switched off at Easy

protected:
    void OnCreate() override;

private:
    void WriteLook(const DifficultyMaterialOverride& entry);
};

} // namespace br::game
