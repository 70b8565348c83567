/*
 * Runs the shipped buyable spots and the merchant as a player would meet them, from templates in
 * the content library to a purchase made by walking. The fixture loads the content, applies the
 * project's collision layers and logs the name of each spot sold. Heroes are moved in small steps
 * with a frame each, so triggers fire through physics and not through direct calls. Purchases are
 * then judged by that log and by what is left in the wallet.
 */
#include "LootFixture.h"

#include "app/catalogue/Catalogue.h"
#include "economy/loot/BuyableController.h"
#include "economy/loot/ChestBuyable.h"
#include "economy/loot/HeroBuyable.h"
#include "economy/loot/MerchantController.h"
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Text.h"

#include <memory>
#include <set>

namespace br::game::test {
namespace {

// The shipped spots and merchant, copied into a level with a wallet and a party, walked onto by a
// hero under the project's own collision layers.
struct ShippedBuyables : LootFixture {
    std::unique_ptr<ContentLibrary> lib;
    std::vector<std::string> bought;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        // Each content error is reported as a failure of its own without stopping, so one run
        // lists them all.
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
        LootFixture::SetUp();
        // Applied after the fixture's own set-up, so the project's layers are the ones in force
        // during the walks.
        physics->SetLayerMatrix(LayerCollisionMatrix::FromMasks(lib->project().collisionMatrix));
        world->service<LootEvents>()->Bought.Subscribe(
            [this](BuyableController& s, CostType, int) { bought.push_back(s.gameObject().name); });
    }
    void TearDown() override {
        world.reset(); // before the library that holds the templates
        lib.reset();
    }
    GameObject& Place(const char* name, glm::vec3 at) {
        const GameObject* t = lib->FindTemplate(name);
        EXPECT_NE(t, nullptr) << name;
        return world->Instantiate(*t, at, glm::quat(1, 0, 0, 0));
    }
    /// Walks the hero in small steps to `to`, a frame per step.
    void WalkTo(TestHero& h, glm::vec3 to) {
        const glm::vec3 from = h.object().transform().position();
        for (int i = 1; i <= 30; ++i) {
            // Each position is computed from the start and not added to the last, so rounding does
            // not build up. A walk of 10 units moves a third of a unit per frame, small enough not
            // to jump over a trigger.
            h.object().transform().SetPosition(from + (to - from) * (static_cast<float>(i) / 30.0f));
            Frames(1);
        }
    }
};

TEST_F(ShippedBuyables, EverySpotShowsItsPriceInItsCurrencyAndIsBoughtByAHeroWalkingOntoIt) {
    struct Case {
        const char* name;
        CostType type;
    };
    const Case spots[] = {{"buyables/HealSpot", CostType::Gold},    {"buyables/ShieldSpot", CostType::Gold},
                          {"buyables/HotshotSpot", CostType::Gold}, {"buyables/WarmongerSpot", CostType::Gold},
                          {"buyables/HeroSpot", CostType::Gold},    {"buyables/ChestSpot", CostType::Diamond}};
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {0, 0, -10});
    Frames(1);
    float x = 0.0f;
    for (const Case& c : spots) {
        SCOPED_TRACE(c.name);
        // Each spot is checked against a fresh log, so a sale from the previous spot cannot count
        // for this one.
        bought.clear();
        auto* spot = Place(c.name, {x, 0, 0}).GetComponent<BuyableController>();
        ASSERT_NE(spot, nullptr);
        Frames(1);
        EXPECT_EQ(spot->costType, c.type);
        EXPECT_GT(spot->cost, 0);
        EXPECT_EQ(spot->costText->text, std::to_string(spot->cost));
        EXPECT_EQ(spot->coinObject->activeSelf(), c.type == CostType::Gold);
        EXPECT_EQ(spot->diamondObject->activeSelf(), c.type == CostType::Diamond);
        ChestController* chest = nullptr;
        // The chest and the name are read before the purchase, while the spot is sure to be as it
        // was placed.
        if (auto* chestSpot = dynamic_cast<ChestBuyable*>(spot)) chest = chestSpot->chest.get();
        const std::string name = spot->gameObject().name;
        // One more than the price in both currencies: a spot costing 20 finds 21 and must leave 1,
        // which shows that the full price was taken once and from the right currency.
        wallet->goldCount = wallet->diamondCount = spot->cost + 1;
        // Goes sideways at z = -10 first, so the hero reaches the spot straight along z and does
        // not cut across its neighbour.
        WalkTo(h, {x, 0, -10});
        WalkTo(h, {x, 0, 0});
        EXPECT_EQ(bought, std::vector<std::string>{name});
        EXPECT_EQ(c.type == CostType::Gold ? wallet->goldCount : wallet->diamondCount, 1);
        if (chest) {
            EXPECT_TRUE(chest->triggered) << "the chest it sold is opening";
        }
        WalkTo(h, {x, 0, -10});
        // Keeps the spots 8 units apart, as the earlier ones are not removed.
        x += 8.0f;
    }
}

TEST_F(ShippedBuyables, TheMerchantOpensForAHeroAndItsThreeOrbsShowThreeDifferentSpots) {
    TestHero h = Member("Hero", HeroType::Warrior, HeroTier::T1, {0, 0, -12});
    auto* merchant = Place("merchant/Merchant", {0, 0, 0}).GetComponent<MerchantController>();
    ASSERT_NE(merchant, nullptr);
    ASSERT_EQ(merchant->spawnConfig.size(), 3u);
    Frames(1);
    h.core->currentHP = h.core->maxHP * 0.5f;
    WalkTo(h, {0, 0, 1});
    EXPECT_TRUE(merchant->triggered);
    // The hero steps back out and a second passes, which gives the three offers time to appear.
    WalkTo(h, {0, 0, -12});
    RunFor(1.0f);
    // A set of pointers, so an instance shown by two entries counts once and a size of 3 means
    // three different spots.
    std::set<const BuyableController*> shown;
    for (const auto& entry : merchant->buyables)
        if (entry.instance && entry.instance->gameObject().activeSelf()) shown.insert(entry.instance.get());
    EXPECT_EQ(shown.size(), 3u);

    // The set is ordered by address, so which spot comes first can differ between runs; the
    // purchase has to work for whichever it is.
    const BuyableController* first = *shown.begin();
    const std::string name = first->gameObject().name;
    // Both currencies are filled because the chosen spot may ask for either.
    wallet->goldCount = wallet->diamondCount = 100;
    WalkTo(h, first->transform().position());
    EXPECT_EQ(bought, std::vector<std::string>{name});
}

} // namespace
} // namespace br::game::test
