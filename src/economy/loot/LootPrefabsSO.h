#pragma once
// The pool recipes of everything a loot controller can drop: one asset shared by every enemy and
// chest template (content/loot/<name>.json), so that all drops of a kind come from one pool.
#include "platform/content/Asset.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Reflection.h"

namespace br::game {

class LootPrefabsSO final : public Asset {
public:
    static void Describe(TypeBuilder<LootPrefabsSO>& t) {
        t.Field("coinRecipe", &LootPrefabsSO::coinRecipe);
        t.Field("diamondRecipe", &LootPrefabsSO::diamondRecipe);
        t.Field("healRecipe", &LootPrefabsSO::healRecipe);
        t.Field("warmongerRecipe", &LootPrefabsSO::warmongerRecipe);
        t.Field("hotshotRecipe", &LootPrefabsSO::hotshotRecipe);
        t.Field("shieldRecipe", &LootPrefabsSO::shieldRecipe);
        t.Field("warrior", &LootPrefabsSO::warrior);
        t.Field("lancer", &LootPrefabsSO::lancer);
        t.Field("ranger", &LootPrefabsSO::ranger);
        t.Field("wizard", &LootPrefabsSO::wizard);
    }

    Ref<PoolRecipe> coinRecipe;
    Ref<PoolRecipe> diamondRecipe;
    Ref<PoolRecipe> healRecipe;
    Ref<PoolRecipe> warmongerRecipe;
    Ref<PoolRecipe> hotshotRecipe;
    Ref<PoolRecipe> shieldRecipe;
    // The hero upgrades, one per type.
    Ref<PoolRecipe> warrior;
    Ref<PoolRecipe> lancer;
    Ref<PoolRecipe> ranger;
    Ref<PoolRecipe> wizard;
};

} // namespace br::game
