/*
 * Builds the party, keeps its order and turns pickups and joystick input into changes to its
 * heroes. party and activeHero are the state the methods share: SpawnHero only makes and watches a
 * hero, and its callers put it in party and tell its brain whom to follow. OnHeroDeath takes the
 * dead out and passes the lead on through SetActiveHero, which re-slots the followers. TryUpgrade
 * ends in an upgrade in place, ReplaceWithTierThree or Join. Steer runs every update and moves the
 * leader alone.
 */
#include "heroes/PlayerManager.h"

#include "audio/SoundManager.h"
#include "course/CameraManager.h"
#include "economy/TesselUtilites.h"
#include "effects/UpgradeIndicatorPoolable.h"
#include "flow/Difficulty.h"
#include "flow/GameManager.h"
#include "heroes/JoystickManager.h"
#include "heroes/PartyView.h"
#include "heroes/UpgradableHeroCore.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "pooling/PoolingManager.h"
#include "units/UnitMover.h"

#include <algorithm>

namespace br::game {

namespace {
/// Shorter than this, a steering vector gives no direction.
constexpr float kMinSteerLength = 1e-5f;
} // namespace

void PlayerManager::Describe(TypeBuilder<PlayerManager>& t) {
    t.Field("upgradeIndicatorRecipe", &PlayerManager::upgradeIndicatorRecipe);
    t.Field("spawnPosition", &PlayerManager::spawnPosition);
    t.Field("inputCurve", &PlayerManager::inputCurve);
    t.Field("startingHeroes", &PlayerManager::startingHeroes);
    t.Field("warriorPrefab", &PlayerManager::warriorPrefab);
    t.Field("rangerPrefab", &PlayerManager::rangerPrefab);
    t.Field("wizardPrefab", &PlayerManager::wizardPrefab);
    t.Field("lancerPrefab", &PlayerManager::lancerPrefab);
    t.Field("upgradeSound", &PlayerManager::upgradeSound);
    t.Field("t3Sound", &PlayerManager::t3Sound);
}

// view_ and formationOffsets must be set before BuildStartingParty: SpawnHero raises an event on
// the view, and each follower takes its slot from the offsets.
void PlayerManager::OnCreate() {
    MonoSingleton<PlayerManager>::OnCreate();
    view_ = &PartyView::Of(world());
    formationOffsets = {-math::kRight * kSlotDistance, -math::kForward * kSlotDistance, math::kRight * kSlotDistance};
    FindMainCamera();
    // There is no slot for a fifth hero.
    if (startingHeroes.size() > kMaxPartySize) startingHeroes.resize(kMaxPartySize);
    // Replaces the authored list outright, so what startingHeroes held matters on Easy alone.
    if (GetStoredDifficulty(world()) != Difficulty::Easy) {
        startingHeroes = {HeroType::Lancer, HeroType::Warrior, HeroType::Wizard, HeroType::Ranger};
        TesselUtilites::Shuffle(world().random(), startingHeroes);
    }
    BuildStartingParty();
}

void PlayerManager::FindMainCamera() {
    // The camera manager may come later in the scene than the party and not have registered yet;
    // its authored camera is there all the same.
    CameraManager* cameras = CameraManager::instance(world());
    if (cameras == nullptr) cameras = world().FindObjectOfType<CameraManager>(true);
    if (cameras && cameras->mainCam) {
        mainCamTransform = &cameras->mainCam->gameObject();
    } else if (Camera* camera = world().FindObjectOfType<Camera>(true)) {
        mainCamTransform = &camera->gameObject();
    }
}

// The leader is spawned and set first because each follower is given activeHero as its follow
// target. SetLeader is enough here: there are no followers to re-slot yet.
void PlayerManager::BuildStartingParty() {
    party.clear();
    const glm::vec3 origin = spawnPosition ? spawnPosition->transform().position() : transform().position();
    for (std::size_t k = 0; k < startingHeroes.size(); ++k) {
        if (k == 0) {
            HeroUnitCore* leader = SpawnHero(startingHeroes[k], origin);
            if (leader == nullptr) continue;
            SetLeader(leader);
            party.emplace_back(leader);
            continue;
        }
        // In world axes: the party has not turned yet.
        const glm::vec3& slot = formationOffsets[k - 1];
        HeroUnitCore* follower = SpawnHero(startingHeroes[k], origin + slot);
        if (follower == nullptr) continue;
        if (HeroBrain* brain = follower->heroBrain.get()) brain->SetFollowTarget(activeHero.get(), slot);
        party.emplace_back(follower);
    }
}

const Ref<HeroUnitCore>& PlayerManager::PrefabOf(HeroType heroType) const {
    switch (heroType) {
    case HeroType::Warrior: return warriorPrefab;
    case HeroType::Lancer: return lancerPrefab;
    case HeroType::Wizard: return wizardPrefab;
    case HeroType::Ranger: return rangerPrefab;
    }
    return rangerPrefab; // not one of the four: the last of them
}

// Returns null when the type has no template or the copy has no hero core, so callers check before
// they place the hero.
HeroUnitCore* PlayerManager::SpawnHero(HeroType heroType, const glm::vec3& pos) {
    const HeroUnitCore* prefab = PrefabOf(heroType).get();
    if (prefab == nullptr) return nullptr;
    GameObject& copy = world().Instantiate(prefab->gameObject(), pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    HeroUnitCore* hero = copy.GetComponent<HeroUnitCore>();
    if (hero == nullptr) return nullptr;
    hero->DeathEvent.Subscribe(this, &PlayerManager::OnHeroDeath);
    if (UnitMover* m = hero->mover.get()) m->Warp(pos);
    const HeroUnitCore* leader = activeHero.get();
    // Hotshot is the one power-up copied to a newcomer, since without it a follower would be
    // slower than a boosted leader. The first hero finds no leader and skips this.
    const PowerUpController* leaderPowers = leader ? leader->powerUpController.get() : nullptr;
    if (leaderPowers && leaderPowers->hotshotActive)
        if (PowerUpController* powers = hero->powerUpController.get()) powers->ApplyHotshot(true);
    // Raised before the caller adds the hero to party, so a subscriber does not find it there yet;
    // for the first hero the view's activeHero is still empty too.
    view_->HeroSpawnedEvent.Raise(*hero);
    return hero;
}

// The one place that writes activeHero, so that the party's copy and the view's cannot drift
// apart.
void PlayerManager::SetLeader(HeroUnitCore* hero) {
    activeHero = hero;
    view_->activeHero = hero;
}

// Clears the path the hero may still be walking as a follower, which would compete with the
// joystick. SetLeader has to come before the loop because AssignSlot reads activeHero, and the
// loop starts at 1 because the leader has no slot.
void PlayerManager::SetActiveHero(HeroUnitCore& hero) {
    if (UnitMover* m = hero.mover.get()) m->ClearPath();
    SetLeader(&hero);
    for (std::size_t j = 1; j < party.size(); ++j) AssignSlot(j);
}

// Index 0 must not come here: index - 1 is unsigned and would wrap far past the end of
// formationOffsets.
void PlayerManager::AssignSlot(std::size_t index) {
    HeroUnitCore* hero = party[index].get();
    HeroBrain* brain = hero ? hero->heroBrain.get() : nullptr;
    if (brain) brain->SetFollowTarget(activeHero.get(), formationOffsets[index - 1]);
}

std::ptrdiff_t PlayerManager::IndexOf(const UnitCore& unit) const {
    const auto at = std::find_if(party.begin(), party.end(), [&](const Ref<HeroUnitCore>& h) { return h.get() == &unit; });
    return at == party.end() ? -1 : at - party.begin();
}

// The dead hero is erased before anything is drawn, so it cannot succeed itself. A unit that is
// not in party changes nothing beyond its subscription.
void PlayerManager::OnHeroDeath(UnitCore& unit) {
    unit.DeathEvent.Unsubscribe(this, &PlayerManager::OnHeroDeath);
    const std::ptrdiff_t index = IndexOf(unit);
    if (index < 0) return;
    party.erase(party.begin() + index);
    if (party.empty()) {
        if (GameManager* gm = GameManager::instance(world())) gm->EndGame(false);
        return;
    }
    // A follower's death changes nobody's slot.
    if (activeHero.get() != &unit) return;

    const int drawn = world().random().Range(0, static_cast<int>(party.size()));
    // Held by value, since the erase below would leave a reference into the vector pointing at
    // another element or past the end.
    const Ref<HeroUnitCore> successor = party[static_cast<std::size_t>(drawn)];
    // The new leader must stop following, or its brain would go on walking it to a slot.
    if (HeroBrain* brain = successor->heroBrain.get()) brain->SetFollowTarget(nullptr, glm::vec3(0.0f));
    // Moves the successor to the front and keeps the others in order. If A of A, B, C, D dies and
    // 1 is drawn from B, C, D, the party becomes C, B, D: B stays on the left and D goes from the
    // right to behind.
    party.erase(party.begin() + drawn);
    party.insert(party.begin(), successor);
    SetActiveHero(*successor);
}

// The first living hero of the type settles the result, because each path inside the loop body
// returns. Only when no hero has the type does control reach the joining part.
bool PlayerManager::TryUpgrade(HeroType upgradeType) {
    for (std::size_t i = 0; i < party.size(); ++i) {
        HeroUnitCore* hero = party[i].get();
        if (hero == nullptr || hero->heroType != upgradeType) continue;
        switch (hero->heroTier) {
        case HeroUnitCore::HeroTier::T1: {
            auto* upgradable = dynamic_cast<UpgradableHeroCore*>(hero);
            if (upgradable == nullptr) return false;
            upgradable->UpgradeToT2();
            PlaySound(upgradeSound);
            ShowUpgradeIndicator(false, *hero);
            view_->HeroUpgradedEvent.Raise(*hero);
            return true;
        }
        case HeroUnitCore::HeroTier::T2: {
            const auto* upgradable = dynamic_cast<const UpgradableHeroCore*>(hero);
            // Checked here because ReplaceWithTierThree dereferences the template and casts the
            // hero without testing either.
            if (upgradable == nullptr || !upgradable->t3HeroPrefab) return false;
            return ReplaceWithTierThree(i);
        }
        case HeroUnitCore::HeroTier::T3: return false;
        }
        return false;
    }
    // No leader means the level is already lost: nobody to join.
    if (party.size() >= kMaxPartySize || party.empty() || !PrefabOf(upgradeType)) return false;
    Join(upgradeType);
    return true;
}

// The old hero stays alive until its position, leadership and power-ups have passed to the copy;
// only then is it destroyed. The caller guarantees that the hero at `index` is an
// UpgradableHeroCore with a T3 template.
bool PlayerManager::ReplaceWithTierThree(std::size_t index) {
    auto& old = static_cast<UpgradableHeroCore&>(*party[index]);
    const Transform& pose = old.transform();
    const glm::vec3 position = pose.position();
    GameObject& copyObject = world().Instantiate(old.t3HeroPrefab->gameObject(), position, pose.rotation());
    HeroUnitCore* copy = copyObject.GetComponent<HeroUnitCore>();
    if (copy == nullptr) return false;
    copy->DeathEvent.Subscribe(this, &PlayerManager::OnHeroDeath);
    if (UnitMover* m = copy->mover.get()) m->Warp(position);

    // The copy goes into party before any slot is assigned, since AssignSlot looks the hero up by
    // index. A leader's copy goes through SetActiveHero, which points every follower at the new
    // object.
    party[index] = copy;
    if (activeHero.get() == &old) {
        SetActiveHero(*copy);
    } else {
        AssignSlot(index);
    }
    view_->HeroSpawnedEvent.Raise(*copy);
    copy->PlayUpgradeEffect();

    // The power-ups the old form had, quietly: they are not new to the player.
    const PowerUpController* before = old.powerUpController.get();
    if (PowerUpController* after = copy->powerUpController.get(); before && after) {
        if (before->hotshotActive) after->ApplyHotshot(false);
        if (before->warmongerActive) after->ApplyWarmonger(false);
        // Hands over what is left of the shield, not a full one: with 40 of 100 left, the copy
        // starts at 40.
        if (before->shieldActive) after->ApplyShield(old.currentShield, false);
    }

    // Replaced, not killed: no death for anyone to hear.
    old.DeathEvent.Unsubscribe(this, &PlayerManager::OnHeroDeath);
    world().Destroy(old.gameObject());
    PlaySound(t3Sound);
    ShowUpgradeIndicator(true, *copy);
    view_->HeroUpgradedEvent.Raise(*copy);
    return true;
}

// TryUpgrade lets only parties of one to three through, so n - 1 is 0 to 2 and activeHero can be
// dereferenced. If the left follower of a full party died, n is 3 and the newcomer gets the right
// slot, which the last follower still holds.
void PlayerManager::Join(HeroType heroType) {
    // The slot of the party's size before joining, whoever uses the others now.
    const std::size_t n = party.size();
    const glm::vec3& slot = formationOffsets[n - 1];
    HeroUnitCore* hero = SpawnHero(heroType, activeHero->transform().position() + slot);
    if (hero == nullptr) return;
    if (HeroBrain* brain = hero->heroBrain.get()) brain->SetFollowTarget(activeHero.get(), slot);
    party.emplace_back(hero);
    if (auto* upgradable = dynamic_cast<UpgradableHeroCore*>(hero)) upgradable->T1Effect();
    PlaySound(upgradeSound);
}

// Each hero's shield is filled to its own maxShield, so the amounts may differ across the party.
bool PlayerManager::TryPowerUp(PowerUpType powerUpType) {
    for (const Ref<HeroUnitCore>& member : party) {
        HeroUnitCore* hero = member.get();
        if (hero == nullptr) continue;
        if (PowerUpController* powers = hero->powerUpController.get()) {
            switch (powerUpType) {
            case PowerUpType::Shield: powers->ApplyShield(hero->maxShield, true); break;
            case PowerUpType::Hotshot: powers->ApplyHotshot(true); break;
            case PowerUpType::Warmonger: powers->ApplyWarmonger(true); break;
            }
        }
        view_->PowerUpGainedEvent.Raise(powerUpType);
    }
    return true;
}

// The flag tells which tier the hero has just left: callers pass false for T1 to T2 and true for
// T2 to T3.
void PlayerManager::ShowUpgradeIndicator(bool isT2, HeroUnitCore& hero) {
    PoolingManager* pools = PoolingManager::instance(world());
    if (pools == nullptr) return;
    if (auto* indicator = pools->Request<UpgradeIndicatorPoolable>(upgradeIndicatorRecipe))
        indicator->DoIndicator(isT2, hero.gameObject());
}

void PlayerManager::PlaySound(const Ref<AudioClipAsset>& clip) {
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(clip, 1.0f);
}

void PlayerManager::OnUpdate() { Steer(); }

void PlayerManager::Steer() {
    const GameManager* gm = GameManager::instance(world());
    const JoystickManager* joystick = JoystickManager::instance(world());
    if (gm == nullptr || !gm->isLevelActive || joystick == nullptr) return;
    const HeroUnitCore* hero = activeHero.get();
    UnitMover* m = hero ? hero->mover.get() : nullptr;
    if (m == nullptr) return;

    const JoystickManager::InputData& input = joystick->inputData;
    switch (input.touchState) {
    // The stop must be written out, because Started and NotTouching leave the velocity as it was.
    case JoystickManager::TouchState::Ended: m->SetVelocity(glm::vec3(0.0f)); return;
    case JoystickManager::TouchState::Touching: break;
    case JoystickManager::TouchState::Started:
    case JoystickManager::TouchState::NotTouching: return;
    }

    // Without a camera the world's axes stand in for it.
    glm::vec3 forward = math::kForward;
    glm::vec3 right = math::kRight;
    if (const GameObject* cam = mainCamTransform.get()) {
        forward = cam->transform().forward();
        right = cam->transform().right();
    }
    // Flattened and brought back to length 1, so the camera's tilt does not slow the walk. Pitched
    // 60 degrees down, forward is (0, -0.87, 0.5) and becomes (0, 0, 1). A camera looking straight
    // down leaves nothing to normalise, so forward is zero and only sideways drags steer.
    forward.y = 0.0f;
    const float flat = glm::length(forward);
    forward = flat > kMinSteerLength ? forward / flat : glm::vec3(0.0f);

    // The length goes through the curve and the direction is normalised, so the drag's length
    // counts once. With the camera facing along z, a stick at (0.3, 0.4) gives steer (0.3, 0,
    // 0.4), length 0.5 and direction (0.6, 0, 0.8); a curve value of 0.25 there gives the velocity
    // (0.15, 0, 0.2).
    const glm::vec3 steer = right * input.stickRelativeDelta.x + forward * input.stickRelativeDelta.y;
    const float length = glm::length(steer);
    const float fraction = inputCurve.Evaluate(length);
    const glm::vec3 direction = length > kMinSteerLength ? steer / length : glm::vec3(0.0f);
    m->SetVelocity(direction * fraction);
}

} // namespace br::game
