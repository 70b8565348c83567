"""Level 1 (build index 3): fighting in arenas; a hero spot (Ranger) before the first."""
from levelgen import MEADOW_L1, TROLL

LEVEL = {
    "name": "Level1", "look": MEADOW_L1, "place": "Meadow",
    "road": [(0, 0, -8), (0, 0, 10), (0, 0, 28), (6, 0, 46), (18, 0, 64), (24, 0, 86), (21, 0, 108),
             (10, 0, 128), (1, 0, 148), (0, 0, 168), (6, 0, 190), (17, 0, 210), (22, 0, 232), (22, 0, 250)],
    # A lone warrior cannot hold four trolls: the hero spot before the first arena is the lesson.
    # Warrior and Ranger together hold 32 health against seventeen trolls (the patrols included):
    # on Easy a party that stops in each clearing and lets the trolls come reaches the last chest
    # whatever the loot's luck, mostly with a quarter to a half of it left. Five trolls in the
    # second arena and three waves of three in the last wore it out on most seeds.
    "arenas": [{"at": 5.0, "waves": [[TROLL] * 2, [TROLL] * 2]},
               {"at": 9.0, "waves": [[TROLL] * 2, [TROLL] * 2]},
               {"at": 12.4, "waves": [[TROLL] * 2, [TROLL] * 2, [TROLL] * 2]}],
    # Healing for the party's gold before the last fight, on the road's left.
    "spots": [("buyables/HealSpot", "HealSpot", 11.3, -3.0)],
    "coins": [(1.4, 2.4, 0.0), (3.2, 4.0, 1.8), (6.2, 7.3, -1.5), (10.1, 11.2, 1.2)],
    "zones": None, "hints": [],
    "patrols": [("TrollPatrol1", [(6.9, -4.0, 1.5), (7.4, 4.0, 1.5)]),
                ("TrollPatrol2", [(10.4, 4.0, 1.0), (10.9, -4.0, 1.0)])],
    "hero_spot": (3.4, 8.0),   # path position, lateral: a pocket beside the road
    "hero_spot_type": "Ranger",
    "keep": ["Watchtower West", "Watchtower East"],
}
