/*
 * Walks heroes onto shop spots and checks what is sold, what it costs and how strongly each kind
 * of spot is offered. A sale starts when physics reports a hero on the pad; the spot then charges
 * the wallet, applies its goods, announces the sale through LootEvents and disappears.
 * CalculateWeight turns the state of the party into the chance of being offered, and the merchant
 * draws its spots by those weights. Tests run a frame before setting a balance, since the wallet
 * loads its stored one on the first frame and would overwrite it.
 */
#include "LootFixture.h"

#include "economy/loot/ChestAnimationEvents.h"
#include "economy/loot/ChestBuyable.h"
#include "economy/loot/ChestController.h"
#include "economy/loot/HealBuyable.h"
#include "economy/loot/HeroBuyable.h"
#include "economy/loot/HotshotBuyable.h"
#include "economy/loot/MerchantController.h"
#include "economy/loot/ShieldBuyable.h"
#include "economy/loot/WarmongerBuyable.h"
#include "platform/anim/AnimatorController.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace br::game::test {
namespace {

// Kept apart from kPickupLayer, so spots and dropped items do not share a layer.
inline constexpr int kSpotLayer = 13;

// Spots built as their templates are: a trigger pad that reports heroes, the goods, and a price
// tag with both icons and the price label.
struct BuyableTest : LootFixture {
    // Holds the spot's name as a copy, because a sold spot is destroyed before the tests read the
    // record.
    struct Bought {
        std::string spot;
        CostType costType;
        int cost;
    };
    std::vector<Bought> bought;

    void SetUp() override {
        LootFixture::SetUp();
        world->service<LootEvents>()->Bought.Subscribe([this](BuyableController& s, CostType type, int cost) {
            bought.push_back({s.gameObject().name, type, cost});
        });
    }

    // The world is a parameter so that the merchant tests can build the same spot as a template in
    // the asset world, while the other tests build it straight into the running one.
    template <class T> T& Spot(World& w, const std::string& name, glm::vec3 at, int cost, CostType type = CostType::Gold) {
        World::BuildScope scope(w);
        GameObject& g = Make(w, name, at, kSpotLayer);
        auto* pad = g.AddComponent<BoxCollider>();
        pad->isTrigger = true;
        pad->size = {2.0f, 1.0f, 2.0f};
        g.AddComponent<UnitCollisionSignaller>()->collisionMask = Mask(kHeroLayer);
        GameObject& goods = Make(w, name + "Goods", at, 0, &g.transform());
        GameObject& tag = Make(w, name + "Tag", at + glm::vec3(0, 2, 0), 0, &g.transform());
        GameObject& coin = Make(w, name + "Coin", at, 0, &tag.transform());
        GameObject& diamond = Make(w, name + "Diamond", at, 0, &tag.transform());
        auto* label = Make(w, name + "Price", at, 0, &tag.transform()).AddComponent<Text>();
        auto* spot = g.AddComponent<T>();
        spot->cost = cost;
        spot->costType = type;
        // These references tie the spot to the children built above. The tests rely on them to see
        // which icon is active, what the label reads and how the goods move.
        spot->mesh = &goods;
        spot->billboard = &tag;
        spot->coinObject = &coin;
        spot->diamondObject = &diamond;
        spot->costText = label;
        return *spot;
    }
    template <class T> T& Spot(const std::string& name, glm::vec3 at, int cost, CostType type = CostType::Gold) {
        return Spot<T>(*world, name, at, cost, type);
    }

    /// Moves a hero onto (or off) a spot and lets physics report it.
    void Walk(TestHero& h, glm::vec3 to) {
        h.object().transform().SetPosition(to);
        Frames(1);
    }
};

TEST_F(BuyableTest, TheWalletMustHoldMoreThanThePriceAndPaysItOnce) {
    struct Case {
        const char* what;
        CostType type;
        int balance;
        bool sells;
        int left;
    };
    // For each currency, one balance equals the price and one exceeds it. Equality is refused, so
    // 10 for 10 keeps the 10, while 11 for 10 sells and leaves 1.
    const Case cases[] = {
        {"10 gold for 10", CostType::Gold, 10, false, 10},
        {"11 gold for 10", CostType::Gold, 11, true, 1},
        {"10 diamonds for 10", CostType::Diamond, 10, false, 10},
        {"40 diamonds for 10", CostType::Diamond, 40, true, 30},
    };
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {30, 0, 30});
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bought.clear();
        // The party carries over from case to case. A hotshot left from an earlier sale would make
        // a refused case look sold.
        h.powerUps->hotshotActive = false;
        // The hero has to be off the pad before the next spot is built there, so that walking back
        // counts as a new contact.
        Walk(h, {30, 0, 30});
        auto& spot = Spot<HotshotBuyable>("Hotshot", {0, 0, 0}, 10, c.type);
        int& balance = c.type == CostType::Gold ? wallet->goldCount : wallet->diamondCount;
        balance = c.balance;
        Frames(1);
        // The reference reads null once the object is destroyed, which lets the check below ask
        // about a sold spot without touching it.
        Ref<GameObject> object = &spot.gameObject();
        Walk(h, {0, 0, 0});
        Frames(1);
        EXPECT_EQ(balance, c.left);
        EXPECT_EQ(h.powerUps->hotshotActive, c.sells);
        EXPECT_EQ(object.get() == nullptr, c.sells) << "a sold spot is gone";
        ASSERT_EQ(bought.size(), c.sells ? 1u : 0u);
        if (c.sells) {
            EXPECT_EQ(bought[0].spot, "Hotshot");
            EXPECT_EQ(bought[0].costType, c.type);
            EXPECT_EQ(bought[0].cost, 10);
        } else {
            // A refused spot is still standing at the origin. Left there, it would meet the hero
            // together with the next case's spot and could sell as well.
            world->Destroy(*object);
        }
    }
}

TEST_F(BuyableTest, CoinsArrivingWhileAHeroStandsOnTheSpotBuyNothingUntilItStepsOnAgain) {
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {30, 0, 30});
    auto& spot = Spot<ShieldBuyable>("Shield", {0, 0, 0}, 5);
    Frames(1);
    // 3 gold is less than the price of 5, so the contact that follows is refused.
    wallet->goldCount = 3;
    Walk(h, {0, 0, 0});
    // The balance of 13 now covers the price, yet ten frames pass without a sale: the spot checks
    // the wallet when a hero arrives, not while it stands there.
    wallet->AddCoin(10);
    Frames(10);
    EXPECT_EQ(wallet->goldCount, 13);
    EXPECT_TRUE(bought.empty());

    // Leaving and returning makes a new contact, and this one pays: 13 - 5 = 8.
    Walk(h, {30, 0, 30});
    Walk(h, {0.3f, 0, 0});
    EXPECT_EQ(wallet->goldCount, 8);
    EXPECT_TRUE(h.powerUps->shieldActive);
    ASSERT_EQ(bought.size(), 1u);
    (void)spot;
}

TEST_F(BuyableTest, TwoHeroesSteppingOnInOneFramePayOnce) {
    TestHero a = Member("A", HeroType::Warrior, HeroTier::T1, {30, 0, 30});
    TestHero b = Member("B", HeroType::Lancer, HeroTier::T1, {32, 0, 30});
    Spot<WarmongerBuyable>("Warmonger", {0, 0, 0}, 5);
    Frames(1);
    wallet->goldCount = 20;
    // Both heroes are moved before a frame runs, so their contacts arrive together. Calling Walk
    // twice would put a frame between them and let the first sale finish alone.
    a.object().transform().SetPosition({0, 0, 0});
    b.object().transform().SetPosition({0.4f, 0, 0});
    Frames(2);
    // One payment leaves 15; if both contacts had been charged, 10 would remain.
    EXPECT_EQ(wallet->goldCount, 15);
    EXPECT_EQ(bought.size(), 1u);
}

TEST_F(BuyableTest, TheTagShowsThePriceAndTheCurrencyAndFacesTheCameraWhileTheGoodsBob) {
    GameObject& cam = Object("Camera", {0, 10, -10});
    auto& gold = Spot<HealBuyable>("Heal", {0, 0, 0}, 8);
    auto& gems = Spot<ChestBuyable>("Chest", {5, 0, 0}, 3, CostType::Diamond);
    // With these settings the goods move between 0.75 and 1.25 in local height: the offset of 1
    // plus or minus the multiplier of 0.25.
    gold.sway = true;
    gold.swaySpeed = 2.0f;
    gold.swayMultiplier = 0.25f;
    gold.swayOffset = 1.0f;
    gold.mainCam = &cam;
    Frames(1);
    EXPECT_EQ(gold.costText->text, "8");
    EXPECT_TRUE(gold.coinObject->activeSelf());
    EXPECT_FALSE(gold.diamondObject->activeSelf());
    EXPECT_EQ(gems.costText->text, "3");
    EXPECT_FALSE(gems.coinObject->activeSelf());
    EXPECT_TRUE(gems.diamondObject->activeSelf());

    RunFor(0.5f);
    const Transform& tag = gold.billboard->transform();
    const glm::vec3 towards = glm::normalize(cam.transform().position() - tag.position());
    // Both vectors have length 1, so their dot product is the cosine of the angle between them.
    // Above 0.999 the tag points within about 2.6 degrees of the camera.
    EXPECT_GT(glm::dot(tag.forward(), towards), 0.999f);
    const Transform& goods = gold.mesh->transform();
    // Height is offset + sin(time * speed) * multiplier, taken from world time. The goods'
    // position therefore depends on the clock and not on when the spot was built.
    const float expected = 1.0f + std::sin(static_cast<float>(world->time().time) * 2.0f) * 0.25f;
    EXPECT_NEAR(goods.localPosition.y, expected, 1e-4f);
    // The goods start out facing +z; a dot product below 0.99 means they have turned by more than
    // about 8 degrees.
    EXPECT_LT(glm::dot(goods.forward(), glm::vec3(0, 0, 1)), 0.99f) << "the goods spin";
}

// --- weights -------------------------------------------------------------------------------

TEST_F(BuyableTest, HealingIsOfferedTheMoreTheMoreThePartyHasLost) {
    TestHero a = Member("A", HeroType::Warrior);
    TestHero b = Member("B", HeroType::Lancer);
    auto& heal = Spot<HealBuyable>("Heal", {}, 8);
    Frames(1);
    struct Case {
        float hpA, hpB; ///< of 60 each
        float factor;
    };
    // The rows sit on both sides of each step in the party's total health. 115 of 120 gives 0, but
    // 114 is exactly 95 percent and gives 0.2. The next steps are at 90 (75 percent), 60 (50
    // percent) and 30 (25 percent), and a total equal to the limit already gets the higher factor.
    const Case cases[] = {{60, 60, 0.0f},  {58, 57, 0.0f}, {57, 57, 0.2f}, {46, 45, 0.2f}, {45, 45, 1.0f},
                          {30, 31, 1.0f},  {30, 30, 1.5f}, {15, 16, 1.5f}, {15, 15, 2.0f}, {12, 12, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hpA << " + " << c.hpB << " of 120");
        a.core->currentHP = c.hpA;
        b.core->currentHP = c.hpB;
        // The factor scales the base weight passed in: at 114 of 120, a base of 4 becomes 0.8.
        EXPECT_FLOAT_EQ(heal.CalculateWeight(4.0f), 4.0f * c.factor);
    }
}

TEST_F(BuyableTest, PowerUpsAreOfferedOnlyToAPartyThatLacksThem) {
    TestHero a = Member("A", HeroType::Warrior);
    TestHero b = Member("B", HeroType::Lancer);
    TestHero c = Member("C", HeroType::Wizard);
    TestHero d = Member("D", HeroType::Ranger);
    auto& shield = Spot<ShieldBuyable>("Shield", {}, 5);
    auto& hotshot = Spot<HotshotBuyable>("Hotshot", {}, 5);
    auto& warmonger = Spot<WarmongerBuyable>("Warmonger", {}, 5);
    Frames(1);
    EXPECT_FLOAT_EQ(shield.CalculateWeight(2.0f), 2.0f) << "four unshielded heroes: the whole base";
    b.powerUps->shieldActive = true;
    d.powerUps->shieldActive = true;
    // The shield weight follows the share of heroes without one: 2.0 * 2 / 4 = 1.0.
    EXPECT_FLOAT_EQ(shield.CalculateWeight(2.0f), 1.0f) << "two of four shielded: half";

    // B is not the active hero. Member makes the first hero added the active one, here A, so the
    // weight drops only once A has hotshot.
    b.powerUps->hotshotActive = true;
    EXPECT_FLOAT_EQ(hotshot.CalculateWeight(2.0f), 2.0f) << "only the active hero counts";
    a.powerUps->hotshotActive = true;
    EXPECT_FLOAT_EQ(hotshot.CalculateWeight(2.0f), 0.0f);

    // Unlike the shield, warmonger is all or nothing: three of four heroes having it leaves the
    // full weight, and the fourth brings it to 0.
    for (TestHero* h : {&a, &b, &c}) h->powerUps->warmongerActive = true;
    EXPECT_FLOAT_EQ(warmonger.CalculateWeight(2.0f), 2.0f) << "one hero still lacks it";
    d.powerUps->warmongerActive = true;
    EXPECT_FLOAT_EQ(warmonger.CalculateWeight(2.0f), 0.0f);
}

TEST_F(BuyableTest, AHeroSpotOffersATypeNotYetAtTheTopAndWeighsByTheLastHeroBelowIt) {
    Member("A", HeroType::Warrior, HeroTier::T3);
    TestHero b = Member("B", HeroType::Lancer, HeroTier::T1);
    TestHero c = Member("C", HeroType::Wizard, HeroTier::T2);
    Member("D", HeroType::Ranger, HeroTier::T3);
    auto& spot = Spot<HeroBuyable>("Hero", {}, 20);
    World::BuildScope scope(*world);
    // Each hero type gets a model of its own under the goods, so the test can tell which type the
    // spot displays.
    for (Ref<GameObject>* model : {&spot.warrior, &spot.lancer, &spot.wizard, &spot.ranger})
        *model = &Object("Model", {}, 0, &spot.mesh->transform());
    Frames(1);

    std::set<HeroType> offered;
    // CalculateWeight also picks the type on display, and the pick varies between calls. Repeating
    // it 40 times gives both open types ample chance to turn up in the set.
    for (int i = 0; i < 40; ++i) {
        // The weight comes from the last hero in party order below T3. D is at T3 and is passed
        // over, so C at T2 decides and takes a quarter of the base: 4 * 0.25 = 1. This holds even
        // when the lancer is the type picked.
        EXPECT_FLOAT_EQ(spot.CalculateWeight(4.0f), 1.0f) << "the T2 wizard is the last below T3";
        offered.insert(spot.heroType);
        const GameObject* shown = spot.heroType == HeroType::Lancer ? spot.lancer.get() : spot.wizard.get();
        EXPECT_TRUE(shown->activeSelf());
        // Adding up the four active flags shows that one model is visible and that the previous
        // pick has been hidden.
        EXPECT_EQ(spot.warrior->activeSelf() + spot.lancer->activeSelf() + spot.wizard->activeSelf() + spot.ranger->activeSelf(), 1);
    }
    EXPECT_EQ(offered, (std::set<HeroType>{HeroType::Lancer, HeroType::Wizard}));

    c.core->heroTier = HeroTier::T3;
    // With C at T3, the search ends at B, whose T1 keeps the whole base of 4. The lancer is also
    // the one type left to offer.
    EXPECT_FLOAT_EQ(spot.CalculateWeight(4.0f), 4.0f) << "now the T1 lancer decides";
    EXPECT_EQ(spot.heroType, HeroType::Lancer);
    b.core->heroTier = HeroTier::T3;
    EXPECT_FLOAT_EQ(spot.CalculateWeight(4.0f), 0.0f) << "every type at T3";
    EXPECT_EQ(spot.heroType, HeroType::Lancer) << "keeps the last type it offered";
    EXPECT_TRUE(spot.lancer->activeSelf());
}

// --- purchases of each kind ------------------------------------------------------------------

TEST_F(BuyableTest, ABoughtChestLeavesTheSpotAndOpens) {
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {0, 0, -10});
    auto& spot = Spot<ChestBuyable>("ChestSpot", {0, 0, 0}, 2, CostType::Diamond);
    ChestController* chest = nullptr;
    {
        World::BuildScope scope(*world);
        // The chest hangs below the goods and is not assigned to the spot by hand; the spot has
        // found it by the end of the first frame.
        GameObject& c = Object("Chest", {0, 0, 0}, 0, &spot.mesh->transform());
        Object("ChestModel", {0, 0, 0}, 0, &c.transform()).AddComponent<Animator>();
        chest = c.AddComponent<ChestController>();
    }
    Frames(1);
    EXPECT_EQ(spot.chest.get(), chest);
    // The hero stands at z = -10, so facing it means looking along -z.
    EXPECT_GT(glm::dot(spot.transform().forward(), glm::vec3(0, 0, -1)), 0.999f) << "it faces the active hero";

    wallet->diamondCount = 3;
    Walk(h, {0, 0, 0});
    Frames(1);
    ASSERT_NE(chest, nullptr);
    // The chest has no parent after the sale. Had it stayed below the goods, it would have been
    // destroyed together with the spot.
    EXPECT_EQ(chest->gameObject().parentObject(), nullptr);
    EXPECT_TRUE(chest->triggered);
    // 3 diamonds less the price of 2 leaves 1.
    EXPECT_EQ(wallet->diamondCount, 1);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].costType, CostType::Diamond);
}

TEST_F(BuyableTest, AHeroSpotTurnsAwayFromTheLeaderAndRaisesTheTypeItShows) {
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {0, 0, -10});
    auto& spot = Spot<HeroBuyable>("HeroSpot", {0, 0, 0}, 15);
    Frames(1);
    // The hero is again at z = -10, but this spot looks along +z, the opposite way to the chest
    // spot.
    EXPECT_GT(glm::dot(spot.transform().forward(), glm::vec3(0, 0, 1)), 0.999f);
    wallet->goldCount = 16;
    Walk(h, {0, 0, 0});
    // The party already has a warrior, so the purchase lifts that hero from T1 to T2 instead of
    // adding another.
    EXPECT_EQ(h.core->heroTier, HeroTier::T2);
    EXPECT_EQ(wallet->goldCount, 1);
}

TEST_F(BuyableTest, AHeroSpotBoughtByAFullPartyThatCannotUseItStillTakesThePrice) {
    TestHero a = Member("A", HeroType::Warrior, HeroTier::T1, {0, 0, -10});
    Member("B", HeroType::Lancer, HeroTier::T3, {30, 0, 30});
    Member("C", HeroType::Wizard, HeroTier::T1, {32, 0, 30});
    Member("D", HeroType::Ranger, HeroTier::T1, {34, 0, 30});
    auto& spot = Spot<HeroBuyable>("HeroSpot", {0, 0, 0}, 15);
    // Set by hand, because CalculateWeight picks no type that has reached T3. The lancer is at the
    // top and the party already has four heroes, so the purchase can neither raise nor add one.
    spot.heroType = HeroType::Lancer;
    Frames(1);
    wallet->goldCount = 20;
    Walk(a, {0, 0, 0});
    // The price is taken although nothing is gained: 20 - 15 = 5. The sale is announced as well.
    EXPECT_EQ(wallet->goldCount, 5);
    EXPECT_EQ(players->party.size(), 4u);
    EXPECT_EQ(bought.size(), 1u);
}

TEST_F(BuyableTest, HealingHealsEveryHeroAndAWarmongerThePartyAlreadyHasIsRefused) {
    TestHero a = Member("A", HeroType::Warrior, HeroTier::T1, {0, 0, -10});
    TestHero b = Member("B", HeroType::Lancer, HeroTier::T1, {30, 0, 30});
    auto& heal = Spot<HealBuyable>("Heal", {0, 0, 0}, 8);
    heal.healAmount = 25.0f;
    // Placed 8 units away so that stepping onto the healing spot does not touch this one too.
    Spot<WarmongerBuyable>("Warmonger", {0, 0, 8}, 5);
    Frames(1);
    a.core->currentHP = 10;
    b.core->currentHP = 50;
    wallet->goldCount = 30;
    Walk(a, {0, 0, 0});
    // A gains the full 25, from 10 to 35. B stands far from the spot and is healed too, but stops
    // at its maximum of 60 instead of reaching 75.
    EXPECT_FLOAT_EQ(a.core->currentHP, 35.0f);
    EXPECT_FLOAT_EQ(b.core->currentHP, 60.0f);
    EXPECT_EQ(wallet->goldCount, 22);

    a.powerUps->warmongerActive = b.powerUps->warmongerActive = true;
    Walk(a, {0, 0, 8});
    EXPECT_EQ(wallet->goldCount, 17) << "TryPowerUp always accepts: a second warmonger is still sold";
}

// --- the merchant ----------------------------------------------------------------------------

struct MerchantTest : BuyableTest {
    std::unique_ptr<AnimatorController> stallClips; ///< only the trigger: it stays set once pulled
    MerchantController* merchant = nullptr;
    Animator* stall = nullptr;
    // Landing points in the same order as spawnConfig, so index i means the same orb in both.
    std::vector<GameObject*> landings;

    void SetUp() override {
        BuyableTest::SetUp();
        HeroBuyable& hero = Spot<HeroBuyable>(assets, "HeroSpot", {}, 20);
        World::BuildScope scope(*world);
        GameObject& g = Object("Merchant", {0, 0, 0}, kSpotLayer);
        auto* zone = g.AddComponent<SphereCollider>();
        zone->isTrigger = true;
        zone->radius = 2.0f;
        g.AddComponent<UnitCollisionSignaller>()->collisionMask = Mask(kHeroLayer);
        stall = Object("Stall", {}, 0, &g.transform()).AddComponent<Animator>();
        AssetIssues issues;
        stallClips = ParseAnimatorController(nlohmann::json::parse(R"({
          "parameters": [{"name": "OpenStall", "type": "trigger"}],
          "clips": {"Shut": {"length": 1.0, "loop": true}},
          "layers": [{"name": "Base", "defaultState": "Shut", "states": [{"name": "Shut", "clip": "Shut"}]}]
        })"), issues);
        ASSERT_TRUE(stallClips && issues.empty());
        stall->SetController(stallClips.get());
        merchant = g.AddComponent<MerchantController>();
        // Four templates face three orbs, so even when every entry can be drawn, one spot stays
        // hidden.
        merchant->buyables = {{&Spot<HealBuyable>(assets, "HealSpot", {}, 8), 1.0f, {}},
                              {&Spot<ShieldBuyable>(assets, "ShieldSpot", {}, 10), 1.0f, {}},
                              {&Spot<HotshotBuyable>(assets, "HotshotSpot", {}, 10), 1.0f, {}},
                              {&hero, 1.0f, {}}};
        for (int i = 0; i < 3; ++i) {
            GameObject& from = Object("From", {0, 2, 0}, 0, &g.transform());
            // The landing points lie at x = -6, 0 and 6 with z = 6, far enough apart to tell by
            // position which spot belongs to which orb.
            GameObject& to = Object("To", {-6.0f + 6.0f * static_cast<float>(i), 0, 6}, 0, &g.transform());
            GameObject& cradle = Object("Orb", {}, 0, &g.transform());
            // Orbs start hidden; the merchant shows one while it flies and hides it again on
            // landing.
            cradle.SetActive(false);
            merchant->spawnConfig.push_back({&from, &to, &cradle, &Effect("Appear", to.transform())});
            landings.push_back(&to);
        }
    }
};

TEST_F(MerchantTest, TheFirstContactOpensTheStallAndEachOrbShowsADifferentSpotWhereItLands) {
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {0, 0, -20});
    Frames(1);
    // The merchant has copied its templates into the running world by the end of the first frame,
    // as inactive children that it reveals later.
    for (const auto& entry : merchant->buyables) {
        ASSERT_NE(entry.instance.get(), nullptr);
        EXPECT_FALSE(entry.instance->gameObject().activeSelf());
        EXPECT_EQ(entry.instance->gameObject().parentObject(), &merchant->gameObject());
    }
    // At full health the healing entry would weigh 0. With 20 of 60 left it can be drawn, and the
    // unshielded T1 warrior without hotshot keeps the other three open.
    h.core->currentHP = 20; // every entry weighs something
    Walk(h, {0, 0, 0});
    EXPECT_TRUE(merchant->triggered);
    EXPECT_TRUE(stall->IsTriggerSet(Animator::StringToHash(MerchantController::kOpenTrigger)));
    Walk(h, {0, 0, -20});
    Walk(h, {0, 0, 0}); // a second contact starts no second set of orbs

    // The three checks follow one timeline: no orb is out after about 0.85 s, all are in flight
    // after about 1.15 s, and all have landed by about 1.55 s.
    RunFor(0.85f);
    for (const auto& orb : merchant->spawnConfig) EXPECT_FALSE(orb.cradle->activeSelf());
    RunFor(0.3f);
    for (const auto& orb : merchant->spawnConfig) {
        EXPECT_TRUE(orb.cradle->activeSelf()) << "in flight";
        // Orbs leave from a height of 2, so being above that shows that they rise before they come
        // down.
        EXPECT_GT(orb.cradle->transform().position().y, 2.0f) << "on its arc";
    }
    RunFor(0.4f);
    std::vector<const BuyableController*> shown;
    for (const auto& entry : merchant->buyables)
        if (entry.instance->gameObject().activeSelf()) shown.push_back(entry.instance.get());
    ASSERT_EQ(shown.size(), 3u);
    int zeroed = 0;
    // A shown entry has its weight set to 0, which keeps later orbs from drawing it again. The
    // comparison adds 1 for each such entry.
    for (const auto& entry : merchant->buyables) zeroed += entry.weight == 0.0f;
    EXPECT_EQ(zeroed, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& orb = merchant->spawnConfig[i];
        EXPECT_FALSE(orb.cradle->activeSelf());
        EXPECT_TRUE(orb.appearEffect->isPlaying());
        // The effect plays one unit above the landing point, while the spot itself sits exactly on
        // it.
        EXPECT_EQ(orb.appearEffect->transform().position(), landings[i]->transform().position() + glm::vec3(0, 1, 0));
        int here = 0;
        // Counts the visible spots at this landing point. With three spots shown and one at each
        // of three points, no two orbs can have revealed the same spot.
        for (const BuyableController* s : shown) here += s->transform().position() == landings[i]->transform().position();
        EXPECT_EQ(here, 1) << "one spot on each landing point";
    }
}

TEST_F(MerchantTest, OrbsWhoseRollFindsNothingShowNothingAndNoEntryIsShownTwice) {
    Member("Hero", HeroType::Warrior, HeroTier::T3, {0, 0, -20}); // full health, hero at the top
    Frames(1);
    // Healing and hero entries weigh 0 for this party: only shield and hotshot can be shown.
    merchant->SpawnBuyable({1, 0, 1});
    // SpawnBuyable is called directly, without contact or flight. The first two calls use up
    // shield and hotshot, so by the third every weight is 0 and nothing appears.
    merchant->SpawnBuyable({2, 0, 2});
    merchant->SpawnBuyable({3, 0, 3});
    std::vector<std::string> shown;
    for (const auto& entry : merchant->buyables)
        if (entry.instance->gameObject().activeSelf()) shown.push_back(entry.instance->gameObject().name);
    // Entries list the shield before the hotshot; sorting puts the names in the alphabetical order
    // of the expected list.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"HotshotSpot", "ShieldSpot"}));
}

} // namespace
} // namespace br::game::test
