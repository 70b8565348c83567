#include "app/bot/RoadPlayer.h"

#include "arenas/ArenaController.h"
#include "arenas/ArenaEvents.h"
#include "arenas/BossArena.h"
#include "combat/HeavyRockPoolable.h"
#include "combat/MeleeAttack.h"
#include "combat/RockBarragePoolable.h"
#include "combat/SkillshotPoolable.h"
#include "course/CameraManager.h"
#include "course/secrets/SecretPathCamController.h"
#include "course/track/LevelTrackManager.h"
#include "economy/CurrencyCanvasController.h"
#include "economy/loot/BuyableController.h"
#include "economy/loot/ChestController.h"
#include "enemies/EnemyBrain.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"
#include "economy/loot/HealBuyable.h"
#include "enemies/BossBrain.h"
#include "enemies/CentaurBrain.h"
#include "flow/GameManager.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/JoystickManager.h"
#include "heroes/PartyView.h"
#include "heroes/PlayerManager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/SmoothPath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInputSource.h"
#include "pooling/Pool.h"
#include "pooling/PoolingManager.h"
#include "units/SphereSensorPrimitive.h"
#include "units/UnitSensor.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace br::app {

namespace {

// The knob's rest point and reach in pixels of the headless screen (1080 x 1920): a firm push,
// well inside the joystick's range, so the leader walks at nearly full speed. Another screen (a
// window) scales them, the reach by the short side as the joystick's range is.
constexpr glm::vec2 kReferenceScreen{1080.0f, 1920.0f};
constexpr glm::vec2 kBase{540.0f, 500.0f};
constexpr float kPush = 220.0f;
constexpr float kArrived = 2.0f;       ///< world units from a goal that count as there
constexpr float kArenaMiddle = 2.0f;   ///< how near its standing point the party stops to fight
constexpr float kHoldBack = 4.0f;      ///< world units short of an arena's middle it stands

/// The shipped telegraph's circle (fx/Skillshot) is one unit in radius at scale 1; its users scale it.
constexpr float kTelegraphRadius = 1.0f;
/// A charge this far grown is about to be released: walking out later is too late for a throw
/// that lands a second after, and walking out earlier is pointless while the ring follows.
constexpr float kDodgeFrom = 0.6f;
/// How far beyond a ring's edge counts as out of it: the leader's own body and the followers, who
/// trail it by a body or two.
constexpr float kDodgeMargin = 2.0f;
/// The share of a circle's radius the leader keeps beyond its edge for the heroes behind it.
constexpr float kFormationShare = 0.5f;
/// Frames between two looks round for buyable spots: a quarter of a second at 60 a second.
constexpr std::uint64_t kSpotLookEvery = 15;
/// Seconds a spot may be walked at without getting nearer before it is left for good: one behind
/// a wall (a stall's orb may land beyond a path's edge) would hold the party there for ever.
constexpr double kSpotGiveUp = 3.0;
/// How much nearer (world units) counts as getting nearer to a spot.
constexpr float kSpotGain = 0.25f;
/// Seconds of a fight without a blow landed on an enemy before the leader goes to the nearest one.
constexpr double kHuntAfter = 4.0;
/// How far from a boss's centre the leader stands to fight: the warrior's sword reaches its stone.
constexpr float kBossReach = 2.9f;
/// Standing points on that circle, evenly spaced: 15 degrees apart.
constexpr int kBossSpots = 24;
/// How far beyond a rock's blast a spot counts as clear of it: the hero's body and a little more.
constexpr float kBlastClearance = 0.75f;
/// The most of the circle (radians) walked in one leg to a spot further round: a straight line to
/// the boss's far side would walk into its stone.
constexpr float kBossLeg = 0.8f;
/// How far from a boss clearing's middle the party may walk out of a blow: short of its stones.
constexpr float kClearingReach = 10.0f;
/// How near the boss's centre a way out may pass: its stone and a hero's body.
constexpr float kStoneClearance = 2.5f;
/// The share of its charge at which a tracked throw's ring stops following the leader: before, a
/// step aside only drags the ring along; after, the rock lands three seconds later where it is.
constexpr float kThrowAimed = 0.999f;

/// A troll's club swings the moment its countdown runs out with a hero in reach: this much
/// before, in seconds, the leader steps out (a warrior needs about that to get clear). A retry
/// after a miss is 0.1 s away, so a troll whose club is ready is kept clear of, the leader walking
/// ahead of it, until the shooters have killed it.
constexpr float kClubWarning = 0.7f;
/// How near a secret's way in (world units) the leader must pass for it to be taken.
constexpr float kSecretReach = 8.0f;
/// Path positions ahead of the leader it walks towards along a secret's path (shorter segments
/// than the road's, so a longer look).
constexpr float kSecretLookAhead = 0.6f;
/// Seconds it stands at a dead end: the merchant's orbs land and show their spots 1.4 s after its
/// stall opens, and a chest opens at the touch (the wait ends as soon as it is open).
constexpr double kSecretEndWait = 2.5;
/// Seconds without gaining ground along a secret's path after which it is given up (its way
/// blocked, its end out of reach): the road comes first, and the run watch calls 10 s without
/// progress stuck.
constexpr double kSecretGiveUp = 5.0;
/// Path positions the leader must gain along a secret's path to count as walking it.
constexpr float kSecretGain = 0.05f;

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }


} // namespace

RoadPlayer::RoadPlayer(World& world, ScriptedInputSource& pointer, Options options)
    : world_(world), pointer_(pointer), options_(options) {
    if (auto* arenas = world_.service<game::ArenaEvents>()) {
        started_ = arenas->ArenaStarted.Subscribe([this](game::BaseArena& a) {
            fighting_ = &a;
            lastHitAt_ = world_.time().time;
        });
        ended_ = arenas->ArenaEnded.Subscribe([this](game::BaseArena& a) {
            if (fighting_ == &a) fighting_ = nullptr;
            lastEnded_ = &a;
        });
    }
    if (auto* units = world_.service<game::UnitEvents>()) {
        damaged_ = units->Damaged.Subscribe([this](game::UnitCore& u, float amount) {
            if (amount > 0.0f && !dynamic_cast<game::HeroUnitCore*>(&u)) lastHitAt_ = world_.time().time;
        });
    }
}

RoadPlayer::~RoadPlayer() {
    // A finger leaves the screen with the player: a pointer left down would be a drag from a stale
    // press for whoever plays next in this world (the next level of a soak). Not told to the
    // recording, which has ended by now.
    if (held_) pointer_.Release(0.0);
    // The world outlives the player (a run ends with the bot, the session after it).
    if (auto* arenas = world_.service<game::ArenaEvents>()) {
        arenas->ArenaStarted.Unsubscribe(started_);
        arenas->ArenaEnded.Unsubscribe(ended_);
    }
    if (auto* units = world_.service<game::UnitEvents>()) units->Damaged.Unsubscribe(damaged_);
}

const game::EnemyBrain* RoadPlayer::NearestEnemy(const glm::vec3& leader) {
    enemies_.clear();
    world_.FindObjectsOfType(enemies_);
    const game::EnemyBrain* nearest = nullptr;
    float best = 1e9f;
    for (const game::EnemyBrain* e : enemies_) {
        const auto* unit = e->gameObject().GetComponent<game::UnitCore>();
        if (!unit || unit->currentHP <= 0.0f) continue;
        const float d = glm::length(Flat(e->transform().position() - leader));
        if (d < best) {
            best = d;
            nearest = e;
        }
    }
    return nearest;
}

void RoadPlayer::Step() {
    const auto* game = game::GameManager::instance(world_);
    if (!game || !game->isLevelActive) {
        doing_ = "idle";
        LetGo();
        return;
    }
    const auto* party = world_.service<game::PartyView>();
    const game::HeroUnitCore* leader = party ? party->activeHero.get() : nullptr;
    if (!leader) {
        doing_ = "idle";
        LetGo();
        return;
    }
    const glm::vec3 at = leader->transform().position();
    glm::vec3 goal(0.0f);
    bool stand = false;
    if (!Goal(at, goal, stand) || stand) {
        LetGo();
        return;
    }
    SteerTowards(at, goal);
}

bool RoadPlayer::OutOf(const glm::vec3& leader, const glm::vec3& centre, float radius, glm::vec3& goal) const {
    // The party trails its leader in a formation about as wide as a big blow: out of a big circle
    // the leader goes further, so that the heroes behind it are out too.
    const float reach = radius * (1.0f + kFormationShare) + kDodgeMargin;
    glm::vec3 out = Flat(leader - centre);
    const float d = glm::length(out);
    if (d >= reach) return false;
    // Dead centre: any way is the shortest; sideways to the road keeps the party on it.
    out = d > 1e-3f ? out / d : glm::vec3(1.0f, 0.0f, 0.0f);
    goal = Flat(centre) + out * (reach + kArrived);
    return true;
}

const std::vector<const game::Pool*>& RoadPlayer::ThreatPools() {
    if (!threatPoolsFound_) {
        if (const auto* pools = game::PoolingManager::instance(world_)) {
            for (const Ref<PoolRecipe>& recipe : pools->poolRecipes) {
                const GameObject* prefab = recipe ? recipe->poolablePrefab.get() : nullptr;
                const game::Pool* pool = pools->GetPool(recipe);
                if (prefab && pool && (prefab->GetComponent<game::SkillshotPoolable>() || prefab->GetComponent<game::HeavyRockPoolable>()))
                    threatPools_.push_back(pool);
            }
        }
        threatPoolsFound_ = true;
    }
    return threatPools_;
}

bool RoadPlayer::Dodge(const glm::vec3& leader, glm::vec3& goal) {
    for (const game::Pool* pool : ThreatPools()) {
        for (const game::StandardPoolable* p : pool->actives) {
            if (const auto* t = dynamic_cast<const game::SkillshotPoolable*>(p)) {
                const GameObject* full = t->fullCircle.get();
                const GameObject* charge = t->innerCircle.get();
                const bool landing = (full && full->activeSelf()) || (charge && charge->transform().localScale.x >= kDodgeFrom);
                if (landing && OutOf(leader, t->transform().position() - t->offset,
                                     kTelegraphRadius * t->transform().lossyScale().x, goal))
                    return true;
                continue;
            }
            // A rock in the air has no telegraph of its own any more (its thrower's is gone as it
            // falls): it lands straight below, as far out as its blast reaches.
            const auto* rock = dynamic_cast<const game::HeavyRockPoolable*>(p);
            const GameObject* mesh = rock ? rock->mesh.get() : nullptr;
            const game::UnitSensor* blast = rock ? rock->attackSensor.get() : nullptr;
            if (!mesh || !mesh->activeSelf() || !blast) continue;
            for (const auto* primitive : blast->sensorPrimitives) {
                const auto* sphere = dynamic_cast<const game::SphereSensorPrimitive*>(primitive);
                if (sphere && OutOf(leader, rock->transform().position(), sphere->size, goal)) return true;
            }
        }
    }
    return KeepClear(leader, goal);
}

bool RoadPlayer::OutOfSensor(const glm::vec3& leader, const game::UnitSensor* sensor, glm::vec3& goal) const {
    if (!sensor) return false;
    for (const auto* primitive : sensor->sensorPrimitives) {
        const auto* sphere = dynamic_cast<const game::SphereSensorPrimitive*>(primitive);
        if (sphere && OutOf(leader, sphere->transform().position(), sphere->size, goal)) return true;
    }
    return false;
}

bool RoadPlayer::KeepClear(const glm::vec3& leader, glm::vec3& goal) {
    // Kept clear of, a heavy hitter is left to the heroes who shoot: a party of swords only would
    // walk away from every blow and never land one of its own.
    if (!Shooters()) return false;
    // Waves come and die, patrols wait by the road: a look round as often as for the spots.
    const std::uint64_t frame = world_.time().frameCount;
    if (!hittersLooked_ || frame >= hittersLookedAt_ + kSpotLookEvery) {
        std::vector<game::CentaurBrain*> centaurs;
        world_.FindObjectsOfType(centaurs);
        centaurs_.assign(centaurs.begin(), centaurs.end());
        std::vector<game::MeleeAttack*> clubs;
        world_.FindObjectsOfType(clubs);
        clubs_.clear();
        for (game::MeleeAttack* club : clubs) {
            // The heroes swing no club; the scorpion's sting is light and quick, not worth a step.
            const auto* brain = club->gameObject().GetComponent<game::EnemyBrain>();
            if (brain && brain->enemyType == game::EnemyBrain::EnemyType::Troll) clubs_.emplace_back(club);
        }
        hittersLookedAt_ = frame;
        hittersLooked_ = true;
    }
    // A sweep or a stomp, once chosen, lands where its sensor is: the centaur stands still for it.
    for (const Ref<game::CentaurBrain>& ref : centaurs_) {
        const game::CentaurBrain* centaur = ref.get();
        if (!centaur || !centaur->isActiveAndEnabled() || !centaur->attacking) continue;
        if (OutOfSensor(leader, centaur->sweepSensor.get(), goal) || OutOfSensor(leader, centaur->stompSensor.get(), goal))
            return true;
    }
    for (const Ref<game::MeleeAttack>& ref : clubs_) {
        const game::MeleeAttack* club = ref.get();
        if (!club || !club->isActiveAndEnabled() || club->block) continue;
        const float left = club->currentCooldown();
        if (left > 0.0f && left <= kClubWarning && OutOfSensor(leader, club->attackSensor.get(), goal)) return true;
    }
    return false;
}

bool RoadPlayer::Shooters() const {
    const auto* party = game::PlayerManager::instance(world_);
    if (!party) return false;
    for (const Ref<game::HeroUnitCore>& ref : party->party) {
        const game::HeroUnitCore* hero = ref.get();
        if (hero && hero->heroType != game::HeroUnitCore::HeroType::Warrior) return true;
    }
    return false;
}

bool RoadPlayer::Followers() const {
    const auto* party = game::PlayerManager::instance(world_);
    if (!party) return false;
    return std::count_if(party->party.begin(), party->party.end(), [](const Ref<game::HeroUnitCore>& h) { return h.get() != nullptr; }) > 1;
}

bool RoadPlayer::Hurt() const {
    const auto* party = game::PlayerManager::instance(world_);
    if (!party) return false;
    float health = 0.0f, most = 0.0f;
    for (const Ref<game::HeroUnitCore>& ref : party->party) {
        const game::HeroUnitCore* hero = ref.get();
        if (!hero || hero->maxHP <= 0.0f) continue;
        if (hero->currentHP < kHurtHero * hero->maxHP) return true;
        health += std::max(hero->currentHP, 0.0f);
        most += hero->maxHP;
    }
    return most > 0.0f && health < kHurtParty * most;
}

bool RoadPlayer::Reachable(const Ref<game::BuyableController>& spot, float distance) {
    const double now = world_.time().time;
    if (buyingAt_.get() != spot.get()) {
        buyingAt_ = spot;
        buyNearest_ = distance;
        buyNearestAt_ = now;
        return true;
    }
    if (distance < buyNearest_ - kSpotGain) {
        buyNearest_ = distance;
        buyNearestAt_ = now;
    }
    if (now <= buyNearestAt_ + kSpotGiveUp) return true;
    unreachable_.push_back(buyingAt_);
    buyingAt_ = {};
    return false;
}

bool RoadPlayer::Secret(const glm::vec3& leader, glm::vec3& goal, bool& stand) {
    if (!options_.secrets) return false;
    if (!secretsFound_) {
        // A scene's secrets are there from its start, as its boss clearings are.
        world_.FindObjectsOfType(secrets_, true);
        secretsFound_ = true;
    }
    const auto taken = [this](const game::SecretPathCamController* s) {
        return std::find(taken_.begin(), taken_.end(), s) != taken_.end();
    };
    if (!secret_) {
        for (game::SecretPathCamController* s : secrets_) {
            const SmoothPath* path = s->path.get();
            if (!path || taken(s) || !s->isActiveAndEnabled()) continue;
            // A loop may be met from either end (a special secret counts as what its end says);
            // a dead end has one way in. Authored as a shortcut means a loop, whatever it becomes.
            const bool loop = s->secretType == game::SecretType::Shortcut;
            const float last = path->StandardizePosition(1.0e9f);
            const float fromStart = glm::length(Flat(path->EvaluatePosition(0.0f) - leader));
            const float fromEnd = loop ? glm::length(Flat(path->EvaluatePosition(last) - leader)) : 1.0e9f;
            if (std::min(fromStart, fromEnd) >= kSecretReach) continue;
            secret_ = s;
            secretLoop_ = loop;
            secretWay_ = fromStart <= fromEnd ? 1.0f : -1.0f;
            secretBack_ = false;
            secretEndAt_ = -1.0;
            secretGained_ = -1.0f;
            secretGainedAt_ = world_.time().time;
            break;
        }
        if (!secret_) return false;
    }
    const SmoothPath* path = secret_->path.get();
    const double now = world_.time().time;
    if (path && now > secretGainedAt_ + kSecretGiveUp && !secretBack_ && !secretLoop_) {
        // A dead end whose end is out of reach: back the way it came, through the way in, so that
        // the path knows the party has left it.
        secretBack_ = true;
        secretEndAt_ = -1.0;
        secretGained_ = -1.0f;
        secretGainedAt_ = now;
    }
    if (!path || now > secretGainedAt_ + kSecretGiveUp) {
        taken_.push_back(secret_);
        secret_ = nullptr;
        return false;
    }
    doing_ = "secret";
    const float last = path->StandardizePosition(1.0e9f);
    const float here = path->FindClosestPoint(leader, 0, -1, 10);
    const float way = secretBack_ ? -secretWay_ : secretWay_;
    const float target = way > 0.0f ? last : 0.0f;
    const float gained = way > 0.0f ? here : last - here;
    if (gained > secretGained_ + kSecretGain) {
        secretGained_ = gained;
        secretGainedAt_ = now;
    }
    const bool atEnd = std::abs(here - target) < 0.05f && glm::length(Flat(path->EvaluatePosition(target) - leader)) < kArrived;
    if (atEnd && (secretLoop_ || secretBack_)) {
        // Through a loop or back at the way in: step off the path onto the road, where the trigger
        // it crosses gives the track back to the main road.
        const auto* track = game::LevelTrackManager::instance(world_);
        const SmoothPath* road = track ? track->path.get() : nullptr;
        if (!secret_->isActive || !road) {
            taken_.push_back(secret_);
            secret_ = nullptr;
            return false;
        }
        goal = road->EvaluatePosition(road->FindClosestPoint(leader, 0, -1, 10));
        if (glm::length(Flat(goal - leader)) < kArrived) {
            // On the road and the path still thinks the party is on it: nothing more to walk.
            taken_.push_back(secret_);
            secret_ = nullptr;
            return false;
        }
        return true;
    }
    if (atEnd || secretEndAt_ >= 0.0) {
        // The dead end: the chest is touched open, a merchant's stall opens as the party arrives and
        // its spots are bought before this is asked (buy comes first).
        if (secretEndAt_ < 0.0) {
            // Standing to wait is no loss of way; a chest not reached by then is given up.
            secretEndAt_ = now;
            secretGainedAt_ = now + kSecretEndWait;
        }
        const auto* chest = secret_->gameObject().GetComponentInChildren<game::ChestController>(true);
        if (chest && !chest->triggered) {
            goal = chest->transform().position();
            return true;
        }
        if (!chest && now < secretEndAt_ + kSecretEndWait) {
            stand = true;
            goal = leader;
            return true;
        }
        secretBack_ = true;
        secretEndAt_ = -1.0;
        secretGained_ = -1.0f; // the way back gains from the far end
        secretGainedAt_ = now;
    }
    const float backWay = secretBack_ ? -secretWay_ : secretWay_;
    goal = path->EvaluatePosition(path->StandardizePosition(here + backWay * kSecretLookAhead));
    return true;
}

void RoadPlayer::BossBlasts(const game::BossBrain& boss) {
    blasts_.clear();
    for (const game::Pool* pool : ThreatPools()) {
        for (const game::StandardPoolable* p : pool->actives) {
            // A barrage rock hangs over its spot from the start of its charge, a thrown one from
            // its release: either lands straight below, as far out as its blast reaches.
            const auto* rock = dynamic_cast<const game::HeavyRockPoolable*>(p);
            const GameObject* mesh = rock ? rock->mesh.get() : nullptr;
            const game::UnitSensor* blast = rock ? rock->attackSensor.get() : nullptr;
            if (!mesh || !mesh->activeSelf() || !blast) continue;
            for (const auto* primitive : blast->sensorPrimitives)
                if (const auto* sphere = dynamic_cast<const game::SphereSensorPrimitive*>(primitive))
                    blasts_.push_back({Flat(rock->transform().position()), sphere->size,
                                       !dynamic_cast<const game::RockBarragePoolable*>(rock)});
        }
    }
    // The throw's ring, once it has stopped following the leader: the rock lands on it.
    const game::SkillshotPoolable* aim = boss.rockThrowSkillshot.get();
    const GameObject* charge = aim ? aim->innerCircle.get() : nullptr;
    if (charge && charge->transform().localScale.x >= kThrowAimed)
        blasts_.push_back({Flat(aim->transform().position() - aim->offset), kTelegraphRadius * aim->transform().lossyScale().x, true});
}

bool RoadPlayer::Blasted(const glm::vec3& at, const glm::vec3* except) const {
    const auto reaches = [](const Blast& b, const glm::vec3& p) {
        return glm::length(Flat(p) - b.centre) < b.radius + kBlastClearance;
    };
    return std::any_of(blasts_.begin(), blasts_.end(), [&](const Blast& b) {
        return reaches(b, at) && !(except && reaches(b, *except));
    });
}

bool RoadPlayer::BossFight(const glm::vec3& leader, glm::vec3& goal, bool& stand) {
    if (!bossArenasFound_) {
        // A scene's clearings are there from its start: one look at the first frame is enough.
        world_.FindObjectsOfType(bossArenas_, true);
        bossArenasFound_ = true;
    }
    for (game::BossArena* arena : bossArenas_) {
        if (!arena->activated) continue;
        const game::BossBrain* boss = arena->boss.get();
        if (boss && !boss->dead) {
            doing_ = "boss";
            BossSpot(*boss, *arena, leader, goal, stand);
            return true;
        }
        const game::ChestController* chest = arena->chest.get();
        if (boss && boss->dead && chest && !chest->triggered) {
            // Rocks already falling still land.
            if (Dodge(leader, goal)) {
                doing_ = "dodge";
                return true;
            }
            doing_ = "chest";
            goal = chest->transform().position();
            return true;
        }
    }
    return false;
}

bool RoadPlayer::PartyOut(const Blast& blast, const game::BossBrain& boss, const game::BossArena& clearing,
                          const glm::vec3& leader, glm::vec3& goal, bool& stand) const {
    const auto* party = game::PlayerManager::instance(world_);
    if (!party) return false;
    // The heroes walk as one: the way out is the one along which the last of them is out soonest,
    // kept inside the clearing and off the boss's stone.
    const float reach = blast.radius + kBlastClearance;
    const glm::vec3 stone = Flat(boss.transform().position());
    const glm::vec3 middle = Flat(clearing.transform().position());
    const bool anyInside = std::any_of(party->party.begin(), party->party.end(), [&](const Ref<game::HeroUnitCore>& h) {
        return h.get() && glm::length(Flat(h->transform().position()) - blast.centre) < reach;
    });
    if (!anyInside) {
        // All out already: they wait for the rock where they are.
        goal = leader;
        stand = true;
        return true;
    }
    float best = 1.0e9f;
    for (int k = 0; k < kBossSpots; ++k) {
        const float angle = 2.0f * glm::pi<float>() * static_cast<float>(k) / static_cast<float>(kBossSpots);
        const glm::vec3 way(std::sin(angle), 0.0f, std::cos(angle));
        float walk = 0.0f;
        for (const Ref<game::HeroUnitCore>& ref : party->party) {
            const game::HeroUnitCore* hero = ref.get();
            if (!hero) continue;
            const glm::vec3 p = Flat(hero->transform().position()) - blast.centre;
            if (glm::length(p) >= reach) continue;
            // Where along `way` a hero inside the circle leaves it.
            const float along = glm::dot(p, way);
            walk = std::max(walk, -along + std::sqrt(along * along - glm::dot(p, p) + reach * reach));
        }
        const glm::vec3 there = Flat(leader) + way * (walk + kArrived);
        if (glm::length(there - middle) > kClearingReach) continue;
        // A way towards the stone must pass it by a body's width.
        const float toward = glm::dot(stone - Flat(leader), way);
        if (toward > 0.0f && glm::length(Flat(leader) + way * std::min(toward, walk + kArrived) - stone) < kStoneClearance)
            continue;
        if (walk < best) {
            best = walk;
            goal = there;
        }
    }
    return best < 1.0e9f;
}

void RoadPlayer::BossSpot(const game::BossBrain& boss, const game::BossArena& clearing, const glm::vec3& leader,
                          glm::vec3& goal, bool& stand) {
    // The leader fights from the circle a sword's reach round the boss, at the nearest point of it
    // that no blow coming down covers: in the barrage, the rocks fall only on the boss's side of
    // the clearing, so its back is clear; a thrown rock lands where the leader stood, so the far
    // side is. Round the circle it walks through no blow but the one it is walking out of.
    BossBlasts(boss);
    // A thrown rock's blast is as wide as the party, and the heroes behind the leader could not
    // follow it round the stone in time: with followers it leads them all out of it.
    if (Followers()) {
        for (const Blast& b : blasts_)
            if (b.thrown && PartyOut(b, boss, clearing, leader, goal, stand)) return;
    }
    const glm::vec3 at = Flat(boss.transform().position());
    const glm::vec3 side = Flat(leader) - at;
    const float from = glm::length(side) > 1e-3f ? std::atan2(side.x, side.z) : std::atan2(0.0f, -1.0f);
    const auto spot = [&](float angle) { return at + kBossReach * glm::vec3(std::sin(angle), 0.0f, std::cos(angle)); };
    const float step = 2.0f * glm::pi<float>() / static_cast<float>(kBossSpots);
    for (int k = 0; k <= kBossSpots / 2; ++k) {
        for (const float way : {1.0f, -1.0f}) {
            if (k == 0 && way < 0.0f) continue;
            const float turn = way * static_cast<float>(k) * step;
            const glm::vec3 there = spot(from + turn);
            if (Blasted(there, nullptr)) continue;
            bool clear = true;
            for (int j = 1; j < k && clear; ++j) clear = !Blasted(spot(from + way * static_cast<float>(j) * step), &leader);
            if (!clear) continue;
            goal = std::abs(turn) <= kBossLeg ? there : spot(from + way * kBossLeg);
            stand = k == 0 && glm::length(Flat(goal - leader)) < 0.5f && !Blasted(leader, nullptr);
            return;
        }
    }
    // Blows all round: out of the one the leader is in, the shortest way, else where it is.
    for (const Blast& b : blasts_) {
        glm::vec3 out = Flat(leader) - b.centre;
        const float d = glm::length(out);
        if (d >= b.radius + kBlastClearance) continue;
        out = d > 1e-3f ? out / d : glm::vec3(1.0f, 0.0f, 0.0f);
        goal = b.centre + out * (b.radius + kBlastClearance + kArrived);
        return;
    }
    goal = leader;
    stand = true;
}

bool RoadPlayer::Goal(const glm::vec3& leader, glm::vec3& goal, bool& stand) {
    // A boss's clearing has its own way with the blows (BossSpot).
    if (BossFight(leader, goal, stand)) return true;
    if (Dodge(leader, goal)) {
        doing_ = "dodge";
        return true;
    }
    // In a fight: to the middle, then let the heroes work.
    if (fighting_) {
        // Nobody has landed a blow for a while: the enemy is out of the heroes' reach; go to it.
        if (world_.time().time - lastHitAt_ > kHuntAfter) {
            if (const game::EnemyBrain* prey = NearestEnemy(leader)) {
                doing_ = "hunt";
                goal = prey->transform().position();
                stand = glm::length(Flat(goal - leader)) < kArrived;
                return true;
            }
        }
        doing_ = "arena";
        // Short of the middle on the entry side: the waves come from the far half, so the party
        // meets them together and the shooters stand behind the front line.
        goal = fighting_->transform().position() - kHoldBack * Flat(fighting_->transform().forward());
        stand = glm::length(Flat(goal - leader)) < kArenaMiddle;
        return true;
    }
    // The last fight's chest, when that fight ends the level.
    if (auto* ending = dynamic_cast<game::ArenaController*>(lastEnded_)) {
        game::ChestController* chest = ending->chest.get();
        if (ending->endsLevel && chest && !chest->triggered) {
            doing_ = "chest";
            goal = chest->transform().position();
            return true;
        }
    }
    // A spot the wallet can pay for, near enough; healing only for a hurt party.
    if (options_.buy) {
        const bool hurt = Hurt();
        const auto* wallet = game::CurrencyCanvasController::instance(world_);
        const std::uint64_t frame = world_.time().frameCount;
        if (!spotsLooked_ || frame >= spotsLookedAt_ + kSpotLookEvery) {
            found_.clear();
            world_.FindObjectsOfType(found_);
            spots_.assign(found_.begin(), found_.end());
            spotsLookedAt_ = frame;
            spotsLooked_ = true;
        }
        const game::BuyableController* best = nullptr;
        const Ref<game::BuyableController>* bestRef = nullptr;
        float bestDistance = options_.reachToBuy;
        const auto leftForGood = [this](const game::BuyableController* s) {
            return std::any_of(unreachable_.begin(), unreachable_.end(),
                               [s](const Ref<game::BuyableController>& u) { return u.get() == s; });
        };
        for (const Ref<game::BuyableController>& ref : spots_) {
            const game::BuyableController* s = ref.get();
            if (!s || !s->isActiveAndEnabled() || leftForGood(s)) continue;
            if (!hurt && dynamic_cast<const game::HealBuyable*>(s)) continue;
            const float d = glm::length(Flat(s->transform().position() - leader));
            const bool affordable = wallet && wallet->CanSpend(s->cost, s->costType);
            if (affordable && d < bestDistance) {
                best = s;
                bestRef = &ref;
                bestDistance = d;
            }
        }
        if (best && Reachable(*bestRef, bestDistance)) {
            doing_ = "buy";
            goal = best->transform().position();
            return true;
        }
    }
    if (Secret(leader, goal, stand)) return true;
    // On along the road.
    auto* track = game::LevelTrackManager::instance(world_);
    const SmoothPath* road = track ? track->path.get() : nullptr;
    if (!road) {
        doing_ = "idle";
        return false;
    }
    const float here = road->FindClosestPoint(leader, 0, -1, 10);
    const float end = road->StandardizePosition(1.0e9f);
    doing_ = "road";
    goal = road->EvaluatePosition(road->StandardizePosition(here + options_.roadLookAhead));
    stand = here >= end - 1e-3f && glm::length(Flat(goal - leader)) < kArrived;
    return true;
}

void RoadPlayer::SteerTowards(const glm::vec3& leader, const glm::vec3& goal) {
    glm::vec3 want = Flat(goal - leader);
    if (glm::dot(want, want) < 1e-6f) {
        LetGo();
        return;
    }
    want = glm::normalize(want);
    // The joystick is camera-relative: up on the screen is the camera's forward on the ground.
    glm::vec3 forward(0.0f, 0.0f, 1.0f);
    if (auto* cams = game::CameraManager::instance(world_); cams && cams->mainCam)
        forward = Flat(cams->mainCam->transform().forward());
    if (glm::dot(forward, forward) < 1e-6f) forward = {0.0f, 0.0f, 1.0f};
    forward = glm::normalize(forward);
    const glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
    const glm::vec2 screen = pointer_.screenSize();
    const glm::vec2 base = kBase * (screen / kReferenceScreen);
    const float push = kPush * (std::min(screen.x, screen.y) / kReferenceScreen.x);
    const glm::vec2 knob = base + push * glm::vec2(glm::dot(want, right), glm::dot(want, forward));
    // A press the joystick did not see (it listens only while the level runs) is made again, or
    // every drag would be measured from a stale point.
    const auto* joystick = game::JoystickManager::instance(world_);
    if (held_ && joystick && joystick->inputData.touchState == game::JoystickManager::TouchState::NotTouching) {
        LetGo();
        return;
    }
    // Events stamped in the past happen at the next poll, in the order they were added. The
    // press has a frame of its own: the joystick puts its base where the finger is in the frame
    // it goes down, so a move in that frame would become the base.
    if (!held_) {
        pointer_.Press(0.0, base);
        Tell(RecordedInput::Action::Press, base);
        held_ = true;
        return;
    }
    pointer_.MoveTo(0.0, knob);
    Tell(RecordedInput::Action::Move, knob);
}

void RoadPlayer::LetGo() {
    if (!held_) return;
    pointer_.Release(0.0);
    Tell(RecordedInput::Action::Release, {});
    held_ = false;
}

void RoadPlayer::Tell(RecordedInput::Action action, glm::vec2 position) {
    if (options_.heard) options_.heard({world_.time().frameCount, action, position});
}

} // namespace br::app
