#include "arenas/BaseArena.h"

#include "arenas/ArenaEvents.h"
#include "arenas/ArenaSpawnerPoolable.h"
#include "audio/SoundManager.h"
#include "course/track/CamPathFollower.h"
#include "enemies/EnemyBrain.h"
#include "platform/core/World.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCollisionSignaller.h"
#include "units/UnitCore.h"

#include <algorithm>

namespace br::game {

BaseArena::Wave::Wave(BaseArena& owner, GameObject& waveTransform, const Ref<PoolRecipe>& recipe,
                      const Ref<AudioClipAsset>& sound)
    : summoningCircleRecipe(recipe), arena(&owner), spawnSound(sound) {
    // The children are copied first: nothing below changes the hierarchy, but the list is the
    // wave's own from here on.
    const std::vector<Transform*> children = waveTransform.transform().children();
    for (Transform* child : children) {
        auto* core = child->gameObject().GetComponent<UnitCore>();
        auto* brain = child->gameObject().GetComponent<EnemyBrain>();
        if (!core || !brain) continue; // not an enemy: nothing to summon or to wait for
        // The wave lives as long as its arena; a dead arena's waves are never reached again.
        core->DeathEvent.Subscribe([arenaRef = Ref<BaseArena>(owner), this](UnitCore& unit) {
            if (arenaRef) OnEnemyDeath(unit);
        });
        child->gameObject().SetActive(false);
        waveEnemies.emplace_back(brain);
        ++enemyCount;
    }
}

void BaseArena::Wave::SpawnEnemies() {
    PoolingManager* pools = PoolingManager::instance(arena->world());
    for (const Ref<EnemyBrain>& enemy : waveEnemies) {
        if (!enemy) continue; // died and gone before its wave came
        auto* circle = pools ? pools->Request<ArenaSpawnerPoolable>(summoningCircleRecipe) : nullptr;
        if (circle) circle->StartSummoning(*enemy, arena);
    }
    if (SoundManager* sound = SoundManager::instance(arena->world())) sound->PlaySound(spawnSound, 1.0f);
    if (ArenaEvents* events = arena->arenaEvents()) events->WaveStarted.Raise(*arena, arena->WaveIndex(*this), enemyCount);
}

void BaseArena::Wave::OnEnemyDeath(UnitCore& /*unit*/) {
    if (enemyCount <= 0) return;
    if (--enemyCount == 0) arena->WaveCleared(*this);
}

BaseArena::BaseArena(const BaseArena& other)
    : Behaviour(other),
      summoningSound(other.summoningSound),
      summoningCircleRecipe(other.summoningCircleRecipe),
      arenaCamTransform(other.arenaCamTransform),
      waveParent(other.waveParent),
      navmeshObstacle(other.navmeshObstacle) {}

BaseArena::~BaseArena() = default;

void BaseArena::OnCreate() {
    arenaEvents_ = world().service<ArenaEvents>();
    waves.clear();
    if (auto* signaller = GetComponent<UnitCollisionSignaller>())
        signaller->UnitCollisionEvent.Subscribe(this, &BaseArena::OnPlayerCollision);
    if (GameObject* parent = waveParent.get()) {
        const std::vector<Transform*> children = parent->transform().children();
        for (Transform* child : children) {
            auto wave = std::make_unique<Wave>(*this, child->gameObject(), summoningCircleRecipe, summoningSound);
            if (wave->enemyCount == 0) continue;
            waves.push_back(wave.get());
            allWaves_.push_back(std::move(wave));
        }
    }
    hasEnemies = !waves.empty();
    if (GameObject* blocker = navmeshObstacle.get()) blocker->SetActive(false);
}

int BaseArena::WaveIndex(const Wave& wave) const {
    for (std::size_t i = 0; i < allWaves_.size(); ++i)
        if (allWaves_[i].get() == &wave) return static_cast<int>(i);
    return -1;
}

void BaseArena::OnPlayerCollision(UnitCore& /*unit*/) {
    if (activated) return;
    activated = true;
    StartArena();
}

void BaseArena::StartArena() {
    activated = true; // also when started by hand rather than by a contact
    // Waves may all have died while dormant; then the arena ends as one without waves.
    if (hasEnemies && !waves.empty()) waves.front()->SpawnEnemies();
    else Invoke<&BaseArena::EndArena>("EndArena", 1.0f);
    if (CamPathFollower* cam = CamPathFollower::instance(world())) cam->SetArenaCam(arenaCamTransform.get());
    if (GameObject* blocker = navmeshObstacle.get()) blocker->SetActive(true);
    DoArenaStart();
    ArenaStartedEvent.Raise();
    if (arenaEvents_) arenaEvents_->ArenaStarted.Raise(*this);
}

void BaseArena::WaveCleared(Wave& wave) {
    const auto at = std::find(waves.begin(), waves.end(), &wave);
    if (at == waves.end()) return;
    const bool current = activated && at == waves.begin();
    waves.erase(at);
    // A later wave (or any wave before the start) emptied by deaths while dormant is simply no
    // longer to come; only the current wave's clearing moves the fight on.
    if (!current) return;
    if (!waves.empty()) waves.front()->SpawnEnemies();
    else Finish();
}

void BaseArena::EndArena() { Finish(); }

void BaseArena::Finish() {
    DoArenaEnd();
    ArenaEndedEvent.Raise();
    if (arenaEvents_) arenaEvents_->ArenaEnded.Raise(*this);
}

} // namespace br::game
