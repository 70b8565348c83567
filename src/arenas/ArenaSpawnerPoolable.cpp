/*
 * Runs one summoning as a timed coroutine over state the component keeps between uses: its
 * silhouette objects, one property block for the fade and the handle of the routine. OnCreate
 * hides the silhouettes and reserves the block, StartSummoning replaces whatever routine is
 * running, and SpawnRoutine carries the enemy from circle to silhouette to Release before handing
 * the object back with Dispose. The enemy and arena travel as Refs because either may vanish
 * during the waits.
 */
#include "arenas/ArenaSpawnerPoolable.h"

#include "arenas/ArenaEvents.h"
#include "arenas/BaseArena.h"
#include "heroes/PartyView.h"
#include "platform/core/World.h"

namespace br::game {

void ArenaSpawnerPoolable::OnCreate() {
    party_ = &PartyView::Of(world());
    HideSilhouettes();
    // Waves come in mid-fight: the fade's one colour has its room, here and in every silhouette
    // renderer's copy, before the first summoning.
    fadeBlock_.Reserve(1, 0);
    for (SilhouetteConfig& config : silhouetteConfigs)
        for (const Ref<Renderer>& r : config.renderers)
            if (Renderer* renderer = r.get()) renderer->ReservePropertyBlock(1, 0);
}

void ArenaSpawnerPoolable::HideSilhouettes() {
    for (SilhouetteConfig& config : silhouetteConfigs)
        if (GameObject* go = config.go.get()) go->SetActive(false);
}

void ArenaSpawnerPoolable::StartSummoning(EnemyBrain& enemy, BaseArena* arena) {
    // Two routines would share one fade block and one set of silhouettes, and the older one would
    // still release its enemy and dispose of the circle in the middle of the newer summoning.
    spawnRoutine.Stop();
    spawnRoutine = StartRoutine(SpawnRoutine(Ref<EnemyBrain>(enemy), Ref<BaseArena>(arena)));
}

Routine ArenaSpawnerPoolable::SpawnRoutine(Ref<EnemyBrain> enemy, Ref<BaseArena> arena) {
    const Transform& at = enemy->transform();
    transform().SetPositionAndRotation(at.position() + glm::vec3(0.0f, kRaise, 0.0f), at.rotation());
    if (ParticleSystem* circle = summoningCircle.get()) circle->Play(true);
    co_await WaitSeconds{kCircleTime};

    const std::vector<Ref<Renderer>>* faded = nullptr;
    // Looked up again after the wait; an enemy that is gone leaves faded null, so the timing runs
    // on with no silhouette shown.
    if (EnemyBrain* e = enemy.get()) {
        for (SilhouetteConfig& config : silhouetteConfigs) {
            if (config.enemyType != e->enemyType) continue;
            if (GameObject* go = config.go.get()) go->SetActive(true);
            faded = &config.renderers;
        }
    }
    static const int colorId = PropertyBlock::PropertyToID(kColorProperty);
    const auto apply = [&](float alpha) {
        fadeBlock_.SetColor(colorId, glm::vec4(1.0f, 1.0f, 1.0f, alpha));
        if (!faded) return;
        for (const Ref<Renderer>& r : *faded)
            if (Renderer* renderer = r.get()) renderer->SetPropertyBlock(fadeBlock_);
    };
    float elapsed = 0.0f;
    while (elapsed < kFadeTime) {
        // With frames of 0.1 s the alphas are 0, 0.4 and 0.8, then the loop exits; full alpha is
        // never reached in here, hence the separate apply(1.0f) afterwards.
        apply(elapsed / kFadeTime);
        elapsed += time().deltaTime;
        co_await NextFrame{};
    }
    apply(1.0f);
    co_await WaitSeconds{kHoldTime};

    EnemyBrain* e = enemy.get();
    if (e && !e->gameObject().destroyQueued()) Release(*e, arena.get());
    HideSilhouettes();
    co_await WaitSeconds{kPlayOutTime};
    Dispose();
}

void ArenaSpawnerPoolable::Release(EnemyBrain& enemy, BaseArena* arena) {
    enemy.gameObject().SetActive(true);
    if (HeroUnitCore* hero = party_->activeHero.get()) enemy.SetTarget(hero);
    if (arena)
        if (ArenaEvents* events = arena->arenaEvents()) events->EnemySpawned.Raise(*arena, enemy);
}

} // namespace br::game
