#pragma once
// The pooled summoning circle that brings one arena enemy in. StartSummoning places it under the
// dormant enemy and runs SpawnRoutine:
//   1. the circle's particles play (with their children); 1 s;
//   2. the silhouette of the enemy's type appears and fades in from transparent white over
//      0.25 s ("_BaseColor" on a property block set on each of its renderers, once per frame);
//   3. held at full for 1.75 s;
//   4. the enemy is released: its object active, its target the party's active hero (none: it
//      stays on its patrol until its own sensing finds someone), the silhouettes hidden, and the
//      release announced; 3 s for the particles to play out;
//   5. back to its pool.
// An enemy that died (or is going) before step 4 is not released; the silhouettes go all the same.
// When several silhouettes name the enemy's type, all are shown and the last one's renderers fade.
#include "enemies/EnemyBrain.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "pooling/StandardPoolable.h"

#include <vector>

namespace br::game {

class BaseArena;
class PartyView;

/// One enemy type's silhouette on the spawner.
struct SilhouetteConfig {
    static void Describe(TypeBuilder<SilhouetteConfig>& t) {
        t.Field("enemyType", &SilhouetteConfig::enemyType);
        t.Field("go", &SilhouetteConfig::go);
        t.Field("renderers", &SilhouetteConfig::renderers);
    }

    EnemyBrain::EnemyType enemyType = EnemyBrain::EnemyType::Troll;
    Ref<GameObject> go;                 ///< holds the silhouette; hidden except while summoning
    std::vector<Ref<Renderer>> renderers; ///< the parts that fade in
};

class ArenaSpawnerPoolable final : public StandardPoolable {
    BR_COMPONENT(ArenaSpawnerPoolable)
public:
    static constexpr float kRaise = 0.025f;        ///< world units above the enemy's feet
    static constexpr float kCircleTime = 1.0f;     ///< seconds of circle before the silhouette
    static constexpr float kFadeTime = 0.25f;      ///< seconds of the silhouette's fade
    static constexpr float kHoldTime = 1.75f;      ///< seconds of full silhouette before the release
    static constexpr float kPlayOutTime = 3.0f;    ///< seconds from the release to the pool
    static constexpr const char* kColorProperty = "_BaseColor";

    static void Describe(TypeBuilder<ArenaSpawnerPoolable>& t) {
        t.Field("silhouetteConfigs", &ArenaSpawnerPoolable::silhouetteConfigs);
        t.Field("summoningCircle", &ArenaSpawnerPoolable::summoningCircle);
    }

    std::vector<SilhouetteConfig> silhouetteConfigs;
    Ref<ParticleSystem> summoningCircle;
    /// The summoning under way; a new StartSummoning replaces it.
    RoutineHandle spawnRoutine;

    /// Summons `enemy` (dormant) for `arena` (null: a summoning nobody announces).
    void StartSummoning(EnemyBrain& enemy, BaseArena* arena = nullptr);

protected:
    void OnCreate() override;

private:
    Routine SpawnRoutine(Ref<EnemyBrain> enemy, Ref<BaseArena> arena);
    void Release(EnemyBrain& enemy, BaseArena* arena);
    void HideSilhouettes();

    PartyView* party_ = nullptr;
    PropertyBlock fadeBlock_; ///< the silhouette's fade, kept between summonings with its room
};

} // namespace br::game
