/*
 * Plays single drops and a chest through simulated frames and checks the moment at which contact
 * turns into a pickup, a pull or an opening. Items come from the pools and are launched by hand,
 * and most contacts are direct calls to OnCollect or OnCollision, so those tests choose the timing
 * themselves; the level-end coins and the chest rely on real overlaps instead. Results are read
 * from the wallet, the heroes, the pools and the shared `collected` log. Times count from the
 * drop, and a coin or heal has to settle before its vacuum can move it.
 */
#include "LootFixture.h"

#include "economy/loot/ChestAnimationEvents.h"
#include "economy/loot/ChestController.h"

namespace br::game::test {
namespace {

struct CollectibleTest : LootFixture {
    // Launches the item at once, so the times in the tests below count from this call. The item
    // still belongs to its pool, and the reference stays usable after a pickup because collecting
    // only marks it as inside the pool.
    template <class T> T& Dropped(const PoolRecipe& recipe, glm::vec3 from = {0, 1, 0}) {
        auto* item = pools->Request<T>(&recipe);
        item->Drop(0.5f, from);
        return *item;
    }
};

TEST_F(CollectibleTest, ACoinCountsOnlyOnceItsDropHasSettledAndThenGivesExactlyOneGold) {
    // About 42 units from the drop near the origin, so the explicit OnCollect calls decide the
    // outcome and not a chance overlap.
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {30, 0, 30});
    Frames(1);
    const int before = wallet->goldCount;
    auto& coin = Dropped<GoldCoinPoolable>(coinRecipe);
    struct Step {
        const char* when;
        float after; ///< seconds of game time since the previous step
        bool collects;
    };
    // The waits add up: the contacts come 0.25 s, 1.0 s and 1.5 s after the drop, and only the
    // last one finds the coin settled.
    const Step steps[] = {{"mid-arc", 0.25f, false}, {"settling", 0.75f, false}, {"settled", 0.5f, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.when);
        RunFor(s.after);
        // The same coin is touched in every step, so a refused contact must leave it able to be
        // collected later.
        coin.OnCollect(*h.core);
        EXPECT_EQ(wallet->goldCount, before + (s.collects ? 1 : 0));
        EXPECT_EQ(coin.insidePool, s.collects);
    }
    // A single entry shows that the two refused contacts reported nothing.
    EXPECT_EQ(collected, (std::vector<std::pair<LootKind, float>>{{LootKind::Coin, 1.0f}}));
    EXPECT_EQ(hitPool().actives.size(), 1u) << "the collect effect where it was";
}

TEST_F(CollectibleTest, APowerUpIsTakenMidArcAndItsSecondContactIsNotASecondPickup) {
    TestHero a = Member("A", HeroType::Warrior, HeroTier::T1, {30, 0, 30});
    TestHero b = Member("B", HeroType::Lancer, HeroTier::T1, {32, 0, 30});
    Frames(1);
    auto& item = Dropped<PowerUpCollectible>(hotshotRecipe);
    // Two frames are far short of the settle a coin has to wait for, yet the power-up can already
    // be taken.
    Frames(2);
    item.OnCollect(*a.core);
    EXPECT_TRUE(a.powerUps->hotshotActive);
    // One pickup by A boosts B as well, because the effect goes to the party and not just to the
    // hero who touched it.
    EXPECT_TRUE(b.powerUps->hotshotActive);
    EXPECT_TRUE(item.insidePool);
    EXPECT_EQ(collected.size(), 1u);
}

TEST_F(CollectibleTest, AHeroUpgradeIgnoresOtherUnitsAndShrinksAwayAfterRaisingTheHerosTier) {
    TestHero w = Member("W", HeroType::Warrior, HeroTier::T1, {30, 0, 30});
    UnitCore& troll = Unit("Troll", {-30, 0, -30});
    Frames(1);
    auto& item = Dropped<HeroUpgradeCollectible>(warriorRecipe);
    // Held from before the pickup, because collecting unparents the glow and the checks below
    // still need it.
    GameObject& glow = *item.effectTransform;
    item.OnCollect(troll);
    EXPECT_FALSE(item.triggered);
    EXPECT_EQ(w.core->heroTier, HeroTier::T1);

    item.OnCollect(*w.core);
    EXPECT_EQ(w.core->heroTier, HeroTier::T2);
    EXPECT_EQ(glow.parentObject(), nullptr) << "the glow stays where it is in the world";
    // This contact arrives while the item is still shrinking. It must not raise the tier or report
    // again, which the single log entry at the end confirms.
    item.OnCollect(*w.core);
    RunFor(0.1f);
    EXPECT_FALSE(item.insidePool) << "the glow shrinks a moment after the item";
    RunFor(0.2f);
    EXPECT_TRUE(item.insidePool);
    // Back in the pool the item has to be whole again, with the glow reattached and both scales
    // restored, or the next request would hand out a shrunken item without its glow.
    EXPECT_EQ(glow.parentObject(), &item.gameObject());
    EXPECT_EQ(glow.transform().localScale, glm::vec3(1.5f));
    EXPECT_EQ(item.transform().localScale, glm::vec3(1.0f));
    EXPECT_EQ(collected, (std::vector<std::pair<LootKind, float>>{{LootKind::HeroUpgrade, 1.0f}}));
}

TEST_F(CollectibleTest, HealingThatHealsNobodyStaysAndHopsAndIsTakenOnceSomeoneIsHurt) {
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {30, 0, 30});
    Frames(1);
    auto& heal = Dropped<HealingPoolable>(healRecipe);
    // The hero is at full health, so the contact is refused: the item stays out of the pool and
    // plays a hop instead.
    heal.OnCollect(*h.core);
    EXPECT_FALSE(heal.insidePool);
    EXPECT_TRUE(heal.jumpTween.IsActive());

    h.core->SetHP(10.0f);
    heal.OnCollect(*h.core);
    // 10 HP plus a heal of 20 gives 30, and the log below carries the same 20 as its amount.
    EXPECT_EQ(h.core->currentHP, 30.0f);
    EXPECT_TRUE(heal.insidePool);
    EXPECT_EQ(collected, (std::vector<std::pair<LootKind, float>>{{LootKind::Heal, 20.0f}}));
}

TEST_F(CollectibleTest, AVacuumPullsOnlyAfterTheSettleAndTakesTheNextUnitWhenItsTargetIsGone) {
    TestHero first = Member("First", HeroType::Warrior, HeroTier::T1, {30, 0, 30});
    Frames(1);
    auto& coin = Dropped<GoldCoinPoolable>(coinRecipe);
    RunFor(0.6f); // landed, still settling
    VacuumController& vacuum = *coin.vacuum;
    const glm::vec3 landed = coin.transform().position();
    // The unit is accepted as a target during the settle, but the coin must not move for it yet.
    vacuum.OnCollision(*first.core);
    RunFor(0.2f);
    EXPECT_EQ(coin.transform().position(), landed) << "no pull before the drop has settled";

    first.object().transform().SetPosition({-30, 0, -30}); // out of everyone's way before it goes
    world->Destroy(first.object());
    Frames(1);
    UnitCore& second = Unit("Second", {60, 0, 0});
    // With the first target destroyed, the zone has to accept another unit instead of holding on
    // to the dead reference.
    vacuum.OnCollision(second);
    EXPECT_EQ(vacuum.target.get(), &second);
    // 0.6 s, 0.2 s, one frame and this 1.0 s end about 1.8 s after the drop, which leaves roughly
    // 0.3 s of pulling once the settle is over.
    RunFor(1.0f); // the settle ends 1.5 s after the drop
    EXPECT_GT(coin.transform().position().x, landed.x + 5.0f) << "pulled towards the new target";
}

TEST_F(CollectibleTest, AHealingVacuumLetsGoOfATargetHealedToFull) {
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {30, 0, 0});
    Frames(1);
    h.core->SetHP(10.0f);
    auto& heal = Dropped<HealingPoolable>(healRecipe);
    // Runs past the 1.5 s settle, so the vacuum is already free to pull when the hurt hero enters.
    RunFor(1.6f);
    heal.vacuum->OnCollision(*h.core);
    Frames(1);
    EXPECT_EQ(heal.vacuum->target.get(), h.core);
    h.core->Heal(1000.0f);
    // The target is dropped in a frame update, not inside Heal, so one frame has to pass before
    // the check.
    Frames(1);
    EXPECT_EQ(heal.vacuum->target.get(), nullptr);
}

TEST_F(CollectibleTest, CoinsLeftWhenTheLevelEndsFlyToTheLeaderOnceSettledAndFillTheWallet) {
    TestHero leader = Member("Leader", HeroType::Warrior, HeroTier::T1, {12, 0, 0});
    Frames(1);
    const int before = wallet->goldCount;
    std::vector<GoldCoinPoolable*> coins;
    for (int i = 0; i < 5; ++i) coins.push_back(&Dropped<GoldCoinPoolable>(coinRecipe, {-10, 1, 0}));
    Frames(10); // still in the air as the level ends
    // What the level-ending arena does with everything left lying around.
    for (GoldCoinPoolable* c : coins) {
        // The target is set directly, without a contact and during the flight; it has to survive
        // landing and settling for the coin to leave for the leader afterwards.
        c->vacuum->target = leader.core;
        c->vacuum->vacuumSpeed = 50.0f;
    }
    // Long enough for the rest of the settle and the flight from x = -10 to the leader at x = 12.
    RunFor(3.0f);
    EXPECT_EQ(wallet->goldCount, before + 5) << "each coin collected by touching the leader";
    EXPECT_TRUE(PoolOf(coinRecipe).actives.empty());
}

// Builds a chest by hand: the root carries the trigger, the controller and the loot, while a child
// model carries the animator and the receiver of its events. Tests play the animation's part by
// calling `lid` themselves.
struct ChestTest : LootFixture {
    ChestController* chest = nullptr;
    ChestAnimationEvents* lid = nullptr;
    LootController* loot = nullptr;
    int opened = 0;

    void SetUp() override {
        LootFixture::SetUp();
        // The components start up when the scope closes, so the fields assigned after AddComponent
        // are in place by then.
        World::BuildScope scope(*world);
        GameObject& g = Object("Chest", {0, 0, 5}, 10);
        g.AddComponent<SphereCollider>()->isTrigger = true;
        g.AddComponent<UnitCollisionSignaller>()->collisionMask = Mask(kHeroLayer);
        GameObject& model = Object("ChestModel", {0, 0, 5}, 0, &g.transform());
        model.AddComponent<Animator>();
        lid = model.AddComponent<ChestAnimationEvents>();
        GameObject& spawn = Object("LootSpawn", {0, 2, 5}, 0, &g.transform());
        chest = g.AddComponent<ChestController>();
        chest->lootSpawnLocation = &spawn;
        chest->chestChargeEffect = &Effect("Charge", g.transform());
        chest->chestOpenEffect = &Effect("Burst", g.transform());
        loot = g.AddComponent<LootController>();
        loot->lootPrefabs = &prefabs;
        // The upper bound is excluded, so 3 and 4 always give exactly 3 coins.
        loot->minGold = 3;
        loot->maxGold = 4;
        chest->ChestOpenEvent.Subscribe([this](ChestController&) {
            ++opened;
            EXPECT_FALSE(chest->chestOpenEffect->isPlaying()) << "subscribers run before the effect";
        });
    }
};

TEST_F(ChestTest, TwoHeroesTouchingInOneFrameOpenItOnceAndOnlyTheAnimationAnnouncesIt) {
    Member("A", HeroType::Warrior, HeroTier::T1, {20, 0, 0});
    Member("B", HeroType::Lancer, HeroTier::T1, {22, 0, 0});
    Frames(1);
    int announced = 0;
    world->service<LootEvents>()->ChestOpened.Subscribe([&](ChestController&) { ++announced; });
    // Both heroes are moved before the next frame runs, so their contacts reach the chest in the
    // same frame.
    players->party[0]->transform().SetPosition({0, 0, 5});
    players->party[1]->transform().SetPosition({0.2f, 0, 5});
    Frames(1);
    EXPECT_TRUE(chest->triggered);
    EXPECT_TRUE(chest->chestChargeEffect->isPlaying());
    EXPECT_EQ(opened, 0) << "opening is the animation's business";
    // A further request on a chest already triggered; the counts of 1 below show that it adds no
    // second opening.
    chest->OpenChest();

    lid->OnChestOpen();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(chest->chestOpenEffect->isPlaying());
    // Stops the test on a wrong count, since the next check indexes the first coin.
    ASSERT_EQ(PoolOf(coinRecipe).actives.size(), 3u);
    EXPECT_EQ(PoolOf(coinRecipe).actives[0]->transform().position(), glm::vec3(0, 2, 5)) << "from the loot spawn location";
}

} // namespace
} // namespace br::game::test
