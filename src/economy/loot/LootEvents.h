#pragma once
// What loot, buyables and chests do in one world, for whoever watches the whole level (the event
// trace, tests, tools): a service of the world, found by each item, spot and chest on creation and
// kept. In a world without it nothing is announced and everything works the same.
#include "economy/CostType.h"
#include "platform/core/Event.h"
#include "platform/core/World.h"

#include <utility>

namespace br::game {

class BaseDroppable;
class BuyableController;
class ChestController;

/// What a collected item gave.
enum class LootKind : int { Coin = 0, Diamond = 1, Heal = 2, Shield = 3, Hotshot = 4, Warmonger = 5, HeroUpgrade = 6 };

class LootEvents final : public Service {
public:
    /// (the item, as its arc begins) for every item a loot controller drops.
    Event<BaseDroppable&> LootDropped;
    /// (what it was, how much: 1 for a coin, a diamond, a power-up or a hero upgrade, the health
    /// given to each hero for a healing item) as a collected item leaves play.
    Event<LootKind, float> Collected;
    /// (the spot, its currency, its price) once the price has been taken, before the spot goes.
    Event<BuyableController&, CostType, int> Bought;
    /// (the chest) right after its own ChestOpenEvent.
    Event<ChestController&> ChestOpened;
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::LootKind> {
    using K = br::game::LootKind;
    static constexpr std::pair<K, const char*> members[] = {
        {K::Coin, "Coin"},       {K::Diamond, "Diamond"},     {K::Heal, "Heal"},          {K::Shield, "Shield"},
        {K::Hotshot, "Hotshot"}, {K::Warmonger, "Warmonger"}, {K::HeroUpgrade, "HeroUpgrade"}};
};
