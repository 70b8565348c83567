"""Level 4 (build index 6): scorpions poison whom they sting and harpies keep their distance; the
arenas' chests, and now and then a fallen enemy, drop hero upgrades, which the party needs to last."""
from levelgen import HARPY, SCORPION

# The same forest as level 3, a little later in the day's green.
FOREST = {"ground": "#4A7A44", "verge": "#6A6644", "road": "#B39E76", "clearing": "#5D8A4C"}
ROAD = [(0, 0, -8), (0, 0, 10), (-6, 0, 30), (-16, 0, 48), (-18, 0, 70), (-10, 0, 90), (2, 0, 106),
        (12, 0, 124), (14, 0, 146), (6, 0, 166), (-4, 0, 184), (-8, 0, 206), (-6, 0, 228), (-6, 0, 246)]
UPGRADES = ["loot/WarriorUpgrade", "loot/RangerUpgrade", "loot/LancerUpgrade", "loot/WizardUpgrade"]
# Every hero type may come: a missing type recruits that hero, a present one rises a tier.
HERO_DROPS = [{"heroType": t, "weight": 1} for t in ("Warrior", "Ranger", "Lancer", "Wizard")]
CHEST_LOOT = {"heroDropChance": 100, "heroDropConfigs": HERO_DROPS}
ENEMY_LOOT = {"heroDropChance": 8, "heroDropConfigs": HERO_DROPS}
# A scorpion that has stung runs off and then heads home to where its wave stood: near the middle,
# so that it walks back into the party's sight instead of waiting beyond it.
SPREAD = 1.5

LEVEL = {
    "name": "Level4", "look": FOREST, "place": "Forest",
    "road": ROAD,
    "party": ["Warrior", "Ranger"],
    "pools": UPGRADES,
    "arenas": [{"at": 3.8, "waves": [[SCORPION] * 2, [HARPY]],
                "chest_loot": CHEST_LOOT, "enemy_loot": ENEMY_LOOT, "spread": SPREAD},
               {"at": 7.8, "waves": [[HARPY, SCORPION], [SCORPION, SCORPION, HARPY]],
                "chest_loot": CHEST_LOOT, "enemy_loot": ENEMY_LOOT, "spread": SPREAD},
               {"at": 11.6, "waves": [[SCORPION] * 2, [HARPY] * 2, [SCORPION, HARPY, SCORPION]],
                "enemy_loot": ENEMY_LOOT, "spread": SPREAD}],
    # Quicker shots for the harpies before the second arena, healing before the last.
    "spots": [("buyables/HotshotSpot", "HotshotSpot", 6.7, 3.0), ("buyables/HealSpot", "HealSpot", 10.5, -3.0)],
    "coins": [(1.2, 2.6, 0.0), (5.0, 6.4, 1.4), (9.0, 10.2, -1.2)],
    "zones": None, "hints": [],
    "patrols": [],
    "hero_spot": None,
}
