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

/// A place's three difficulty looks as a template of their own (templates/looks/): the entries,
/// each naming its decoration below the look's root, and the decoration hidden at Easy. A level
/// scene picks its place by naming the look on its difficulty manager.
class DifficultyLook final : public Behaviour {
    BR_COMPONENT(DifficultyLook)
public:
    static void Describe(TypeBuilder<DifficultyLook>& t);

    std::vector<DifficultyMaterialOverride> materialOverrides;
    Ref<GameObject> hideForEasy;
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
    /// A look template (its root holds a DifficultyLook). When set, it is copied below this
    /// object on creation, before anything else, and its entries and hidden decoration take the
    /// place of materialOverrides and hideForEasy.
    Ref<GameObject> look;

protected:
    void OnCreate() override;

private:
    void TakeLook();
    void WriteLook(const DifficultyMaterialOverride& entry);
};

} // namespace br::game
