/*
 * Checks the tally of secrets: which icons and background it shows, how the icons are spaced, how
 * a found icon pulses, and how the whole tally fades. The fixture builds one canvas that holds the
 * controller, its canvas group, three icons and three backgrounds. Registering a secret switches
 * its icon on and moves to the next background; marking it as found swaps the picture and starts
 * the pulse. The two calls are independent, and one test marks an icon that was never registered.
 */
#include "HudFixture.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "ui/hud/SecretPathIconController.h"

#include <string>
#include <vector>

namespace br::game::test {
namespace {

struct SecretTallyTest : HudFixture {
    // The sprites carry no picture here; the tests tell them apart by address.
    Sprite chestPlain, merchantPlain, shortcutPlain;
    Sprite chestFound, merchantFound, shortcutFound;
    SecretPathIconController* tally = nullptr;
    std::vector<GameObject*> backgrounds;

    void SetUp() override {
        HudFixture::SetUp();
        World::BuildScope scope(*world);
        GameObject& canvas = Object("SecretTally", {0, 0, 0});
        // The group sits on the controller's own object, which is where the fade test looks it up.
        canvas.AddComponent<CanvasGroup>();
        for (int i = 0; i < 3; ++i) {
            GameObject& bg = Object("Background" + std::to_string(i + 1), {0, 0, 0}, 0, &canvas.transform());
            bg.SetActive(false);
            backgrounds.push_back(&bg);
        }
        tally = canvas.AddComponent<SecretPathIconController>();
        tally->chestIcon = &Icon("Chest", canvas, chestPlain);
        tally->merchantIcon = &Icon("Merchant", canvas, merchantPlain);
        tally->shortcutIcon = &Icon("Shortcut", canvas, shortcutPlain);
        tally->chestFoundIcon = &chestFound;
        tally->merchantFoundIcon = &merchantFound;
        tally->shortcutFoundIcon = &shortcutFound;
        // Same order as in the fixture's list, so the index Background() returns is also the index
        // in bgs.
        for (GameObject* bg : backgrounds) tally->bgs.emplace_back(bg);
    }
    Image& Icon(const std::string& name, GameObject& canvas, Sprite& plain) {
        auto* image = Object(name, {0, 0, 0}, 0, &canvas.transform()).AddComponent<Image>();
        image->sprite = &plain;
        return *image;
    }
    bool Shown(SecretType type) const { return tally->IconOf(type)->gameObject().activeSelf(); }
    /// Which background shows, -1 for none (and a failure if several do).
    int Background() const {
        int shown = -1;
        for (std::size_t i = 0; i < backgrounds.size(); ++i)
            if (backgrounds[i]->activeSelf()) {
                // This failure does not stop the loop, so with several active the last index is
                // returned.
                EXPECT_EQ(shown, -1) << "two backgrounds at once";
                shown = static_cast<int>(i);
            }
        return shown;
    }
};

TEST_F(SecretTallyTest, EachRegisteredSecretShowsItsIconAndTheBackgroundForTheCountSoFar) {
    // Icon() does not switch the icons off, so finding them hidden shows that the controller did
    // it, before the test has run a frame.
    for (SecretType type : {SecretType::Chest, SecretType::Merchant, SecretType::Shortcut}) EXPECT_FALSE(Shown(type));
    // The flags give the state after the call, not the change it makes, so a shown icon stays true
    // in the later steps. The background is the number of calls so far minus one: the third call
    // shows index 2, and the fourth would need index 3, which does not exist.
    struct Step {
        SecretType registered;
        bool chest, merchant, shortcut;
        int background;
    };
    // A chest secret, then a special secret authored as a shortcut (it registers its path's kind
    // and the merchant), then a second chest: every call counts, past the last background none shows.
    const Step steps[] = {
        {SecretType::Chest, true, false, false, 0},
        {SecretType::Shortcut, true, false, true, 1},
        {SecretType::Merchant, true, true, true, 2},
        {SecretType::Chest, true, true, true, -1},
    };
    for (const Step& s : steps) {
        tally->EnableSecretIcon(s.registered);
        // Built after the call, so the count in the trace includes the current step.
        SCOPED_TRACE("after " + std::to_string(tally->bgCount) + " registrations");
        EXPECT_EQ(Shown(SecretType::Chest), s.chest);
        EXPECT_EQ(Shown(SecretType::Merchant), s.merchant);
        EXPECT_EQ(Shown(SecretType::Shortcut), s.shortcut);
        EXPECT_EQ(Background(), s.background);
    }
    // The repeated chest counts too, which makes four calls for three icons.
    EXPECT_EQ(tally->bgCount, 4);
}

TEST_F(SecretTallyTest, WithASpacingTheShownIconsStandInARowCentredOnTheTally) {
    tally->iconSpacing = 100.0f;
    auto x = [this](SecretType type) { return tally->IconOf(type)->transform().localPosition.x; };
    // The places follow the fixed order chest, merchant, shortcut, not the order of registration:
    // the chest comes second but stands left of the shortcut. Only shown icons take a place, so
    // with a spacing of 100 one icon stands at 0, two at -50 and 50, and three at -100, 0 and 100.
    tally->EnableSecretIcon(SecretType::Shortcut);
    EXPECT_EQ(x(SecretType::Shortcut), 0.0f);
    tally->EnableSecretIcon(SecretType::Chest);
    EXPECT_EQ(x(SecretType::Chest), -50.0f);
    EXPECT_EQ(x(SecretType::Shortcut), 50.0f);
    tally->EnableSecretIcon(SecretType::Merchant);
    EXPECT_EQ(x(SecretType::Chest), -100.0f);
    EXPECT_EQ(x(SecretType::Merchant), 0.0f);
    EXPECT_EQ(x(SecretType::Shortcut), 100.0f);
}

TEST_F(SecretTallyTest, AFoundSecretsIconTakesItsFoundPictureAndPulsesFromOneAndThreeQuartersBackToOne) {
    struct Case {
        SecretType type;
        Sprite* found;
    };
    const Case cases[] = {{SecretType::Chest, &chestFound}, {SecretType::Merchant, &merchantFound},
                          {SecretType::Shortcut, &shortcutFound}};
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.type));
        tally->EnableSecretIcon(c.type);
        tally->MarkSecretIconAsFound(c.type);
        Image* icon = tally->IconOf(c.type);
        EXPECT_EQ(icon->sprite.get(), c.found);
        // No frame has run since the call, so the jump to the larger scale happens at once and
        // only the shrinking takes time.
        EXPECT_EQ(icon->transform().localScale, glm::vec3(1.75f));
        RunFor(1.0f);
        const float mid = icon->transform().localScale.x;
        EXPECT_GT(mid, 1.0f);
        EXPECT_LT(mid, 1.75f);
        // Brings the total to 2.05 s, just after the end of the pulse.
        RunFor(1.05f);
        EXPECT_NEAR(icon->transform().localScale.x, 1.0f, 1e-4f);
        EXPECT_NEAR(icon->transform().localScale.z, 1.0f, 1e-4f);
    }
    // Each found picture went to its own icon only.
    EXPECT_EQ(tally->chestIcon->sprite.get(), &chestFound);
    EXPECT_EQ(tally->merchantIcon->sprite.get(), &merchantFound);
    EXPECT_EQ(tally->shortcutIcon->sprite.get(), &shortcutFound);
}

TEST_F(SecretTallyTest, MarkedAgainDuringItsPulseTheIconStartsOverAtOneAndThreeQuarters) {
    Frames(1);
    tally->MarkSecretIconAsFound(SecretType::Merchant);
    RunFor(1.5f);
    tally->MarkSecretIconAsFound(SecretType::Merchant);
    Frames(1);
    // The first pulse would have brought it nearly to 1 by now; the second is just starting.
    EXPECT_GT(tally->merchantIcon->transform().localScale.x, 1.6f);
    // Counted from the second mark, this again outlasts a whole pulse.
    RunFor(2.05f);
    EXPECT_NEAR(tally->merchantIcon->transform().localScale.x, 1.0f, 1e-4f);
}

TEST_F(SecretTallyTest, FadingOutTakesTheTallyToClearInHalfASecond) {
    Frames(1);
    auto* group = tally->GetComponent<CanvasGroup>();
    tally->FadeOut();
    RunFor(0.25f);
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    // At 0.55 s the alpha must be exactly 0, so the fade has to end on its target rather than near
    // it.
    RunFor(0.3f);
    EXPECT_EQ(group->alpha(), 0.0f);
}

} // namespace
} // namespace br::game::test
