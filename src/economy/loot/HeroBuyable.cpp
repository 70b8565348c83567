#include "economy/loot/HeroBuyable.h"

#include "heroes/PlayerManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"

#include <array>

namespace br::game {

void HeroBuyable::OnStart() {
    BuyableController::OnStart();
    PlayerManager* players = PlayerManager::instance(world());
    if (players && players->activeHero) {
        glm::vec3 away = transform().position() - players->activeHero->transform().position();
        away.y = 0.0f;
        if (glm::dot(away, away) > 0.0f) transform().SetRotation(math::LookRotation(away));
    }
    // A spot laid on the course is never weighed; it shows the type it was authored with.
    ShowModel();
}

float HeroBuyable::CalculateWeight(float baseWeight) {
    PlayerManager* players = PlayerManager::instance(world());
    if (!players) return 0.0f;
    const std::array<HeroType, 4> order{HeroType::Warrior, HeroType::Lancer, HeroType::Wizard, HeroType::Ranger};
    std::array<HeroType, 4> candidates{};
    int count = 0;
    for (HeroType type : order) {
        bool atTop = false;
        for (const Ref<HeroUnitCore>& hero : players->party)
            if (hero && hero->heroType == type && hero->heroTier == HeroUnitCore::HeroTier::T3) atTop = true;
        if (!atTop) candidates[static_cast<std::size_t>(count++)] = type;
    }
    if (count == 0) {
        ShowModel();
        return 0.0f;
    }
    heroType = candidates[static_cast<std::size_t>(world().random().Range(0, count))];
    ShowModel();
    float factor = 0.0f;
    for (const Ref<HeroUnitCore>& hero : players->party) {
        if (!hero) continue;
        if (hero->heroTier == HeroUnitCore::HeroTier::T1) factor = 1.0f;
        else if (hero->heroTier == HeroUnitCore::HeroTier::T2) factor = 0.25f;
    }
    return factor * baseWeight;
}

void HeroBuyable::ShowModel() {
    GameObject* shown = nullptr;
    switch (heroType) {
    case HeroType::Warrior: shown = warrior.get(); break;
    case HeroType::Lancer: shown = lancer.get(); break;
    case HeroType::Wizard: shown = wizard.get(); break;
    case HeroType::Ranger: shown = ranger.get(); break;
    }
    for (GameObject* model : {warrior.get(), lancer.get(), wizard.get(), ranger.get()})
        if (model) model->SetActive(false);
    if (shown) shown->SetActive(true);
}

bool HeroBuyable::OnBuy() {
    // The purchase stands even when the party can do nothing with it (full, no hero of the type
    // to raise): the spot promised a hero of that type, not that it would fit.
    if (PlayerManager* players = PlayerManager::instance(world())) players->TryUpgrade(heroType);
    return true;
}

} // namespace br::game
