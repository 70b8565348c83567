/*
 * Checks how the gold and diamond counters load, spend, animate and save their balances. Enter
 * seeds the store and rebuilds the scene, and the wallet takes its balances from the store on the
 * next frame. A test must therefore run a frame before it sets or spends a balance. StartGame and
 * EndGame then decide whether the wallet's state goes back into the store.
 */
#include "../flow/FlowFixture.h"

#include "economy/CurrencyCanvasController.h"
#include "flow/LevelEvents.h"
#include "platform/ui/Text.h"

namespace br::game {
namespace {

struct WalletTest : test::FlowFixture {
    GameManager* gm = nullptr;
    CurrencyCanvasController* wallet = nullptr;
    Text *gold = nullptr, *diamonds = nullptr;

    /// Loads level 1 afresh (a negative stored value leaves the key as it is).
    void Enter(int storedGold, int storedDiamonds) {
        if (storedGold >= 0) store.SetInt(CurrencyCanvasController::goldKey, storedGold);
        if (storedDiamonds >= 0) store.SetInt(CurrencyCanvasController::diamondKey, storedDiamonds);
        world->LoadScene(3);
        World::BuildScope scope(*world);
        gm = world->CreateObject("GameManager").AddComponent<GameManager>();
        gold = world->CreateObject("Gold").AddComponent<Text>();
        diamonds = world->CreateObject("Diamonds").AddComponent<Text>();
        wallet = world->CreateObject("Wallet").AddComponent<CurrencyCanvasController>();
        wallet->goldText = gold;
        wallet->diamondText = diamonds;
    }
};

TEST_F(WalletTest, BalancesComeFromTheStoreOnTheFirstFrame) {
    Enter(-1, -1);
    Frames(1);
    EXPECT_EQ(wallet->goldCount, 0);
    EXPECT_EQ(wallet->diamondCount, 0);
    EXPECT_EQ(gold->text, "0");

    Enter(1234567, 8);
    Frames(1);
    EXPECT_EQ(gold->text, "1234567") << "no grouping";
    EXPECT_EQ(diamonds->text, "8");
}

TEST_F(WalletTest, APriceMustBeBelowTheBalance) {
    // (balance, price, pays, balance after)
    struct Case {
        int balance, price;
        bool pays;
        int after;
    };
    // The balance must stay above zero after paying: 10 for 10 is refused, 11 for 10 leaves 1. A
    // free item follows the same rule, so 0 for 0 fails while 1 for 0 succeeds.
    const Case cases[] = {{10, 10, false, 10}, {10, 9, true, 1}, {11, 10, true, 1}, {0, 0, false, 0}, {1, 0, true, 1}};
    Enter(0, 0);
    Frames(1);
    for (const Case& c : cases) {
        for (CostType type : {CostType::Gold, CostType::Diamond}) {
            int& balance = type == CostType::Gold ? wallet->goldCount : wallet->diamondCount;
            balance = c.balance;
            // CanSpend is asked first because Spend changes the balance: once 11 has paid 10, the
            // remaining 1 would no longer cover it.
            EXPECT_EQ(wallet->CanSpend(c.price, type), c.pays) << c.balance << " pays " << c.price;
            EXPECT_EQ(wallet->Spend(c.price, type), c.pays) << c.balance << " pays " << c.price;
            EXPECT_EQ(balance, c.after);
        }
    }
    // The last case left 1 in both balances, enough for a price of 0, so the refusal comes from
    // the unknown currency.
    EXPECT_FALSE(wallet->Spend(0, static_cast<CostType>(7)));
}

TEST_F(WalletTest, PaymentsFlashRedAndSmallPickupsBumpBothEaseBack) {
    std::vector<std::pair<int, int>> heard; // what the world hears: every balance the counters show
    // Subscribing before Enter catches the announcement made when the balances load.
    world->service<LevelEvents>()->WalletChanged.Subscribe([&](int g, int d) { heard.emplace_back(g, d); });
    Enter(20, 1);
    Frames(1);
    ASSERT_TRUE(wallet->Spend(0, CostType::Diamond)) << "a free price still needs a balance above it";
    EXPECT_EQ(diamonds->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(diamonds->transform().localScale.x, 0.75f);
    EXPECT_EQ(gold->color(), glm::vec4(1.0f)) << "only the paid counter flashes";

    wallet->AddCoin(1);
    EXPECT_EQ(gold->text, "21");
    EXPECT_FLOAT_EQ(gold->transform().localScale.y, 1.25f);
    EXPECT_EQ(gold->color(), glm::vec4(1.0f)) << "a pickup leaves the colour alone";

    Frames(1); // removes 10/60 of what is left
    // At 1/60 s a frame, a sixth of the 0.25 excess goes: 1.25 becomes about 1.2083.
    EXPECT_NEAR(gold->transform().localScale.x, 1.25f - 0.25f / 6.0f, 1e-5f);
    EXPECT_NEAR(diamonds->color().g, 1.0f / 6.0f, 1e-5f);
    Frames(120);
    EXPECT_NEAR(gold->transform().localScale.x, 1.0f, 1e-4f);
    // Loading, the free payment and the coin announce once each. The payment does so although the
    // balance stays 1, and the easing frames add nothing.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{20, 1}, {20, 1}, {21, 1}}));
    EXPECT_NEAR(diamonds->color().g, 1.0f, 1e-4f);
}

TEST_F(WalletTest, OnlyASuccessfulLevelWritesTheWalletBack) {
    Enter(5, 2);
    Frames(1);
    wallet->AddCoin(1);
    wallet->AddDiamond(1);
    gm->StartGame();
    gm->EndGame(false);
    EXPECT_EQ(store.GetInt("gk_gold", -1), 5);
    EXPECT_EQ(store.GetInt("gk_diamond", -1), 2);

    Enter(-1, -1);
    Frames(1);
    EXPECT_EQ(wallet->goldCount, 5) << "the failed level's coin is gone";
    wallet->AddCoin(3);
    ASSERT_TRUE(wallet->Spend(2, CostType::Gold));
    gm->StartGame();
    gm->EndGame(true);
    // 5 loaded, plus 3 picked up, less 2 spent, gives 6.
    EXPECT_EQ(store.GetInt("gk_gold", -1), 6);
    EXPECT_EQ(store.GetInt("gk_diamond", -1), 2);
}

} // namespace
} // namespace br::game
