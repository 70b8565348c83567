/*
 * Makes the loot types known to three registries: the shared recipe set as the asset kind "loot",
 * the components in TypeRegistry, and the chest's animation events in AnimationEventRegistry.
 */
#include "economy/loot/LootTypes.h"

#include "economy/loot/ChestAnimationEvents.h"
#include "economy/loot/ChestBuyable.h"
#include "economy/loot/ChestController.h"
#include "economy/loot/DiamondPoolable.h"
#include "economy/loot/GoldCoinPoolable.h"
#include "economy/loot/HealBuyable.h"
#include "economy/loot/HealVacuumController.h"
#include "economy/loot/HealingPoolable.h"
#include "economy/loot/HeroBuyable.h"
#include "economy/loot/HeroUpgradeCollectible.h"
#include "economy/loot/HotshotBuyable.h"
#include "economy/loot/LootController.h"
#include "economy/loot/LootPrefabsSO.h"
#include "economy/loot/MerchantController.h"
#include "economy/loot/PowerUpCollectible.h"
#include "economy/loot/ShieldBuyable.h"
#include "economy/loot/VacuumController.h"
#include "economy/loot/WarmongerBuyable.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/content/AssetKinds.h"
#include "platform/core/Reflection.h"

namespace br::game {

// The list is written by hand, so a new component needs its own line here. PowerUpCollectible,
// HotshotBuyable and ShieldBuyable bring in their base's fields through their own Describe, which
// is why those bases are not listed.
void RegisterLootTypes() {
    AssetKinds::RegisterDescribed<LootPrefabsSO>("loot");
    auto& r = TypeRegistry::Get();
    r.Register<GoldCoinPoolable>();
    r.Register<DiamondPoolable>();
    r.Register<HealingPoolable>();
    r.Register<PowerUpCollectible>();
    r.Register<HeroUpgradeCollectible>();
    r.Register<VacuumController>();
    r.Register<HealVacuumController>();
    r.Register<LootController>();
    r.Register<ChestController>();
    r.Register<ChestAnimationEvents>();
    // ChestAnimationEvents goes into both registries; the line above covers it only as a
    // component.
    AnimationEventRegistry::Get().Register<ChestAnimationEvents>();
    r.Register<ChestBuyable>();
    r.Register<HealBuyable>();
    r.Register<HeroBuyable>();
    r.Register<HotshotBuyable>();
    r.Register<ShieldBuyable>();
    r.Register<WarmongerBuyable>();
    r.Register<MerchantController>();
}

} // namespace br::game
