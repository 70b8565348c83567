#pragma once
// The golem's decisions: an ordinary enemy's patrol and chase, except that it never walks into
// melee. Once its target is closer than attackDistance it stops, keeps turning toward the target
// and charges its telegraphed throw (GolemSkillshot); while the throw charges it neither senses
// nor chases. The throw's release and its break both release the golem: it forgets its target
// and stays in the chase, so its next sensing takes a target again and, with a hero still within
// reach, it charges the next throw.
#include "combat/GolemSkillshot.h"
#include "enemies/EnemyBrain.h"

namespace br::game {

class GolemBrain final : public EnemyBrain {
    BR_COMPONENT(GolemBrain)
public:
    static void Describe(TypeBuilder<GolemBrain>& t) {
        EnemyBrain::Describe(t);
        t.Field("attackDistance", &GolemBrain::attackDistance).Range(0.0, 1.0e4);
    }

    /// World units: the throw starts when the target is closer than this [>= 0].
    float attackDistance = 6.0f;
    Ref<GolemSkillshot> attack; ///< on the same object, found on creation
    bool preparingSkillshot = false;

    /// Nothing while a throw charges; otherwise the enemy's chase, then the throw once in reach.
    void DoChase() override;
    /// The throw's AttackEvent.
    void OnSkillshotFired(const UnitList& units);
    /// The throw's SkillshotBreakEvent.
    void OnSkillshotBroken();
    /// Back to the chase, without a target, sensing again.
    void ClearState();

protected:
    void OnCreate() override;
};

} // namespace br::game
