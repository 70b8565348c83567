#pragma once
// The boss: one large unit that never walks. It sleeps until its arena wakes it, then attacks the
// party from afar with two moves chosen by a small decision loop, and when its health runs out it
// does not die as a unit: it holds one hit point, plays its death clip, freezes and breaks apart.
//
// - Asleep: hitbox off (heroes cannot target it), no turning, no decisions. Its health comes from
//   the difficulty on its first frame (Easy 300, Medium 600, Hard 800), overriding the template.
// - StartBoss (the arena, once its flag lands): "WakeUp", the wake-up sound, the health bar fades
//   in. The clip's OnBossWakeUp moment (OnWakeUp) turns the hitbox on and starts deciding: the
//   first move comes decisionDelay seconds later.
// - A decision every decisionDelay ± decisionRandom seconds while no move runs: a rock throw, or,
//   once the health has fallen below half, a barrage and a throw by turns, barrage first. Each
//   move stops the countdown while it runs and restarts it when it ends.
// - Rock throw: a telegraph scaled by 5 tracks the active hero (easing by frame delta × 5) for
//   kThrowCharge seconds while the inner disc grows; "RockThrowEnd", 1 s later the heavy rock
//   drops on the tracked point (if a hero is still active), announced as a skillshot release.
// - Barrage: "ShootBegin" and a count drawn from rockBarrageRange (x to y − 1); the barrage clip
//   calls OnRockBarrage once per rock, each dropping a barrage rock on a random point of the
//   arena rectangle; when the count is spent, "ShootEnd", 2 s, and deciding resumes. During a
//   barrage the boss turns back to its starting facing.
// - Turning: rotationRoot's forward eases toward the vector from the active hero to itself (its
//   face is on its −Z side, so its forward points away from whom it watches) by frame delta × 0.2,
//   keeping its own tilt; nothing turns while a throw runs or the level is not active.
// - The hit that empties its health leaves it at 1 (the unit's own death never comes), turns the
//   hitbox off, stops both moves (a throw's telegraph goes back), plays "Death" and its sound.
//   Later damage is ignored. Barrage rocks still charging ask BarrageOwnerDead and never fall.
// - The death clip's end (OnBossDeath): the animator is disabled (the pose freezes),
//   BossDeathEvent is raised, and 0.7 s later every rigid body under rotationRoot turns dynamic
//   with a random push and spin (×100 as accelerations), its mesh collider on and interpolation on.
#include "combat/RockBarragePoolable.h"
#include "platform/audio/AudioAssets.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "units/BaseBrain.h"

#include <glm/glm.hpp>

#include <vector>

namespace br {
class Animator;
class CapsuleCollider;
class Rigidbody;
} // namespace br

namespace br::game {

class BossEvents;
class SkillshotPoolable;
class UnitCore;

class BossBrain final : public BaseBrain, public RockBarrageOwner {
    BR_COMPONENT(BossBrain)
public:
    static constexpr float kThrowCharge = 4.0f;       ///< seconds the throw's telegraph tracks the hero
    static constexpr float kThrowAimEase = 5.0f;      ///< the tracked point eases by frame delta × this
    static constexpr float kThrowIndicatorScale = 5.0f;
    static constexpr float kThrowRelease = 1.0f;      ///< seconds from "RockThrowEnd" to the rock
    static constexpr float kBarrageRest = 2.0f;       ///< seconds from "ShootEnd" to deciding again
    static constexpr float kTurnEase = 0.2f;          ///< the facing eases by frame delta × this
    static constexpr float kBarrageHealthShare = 0.5f; ///< the barrage opens below this share of maxHP
    static constexpr float kBarrageHeight = 0.1f;     ///< world height of the barrage's landing points
    static constexpr float kFractureDelay = 0.7f;     ///< seconds from the frozen pose to the pieces flying
    static constexpr float kFracturePush = 100.0f;    ///< scale of the pieces' random push and spin
    static constexpr float kEasyHP = 300.0f, kMediumHP = 600.0f, kHardHP = 800.0f;

    static void Describe(TypeBuilder<BossBrain>& t);

    /// The boss of this world's level, set on creation; none before.
    static BossBrain* instance(const World& world) { return world.singleton<BossBrain>(); }

    Ref<GameObject> rotationRoot; ///< the part that turns; the breakable pieces sit below it
    float arenaWidth = 20.0f;     ///< world X extent of the rectangle the barrage lands in [>= 0]
    float arenaHeigth = 20.0f;    ///< world Z extent of that rectangle [>= 0]
    glm::vec3 arenaCenter{0.0f};  ///< offset from the boss to the rectangle's centre
    Ref<PoolRecipe> skillshotRecipe;   ///< the throw's telegraph (SkillshotPoolable)
    Ref<PoolRecipe> rockThrowRecipe;   ///< the thrown rock (HeavyRockPoolable)
    Ref<PoolRecipe> rockBarrageRecipe; ///< one barrage rock (RockBarragePoolable)
    /// Rocks per barrage: a whole number from x to y − 1 (authored as whole numbers, read rounded).
    glm::vec2 rockBarrageRange{3.0f, 6.0f};
    Ref<AudioClipAsset> deathSound;
    Ref<AudioClipAsset> wakeUpSound;
    Ref<AudioClipAsset> rockThrowSound;
    float decisionDelay = 1.0f;  ///< seconds between two moves [>= 0]
    float decisionRandom = 0.5f; ///< spread added to it, either way [>= 0]

    // State.
    Ref<CapsuleCollider> hitbox; ///< on the boss's object; off while asleep and after death
    Ref<UnitCore> coreUnit;
    Ref<Animator> animator;      ///< the first on the boss or below it
    bool dead = false;
    bool shouldDecide = false;
    bool canUseRockBarrage = false;
    bool blockRotation = true;
    bool forceRotationToCenter = false;
    float currentDecisionDelay = 0.0f;
    glm::vec3 startingForward{0.0f, 0.0f, 1.0f}; ///< rotationRoot's forward on creation
    std::vector<Ref<Rigidbody>> rbs;             ///< every body at or below rotationRoot
    bool rockBarrageFlag = true; ///< once the barrage is open: true means a barrage comes next
    RoutineHandle rockBarrageRoutine, rockThrowRoutine;
    int rockBarrageCount = 0;    ///< barrage rocks still to fall
    Ref<SkillshotPoolable> rockThrowSkillshot; ///< the running throw's telegraph

    /// Raised when the death clip has ended (the arena drops its chest, the health bar fades).
    Event<> BossDeathEvent;

    /// Wakes the boss (the arena, once its flag has landed).
    void StartBoss();
    /// The wake-up clip's moment: the hitbox turns on and deciding begins.
    void OnWakeUp();
    /// One rock of the barrage (the barrage clip, through the relay).
    void TriggerBarrage();
    /// The death clip's end (through the relay).
    void OnBossDeath();
    /// The unit's DamageEvent.
    void OnDamage(UnitCore& unit, float amount);
    /// The pieces fly apart; run kFractureDelay after OnBossDeath.
    void DelayedFracture();

    void DoUpdate() override;
    bool BarrageOwnerDead() const override { return dead; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    Routine RockThrowRoutine();
    Routine RockBarrageRoutine();
    void Decide();
    void Turn();
    /// Gives the throw's telegraph back, if it is still ours.
    void ReturnThrowTelegraph();
    /// The telegraph went back by another hand (a reclaim): it is no longer ours to move or return.
    void OnThrowTelegraphReturned();
    void SetTrigger(const char* name);
    void PlaySound(const Ref<AudioClipAsset>& clip);
    /// The active hero's position, or false when there is none.
    bool HeroPosition(glm::vec3& out) const;

    BossEvents* bossEvents_ = nullptr;
};

} // namespace br::game
