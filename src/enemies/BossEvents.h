#pragma once
// What the boss does, for whoever watches the whole level (the event trace, tests, tools): a
// service of the world, found by the boss on creation. In a world without it nothing is announced
// and the boss fights the same.
#include "platform/core/Event.h"
#include "platform/core/World.h"

namespace br::game {

class BossBrain;

class BossEvents final : public Service {
public:
    /// (the boss) when the arena wakes it (StartBoss), as its wake-up clip begins.
    Event<BossBrain&> BossWoke;
    /// (the boss, the rocks this barrage will drop) as a barrage begins.
    Event<BossBrain&, int> BossBarrage;
    /// (the boss) when its death clip has ended, right after its own BossDeathEvent.
    Event<BossBrain&> BossDied;
};

} // namespace br::game
