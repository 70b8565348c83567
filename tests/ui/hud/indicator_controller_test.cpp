/*
 * Drives the floating power-up and secret labels through simulated time and checks when they show,
 * fade, rise and hide. The fixture hangs four inactive labels under one holder that carries the
 * controller. The tests raise the party's power-up event or call the controller directly, run the
 * clock on, and read the labels' active state, alpha and height. The last test reads the holder
 * instead, which follows the active hero.
 */
#include "HudFixture.h"

#include "platform/ui/Image.h"
#include "ui/hud/IndicatorController.h"

#include <functional>

namespace br::game::test {
namespace {

struct IndicatorTest : HudFixture {
    // The holder starts here, and the same vector is the offset it later keeps from the active
    // hero.
    static constexpr glm::vec3 kHeight{0.0f, 2.5f, 0.0f};
    static constexpr glm::vec3 kRest{0.0f, 0.25f, 0.0f};
    IndicatorController* indicators = nullptr;
    Image *shield = nullptr, *damage = nullptr, *speed = nullptr, *secret = nullptr;

    void SetUp() override {
        HudFixture::SetUp();
        World::BuildScope scope(*world);
        GameObject& holder = Object("Labels", kHeight);
        shield = &Label("Shield", holder);
        damage = &Label("DoubleDamage", holder);
        speed = &Label("MoveSpeed", holder);
        secret = &Label("SecretFound", holder);
        indicators = holder.AddComponent<IndicatorController>();
        indicators->shieldRect = shield;
        indicators->ddRect = damage;
        indicators->moveSpeedRect = speed;
        indicators->secretFoundRect = secret;
    }
    Image& Label(const std::string& name, GameObject& holder) {
        GameObject& g = world->CreateObject(name, &holder.transform());
        g.transform().localPosition = kRest;
        // Starting switched off means that a label seen active was turned on by the controller.
        g.SetActive(false);
        return *g.AddComponent<Image>();
    }
    static bool Shown(const Image* label) { return label->gameObject().activeSelf(); }
};

TEST_F(IndicatorTest, AShieldForAPartyOfThreeStartsItsLabelThreeTimesShownFullyForASecondAndGoneByThree) {
    Frames(1);
    // The three raises fall before the next frame, so the times below count from this point.
    for (int hero = 0; hero < 3; ++hero) party().PowerUpGainedEvent.Raise(PowerUpType::Shield);
    EXPECT_TRUE(Shown(shield));
    EXPECT_FALSE(Shown(damage) || Shown(speed) || Shown(secret));

    // Stops just short of one second, where the alpha must still be exactly 1.
    RunFor(0.95f);
    EXPECT_EQ(shield->alpha(), 1.0f);
    RunFor(0.55f); // 1.5 s
    EXPECT_GT(shield->alpha(), 0.0f);
    EXPECT_LT(shield->alpha(), 1.0f);
    RunFor(1.5f); // 3 s
    EXPECT_EQ(shield->alpha(), 0.0f);
    EXPECT_TRUE(Shown(shield)); // clear, still rising
    RunFor(0.9f); // 3.9 s: one unit up, as one show, not three rises heaped on each other
    EXPECT_NEAR(shield->transform().localPosition.y, kRest.y + 1.0f, 0.002f);
    // This reaches 4.05 s, by which time the label is hidden and back at its rest height.
    RunFor(0.15f);
    EXPECT_FALSE(Shown(shield));
    EXPECT_EQ(shield->transform().localPosition, kRest); // the next use rises from the same height
}

TEST_F(IndicatorTest, EachPowerUpHasItsLabelAndASecretItsOwn) {
    struct Case {
        const char* name;
        std::function<void()> start;
        Image* IndicatorTest::*label;
    };
    const Case cases[] = {
        {"shield", [this] { party().PowerUpGainedEvent.Raise(PowerUpType::Shield); }, &IndicatorTest::shield},
        {"speed boost", [this] { party().PowerUpGainedEvent.Raise(PowerUpType::Hotshot); }, &IndicatorTest::speed},
        {"damage boost", [this] { party().PowerUpGainedEvent.Raise(PowerUpType::Warmonger); }, &IndicatorTest::damage},
        {"secret", [this] { indicators->DoIndicator(secret); }, &IndicatorTest::secret},
    };
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        // Comparing each label with the expected one catches an extra label as well as a missing
        // one.
        for (Image* label : {shield, speed, damage, secret}) EXPECT_EQ(Shown(label), label == this->*c.label);
        // Outlasts the show, so the next case starts with its predecessor's label off.
        RunFor(4.1f);
        EXPECT_FALSE(Shown(this->*c.label));
    }
}

TEST_F(IndicatorTest, TheLabelsFollowTheActiveHeroAtTheirOwnHeightFacingTheCamera) {
    TestHero hero = Hero("Warrior", {.at = {3, 0, 4}});
    Frames(1);
    GameObject& holder = indicators->gameObject();
    EXPECT_EQ(holder.transform().position(), kHeight); // no active hero yet: it stays
    party().activeHero = hero.core;
    Frames(1);
    // A hero at (3, 0, 4) puts the holder at (3, 2.5, 4).
    EXPECT_EQ(holder.transform().position(), glm::vec3(3, 0, 4) + kHeight);
    EXPECT_EQ(holder.transform().rotation(), cam->transform().rotation());

    hero.object().transform().SetPosition({-2, 0, 1}); // the hero moves (late in the frame, after it)
    Frames(1);
    EXPECT_EQ(holder.transform().position(), glm::vec3(-2, 0, 1) + kHeight);
}

} // namespace
} // namespace br::game::test
