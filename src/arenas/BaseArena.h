#pragma once
// A place on the course where the party is stopped and has to fight. The first unit its trigger
// reports (its UnitCollisionSignaller's layers) starts it, once: the first wave is summoned, the
// camera eases to the arena's anchor, the walkable area is closed by the blocker, the kind of arena
// does its own start (DoArenaStart), and the start is announced. Each wave is summoned when the
// last enemy of the one before dies, inside that death's notification; when the last wave is
// cleared the kind does its own end (DoArenaEnd) and the end is announced.
//
// - Waves are the direct children of waveParent, in sibling order; the enemies of a wave are the
//   wave's direct children (complete enemies, UnitCore and EnemyBrain), dormant (inactive) from
//   the arena's creation until their summoning circle releases them.
// - A wave without enemies is left out: it could never be cleared. An arena without any wave still
//   starts, and ends 1 s later through the delayed call "EndArena".
// - An enemy that dies before its release (a blast that reaches it while dormant) counts at once:
//   its wave may be cleared before the circles release anyone, and the circle releases nobody in
//   its place. Each enemy counts once, since a unit dies once.
// - What stays after the end (the anchor, the blocker, the arena music) is the kind's business:
//   the level-ending arena keeps all of it until the level ends.
#include "platform/audio/AudioAssets.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"

#include <memory>
#include <vector>

namespace br::game {

class ArenaEvents;
class EnemyBrain;
class UnitCore;

class BaseArena : public Behaviour {
public:
    /// One wave: the enemies below one child of waveParent, summoned together and cleared when
    /// the last of them dies. Owned by its arena for the arena's whole life.
    class Wave {
    public:
        /// Takes the enemies below `waveTransform` (each made dormant) and hears their deaths.
        Wave(BaseArena& arena, GameObject& waveTransform, const Ref<PoolRecipe>& summoningCircleRecipe,
             const Ref<AudioClipAsset>& spawnSound);
        Wave(const Wave&) = delete;
        Wave& operator=(const Wave&) = delete;

        Ref<PoolRecipe> summoningCircleRecipe;
        std::vector<Ref<EnemyBrain>> waveEnemies; ///< in sibling order
        int enemyCount = 0;                        ///< enemies of the wave not yet dead
        BaseArena* arena = nullptr;
        Ref<AudioClipAsset> spawnSound;

        /// A summoning circle from the recipe's pool for every enemy, in order, then the sound.
        void SpawnEnemies();
        /// A wave enemy's DeathEvent: the last one clears the wave.
        void OnEnemyDeath(UnitCore& unit);
    };

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("summoningSound", &BaseArena::summoningSound);
        t.Field("summoningCircleRecipe", &BaseArena::summoningCircleRecipe);
        t.Field("arenaCamTransform", &BaseArena::arenaCamTransform);
        t.Field("waveParent", &BaseArena::waveParent);
        t.Field("navmeshObstacle", &BaseArena::navmeshObstacle);
    }

    BaseArena() = default;
    /// A copy takes the authored fields: its waves are built from its own children on creation.
    BaseArena(const BaseArena& other);
    ~BaseArena() override;

    Ref<AudioClipAsset> summoningSound;     ///< played once each time a wave is summoned
    Ref<PoolRecipe> summoningCircleRecipe;  ///< the ArenaSpawnerPoolable that brings each enemy in
    Ref<GameObject> arenaCamTransform;      ///< the camera's anchor for the fight
    Ref<GameObject> waveParent;             ///< its direct children are the waves
    Ref<GameObject> navmeshObstacle;        ///< a walkable-area blocker, inactive until the start

    /// Waves not yet cleared; the first is the current one.
    std::vector<Wave*> waves;
    bool hasEnemies = false; ///< at least one wave holds an enemy

    /// Raised after the arena's own start step.
    Event<> ArenaStartedEvent;
    /// Raised after the arena's own end step.
    Event<> ArenaEndedEvent;

    bool isActivated() const { return activated; }
    /// Place of `wave` among every wave the arena was built with (0 for the first); -1 if not its.
    int WaveIndex(const Wave& wave) const;

    /// The start, in this order: the first wave (or the delayed end), the camera anchor, the
    /// blocker, DoArenaStart, the announcement.
    void StartArena();
    /// The end of an arena without waves: DoArenaEnd, then the announcement.
    void EndArena();
    /// Called by a wave whose last enemy died: the next wave, or the end.
    void WaveCleared(Wave& wave);
    /// The trigger's UnitCollisionEvent: the first contact starts the arena, later ones do nothing.
    void OnPlayerCollision(UnitCore& unit);

    /// The announcements, for waves and summoning circles (null in a world without them).
    ArenaEvents* arenaEvents() const { return arenaEvents_; }

protected:
    /// Subclasses call this first from their own creation step.
    void OnCreate() override;
    virtual void DoArenaStart() = 0;
    virtual void DoArenaEnd() = 0;

    bool activated = false; ///< set by the first qualifying contact

private:
    void Finish();

    std::vector<std::unique_ptr<Wave>> allWaves_; // every wave, cleared or not, for the arena's life
    ArenaEvents* arenaEvents_ = nullptr;
};

} // namespace br::game
