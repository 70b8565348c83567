#pragma once
// A player program for the road levels: it steers the party only through the pointer a person
// uses (a press, a drag off it, a release into the scripted pointer, which the joystick reads),
// and reads the world to decide, never changing it. It is the smallest player that finishes a
// level the way a sensible person would, so that level tests stay true when the balance moves
// (a timed script breaks with every change of a troll's health):
//
// - On the road it walks towards the point of the road a little ahead of the leader.
// - With `buy`, a buyable spot within reach that the wallet can pay for (strictly more than the
//   price) is walked onto first; a healing spot only once the party is hurt (a hero below
//   kHurtHero of its health or the party below kHurtParty of its total), as a person would not
//   pay to be healed from full health. A spot the leader gets no nearer to for a few seconds (behind
//   a wall) is left for good.
// - With `secrets`, a secret path whose way in it passes is taken: along the path to its end,
//   onto its chest or standing by its merchant while the stall opens (the spots are then bought
//   as any), and back out to the road; a loop is walked through to where it rejoins the road.
//   Each secret is taken once.
// - Once an arena has closed around the party it walks to a point short of the middle on the
//   entry side and lets go: the heroes fight on their own. When the arena ends it walks on, or,
//   if that arena ended the level's fights, onto its chest.
// - In a boss's clearing, once the fight has started, it stands the leader a sword's reach from
//   the boss, at the point of that circle nearest the leader that no rock coming down covers (the
//   barrage falls on the boss's road side of the clearing, so its back stays clear), walking round
//   the circle through no other blow, and lets the heroes work. The thrown rock's ring is let be
//   while it follows the leader; once it stops, a party is led out of it the way along which its
//   last hero is out soonest, and a leader alone steps round the boss out of it and hits on. When
//   the boss has broken apart it walks onto the chest (out of any rock still falling).
// - Before anything else (but in a boss's clearing, as above), a blow about to land on the leader
//   is walked out of, the shortest way:
//   a telegraph whose disc is nearly grown or full with its blow in the air, a falling rock, a
//   centaur's sweep or stomp under way, a troll's club about to swing (each as far as the
//   blow's attack sensor reaches) when the party has heroes who shoot, who are left to them.
//
// Steering is camera-relative, as the joystick is: the wanted ground direction is turned into a
// knob offset along the camera's right and forward.
#include "app/bot/Recording.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace br {
class ScriptedInputSource;
class World;
} // namespace br

namespace br::game {
class BaseArena;
class BossArena;
class BossBrain;
class EnemyBrain;
class BuyableController;
class CentaurBrain;
class HeavyRockPoolable;
class MeleeAttack;
class Pool;
class SecretPathCamController;
class SkillshotPoolable;
class UnitSensor;
} // namespace br::game

namespace br::app {

class RoadPlayer {
public:
    struct Options {
        bool buy = true;           ///< walk onto buyable spots the wallet can pay for
        float reachToBuy = 20.0f;  ///< world units: how far off the road a spot may be to be taken
        float roadLookAhead = 0.35f; ///< path positions ahead of the leader that it walks towards
        bool secrets = false;      ///< take the secret paths it passes (--bot-secrets)
        /// Told each press, move and release as it is given to the pointer (for --record).
        std::function<void(const RecordedInput&)> heard;
    };

    RoadPlayer(World& world, ScriptedInputSource& pointer, Options options);
    ~RoadPlayer();
    RoadPlayer(const RoadPlayer&) = delete;
    RoadPlayer& operator=(const RoadPlayer&) = delete;

    /// Decides and steers for the coming frame; call before each World::Step.
    void Step();

    /// Below this share of its own health a hero counts as hurt, and so does the party below
    /// kHurtParty of its total: only then is a healing spot worth its price.
    static constexpr float kHurtHero = 0.6f;
    static constexpr float kHurtParty = 0.75f;

    /// What it is doing now ("road", "buy", "arena", "chest", "secret", "dodge", "boss", "idle"),
    /// for progress lines.
    const std::string& doing() const { return doing_; }

private:
    bool Goal(const glm::vec3& leader, glm::vec3& goal, bool& stand);
    /// True, with the way out in `goal`, when a blow is about to land where the leader stands.
    bool Dodge(const glm::vec3& leader, glm::vec3& goal);
    /// True, with where to go in `goal`, while a boss fight is on or its chest waits.
    bool BossFight(const glm::vec3& leader, glm::vec3& goal, bool& stand);
    /// Where the leader fights `boss` from this frame: see BossSpot in the source.
    void BossSpot(const game::BossBrain& boss, const game::BossArena& clearing, const glm::vec3& leader,
                  glm::vec3& goal, bool& stand);
    /// A blow coming down: where it lands and how far its blast reaches (world units, flat).
    struct Blast {
        glm::vec3 centre;
        float radius;
        bool thrown;  ///< the boss's thrown rock (or its aimed ring), not one of its barrage
    };
    /// Fills blasts_ with the blows coming down in `boss`'s clearing: its rocks, charging or
    /// falling, and its throw once the ring no longer follows the leader.
    void BossBlasts(const game::BossBrain& boss);
    /// True, with the way out in `goal` (or `stand` once they are all out), while a hero of the
    /// party is inside `blast`.
    bool PartyOut(const Blast& blast, const game::BossBrain& boss, const game::BossArena& clearing,
                  const glm::vec3& leader, glm::vec3& goal, bool& stand) const;
    /// Whether a blast of blasts_ reaches `at`, leaving out those that reach `except` too.
    bool Blasted(const glm::vec3& at, const glm::vec3* except) const;
    /// The scene's pools of telegraphs and rocks (looked up at the first call).
    const std::vector<const game::Pool*>& ThreatPools();
    /// Whether the spot it walks to, `distance` away, is still worth walking at: false (and the
    /// spot left for good) once the leader has got no nearer to it for kSpotGiveUp seconds.
    bool Reachable(const Ref<game::BuyableController>& spot, float distance);
    /// True, with where to go in `goal`, while a secret path is being taken.
    bool Secret(const glm::vec3& leader, glm::vec3& goal, bool& stand);
    /// True, with the way out in `goal`, when a heavy hitter's blow is coming where the leader is.
    bool KeepClear(const glm::vec3& leader, glm::vec3& goal);
    /// Whether the party has a hero who fights from afar (anyone but a warrior).
    bool Shooters() const;
    /// Whether the leader has heroes following it.
    bool Followers() const;
    /// Whether the party has lost enough health for a healing spot.
    bool Hurt() const;
    /// A blow's ground circle when it threatens `leader`: the way out of it.
    bool OutOf(const glm::vec3& leader, const glm::vec3& centre, float radius, glm::vec3& goal) const;
    /// OutOf for each sphere of an attack sensor: the way out of the first that threatens `leader`.
    bool OutOfSensor(const glm::vec3& leader, const game::UnitSensor* sensor, glm::vec3& goal) const;
    void SteerTowards(const glm::vec3& leader, const glm::vec3& goal);
    void LetGo();
    void Tell(RecordedInput::Action action, glm::vec2 position);

    World& world_;
    ScriptedInputSource& pointer_;
    Options options_;
    game::BaseArena* fighting_ = nullptr;   ///< the arena closed around the party
    /// Game time of the last hit on anything but a hero (or of the fight's start): a fight where
    /// nobody lands a blow for a while has its enemy out of the heroes' reach, and the leader goes
    /// to it (a harpy shooting from afar, a scorpion that ran off after its sting).
    double lastHitAt_ = 0.0;
    std::uint64_t damaged_ = 0;              ///< the hit subscription's token
    std::vector<game::EnemyBrain*> enemies_;  ///< this frame's look round, while hunting
    /// The nearest enemy still standing in the fight, or null.
    const game::EnemyBrain* NearestEnemy(const glm::vec3& leader);
    game::BaseArena* lastEnded_ = nullptr;  ///< the arena cleared last
    bool held_ = false;
    std::uint64_t started_ = 0, ended_ = 0;  ///< the arena subscriptions' tokens
    std::string doing_ = "idle";
    /// The spots of the last look round, taken every kSpotLookEvery frames: a merchant's spots
    /// appear as its stall opens, and a spot bought is gone (hence references, not pointers).
    std::vector<game::BuyableController*> found_;
    std::vector<Ref<game::BuyableController>> spots_;
    std::uint64_t spotsLookedAt_ = 0;
    /// The spot being walked to, the nearest the leader has got to it and when; the spots it
    /// could not get nearer to.
    Ref<game::BuyableController> buyingAt_;
    float buyNearest_ = 0.0f;
    double buyNearestAt_ = 0.0;
    std::vector<Ref<game::BuyableController>> unreachable_;
    bool spotsLooked_ = false;
    /// The scene's pools of telegraphs and rocks, in the manager's order: their actives are the
    /// blows there are (looked up once; walking every object each frame would cost more).
    std::vector<const game::Pool*> threatPools_;
    bool threatPoolsFound_ = false;
    std::vector<game::BossArena*> bossArenas_;         ///< the scene's boss clearings, looked up once
    std::vector<Blast> blasts_;                        ///< this frame's, in a boss fight
    bool bossArenasFound_ = false;
    /// The heavy hitters about, looked round for as often as the spots (waves come and die).
    std::vector<Ref<game::CentaurBrain>> centaurs_;
    std::vector<Ref<game::MeleeAttack>> clubs_;
    std::uint64_t hittersLookedAt_ = 0;
    bool hittersLooked_ = false;
    /// The scene's secret paths (there from its start, looked up once) and those taken already.
    std::vector<game::SecretPathCamController*> secrets_;
    std::vector<const game::SecretPathCamController*> taken_;
    bool secretsFound_ = false;
    /// The secret being taken: the way along its path (+1 from its start, -1 from its end), whether
    /// it is a loop that rejoins the road, whether it is on the way back, and when it reached the end.
    game::SecretPathCamController* secret_ = nullptr;
    float secretWay_ = 1.0f;
    bool secretLoop_ = false;
    bool secretBack_ = false;
    double secretEndAt_ = -1.0;
    /// The most ground gained along the way being walked (path positions) and when it was gained.
    float secretGained_ = -1.0f;
    double secretGainedAt_ = 0.0;
};

} // namespace br::app
