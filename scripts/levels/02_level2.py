"""Level 2 (build index 4): harpies shoot from afar and their feathers can be stepped out of; the
first merchant's stall stands beside the road after the first arena."""
from levelgen import MEADOW_L1, TROLL, HARPY, at, heading, yaw_of

ROAD = [(0, 0, -8), (0, 0, 10), (-4, 0, 30), (-14, 0, 50), (-18, 0, 72), (-12, 0, 94), (0, 0, 112),
        (8, 0, 132), (10, 0, 154), (4, 0, 176), (-6, 0, 196), (-10, 0, 218), (-8, 0, 238), (-8, 0, 256)]
# The stall stands just off the road on its right, its counter facing the road, so that the party
# walking past steps into the trigger in front of it and the three spots land on the road.
MERCHANT_AT, MERCHANT_SIDE = 6.3, 5.0


def merchant(wps, level):
    position = at(wps, MERCHANT_AT, MERCHANT_SIDE)
    yaw = yaw_of(heading(wps, MERCHANT_AT)) - 90.0  # local +z (the counter's front) towards the road
    return [{"template": "merchant/Merchant", "name": "Merchant", "position": position,
             "rotation": [0, round(yaw, 2), 0]}]


LEVEL = {
    "name": "Level2", "look": MEADOW_L1, "place": "Meadow",
    "road": ROAD,
    # Trolls only in the first arena: a lone warrior cannot reach a harpy that keeps its distance,
    # so the first chest pays for the Ranger waiting after it (and something from the merchant).
    # The harpies' waves stand near the middle, so that they come within the shooters' reach.
    "arenas": [{"at": 4.0, "waves": [[TROLL], [TROLL]], "chest_loot": {"minGold": 16, "maxGold": 22}},
               {"at": 8.0, "waves": [[HARPY] * 2, [TROLL] * 2], "spread": 3.0},
               {"at": 11.6, "waves": [[TROLL, HARPY], [TROLL, HARPY], [HARPY] * 2], "spread": 3.0}],
    # Healing for the gold the first two arenas leave, before the last one.
    "spots": [("buyables/HealSpot", "HealSpot", 10.7, 3.0)],
    "pockets": [(MERCHANT_AT, MERCHANT_SIDE + 1.5, 5.0)],
    "coins": [(1.2, 2.8, 0.0), (4.9, 6.0, -1.5), (9.2, 10.6, 1.2)],
    "zones": None, "hints": [],
    "patrols": [("TrollPatrol1", [(9.4, -3.5, 1.2), (9.9, 3.5, 1.2)])],
    "hero_spot": (5.3, -7.5),
    "hero_spot_type": "Ranger",
    "extra": merchant,
}
