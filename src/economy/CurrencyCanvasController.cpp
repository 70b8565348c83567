/*
 * Holds both balances in memory, changes them through Spend, AddCoin and AddDiamond, and passes
 * the result to UpdateCounters, which rewrites the labels and raises WalletChanged. Creation
 * fetches the event service before the start step first raises through it. Payments and pickups
 * only knock a label away from its resting look; OnUpdate brings it back, so no animation state is
 * kept beyond the label itself.
 */
#include "economy/CurrencyCanvasController.h"

#include "flow/GameManager.h"
#include "flow/LevelEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

namespace br::game {

namespace {

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};

void SetScale(Text* label, float s) {
    if (label) label->transform().localScale = glm::vec3(s);
}

// Moves scale and colour the fraction t of the way to full size and white. With t = 0.2, a scale
// of 0.75 becomes 0.8, then 0.84 on the next call.
void Settle(Text* label, float t) {
    if (!label) return;
    glm::vec3& scale = label->transform().localScale;
    scale += (glm::vec3(1.0f) - scale) * t;
    label->SetColor(label->color() + (kWhite - label->color()) * t);
}

} // namespace

void CurrencyCanvasController::Describe(TypeBuilder<CurrencyCanvasController>& t) {
    t.Field("goldText", &CurrencyCanvasController::goldText);
    t.Field("diamondText", &CurrencyCanvasController::diamondText);
}

void CurrencyCanvasController::OnCreate() {
    MonoSingleton<CurrencyCanvasController>::OnCreate();
    levelEvents_ = world().service<LevelEvents>();
}

void CurrencyCanvasController::OnStart() {
    Prefs& prefs = Prefs::Of(world());
    goldCount = prefs.GetInt(goldKey, 0);
    diamondCount = prefs.GetInt(diamondKey, 0);
    UpdateCounters();
    // Without a game manager nothing here triggers a save, and the balances last only as long as
    // this object.
    if (GameManager* gm = GameManager::instance(world())) gm->LevelSuccessEvent.Subscribe(this, &CurrencyCanvasController::SaveCounters);
}

void CurrencyCanvasController::OnUpdate() {
    // The clamp keeps a long frame from overshooting: a delta of 0.2 s gives 2, cut to 1, which
    // lands exactly on the resting look.
    const float t = std::clamp(time().deltaTime * kSettleRate, 0.0f, 1.0f);
    Settle(goldText.get(), t);
    Settle(diamondText.get(), t);
}

int* CurrencyCanvasController::BalanceOf(CostType costType) {
    switch (costType) {
    case CostType::Gold: return &goldCount;
    case CostType::Diamond: return &diamondCount;
    }
    // Reached only by a value outside the two enumerators; Spend treats the null as a refusal.
    return nullptr;
}

Text* CurrencyCanvasController::LabelOf(CostType costType) const {
    return costType == CostType::Gold ? goldText.get() : costType == CostType::Diamond ? diamondText.get() : nullptr;
}

bool CurrencyCanvasController::CanSpend(int amount, CostType costType) const {
    switch (costType) {
    case CostType::Gold: return goldCount > amount;
    case CostType::Diamond: return diamondCount > amount;
    }
    return false;
}

bool CurrencyCanvasController::Spend(int amount, CostType costType) {
    int* balance = BalanceOf(costType);
    // Must stay the same strict test as CanSpend, or the two would disagree on a price. With 11
    // gold a price of 10 passes and leaves 1.
    if (!balance || !(*balance > amount)) return false;
    *balance -= amount;
    UpdateCounters();
    if (Text* label = LabelOf(costType)) {
        label->SetColor(kRed);
        SetScale(label, kSpendScale);
    }
    return true;
}

void CurrencyCanvasController::AddCoin(int coin) {
    goldCount += coin;
    SetScale(goldText.get(), kGainScale);
    UpdateCounters();
}

void CurrencyCanvasController::AddDiamond(int diamond) {
    diamondCount += diamond;
    SetScale(diamondText.get(), kGainScale);
    UpdateCounters();
}

void CurrencyCanvasController::UpdateCounters() {
    if (Text* g = goldText.get()) g->SetText(std::to_string(goldCount));
    if (Text* d = diamondText.get()) d->SetText(std::to_string(diamondCount));
    if (levelEvents_) levelEvents_->WalletChanged.Raise(goldCount, diamondCount);
}

void CurrencyCanvasController::SaveCounters() {
    Prefs& prefs = Prefs::Of(world());
    prefs.SetInt(goldKey, goldCount);
    prefs.SetInt(diamondKey, diamondCount);
}

} // namespace br::game
