"""Level 3 (build index 5): golems throw boulders whose landing is shown on the ground first, so a
party that watches the ground steps out; a chest waits at the end of a hidden trail on the left."""
from levelgen import TROLL, GOLEM, at, heading, yaw_of

# A forest floor: darker grass and a road of packed earth.
FOREST = {"ground": "#4F7F46", "verge": "#6E6A45", "road": "#B9A47A", "clearing": "#62904F"}

ROAD = [(0, 0, -8), (0, 0, 10), (5, 0, 30), (16, 0, 48), (20, 0, 70), (14, 0, 92), (2, 0, 110),
        (-6, 0, 130), (-8, 0, 152), (-2, 0, 174), (8, 0, 192), (12, 0, 214), (10, 0, 234), (10, 0, 252)]
# The trail leaves the road's left edge between the first two arenas, on a straight stretch: the
# root stands at the walkable ground's rim, local +z (the dead end) leading away from the road.
SECRET_AT, SECRET_SIDE = 6.1, -5.6


def chest_secret(wps, level):
    yaw = yaw_of(heading(wps, SECRET_AT)) - 90.0  # local +z to the road's left
    return [{"template": "secrets/ChestSecret", "name": "HollowOak", "position": at(wps, SECRET_AT, SECRET_SIDE),
             "rotation": [0, round(yaw, 2), 0]}]


LEVEL = {
    "name": "Level3", "look": FOREST, "place": "Forest",
    "road": ROAD,
    "party": ["Warrior", "Ranger"],
    "arenas": [{"at": 4.0, "waves": [[TROLL] * 2, [GOLEM]]},
               {"at": 8.0, "waves": [[GOLEM, TROLL], [TROLL] * 2]},
               {"at": 11.6, "waves": [[TROLL] * 2, [GOLEM], [GOLEM, TROLL]]}],
    # A shield for the first arena's gold before the golems' second clearing, healing before the last.
    "spots": [("buyables/ShieldSpot", "ShieldSpot", 6.9, 3.0), ("buyables/HealSpot", "HealSpot", 10.6, 3.0)],
    # The bounding rows open where the trail goes in, and the hiders stand in the gap.
    "gaps": [(SECRET_AT, SECRET_SIDE - 4.0, 4.5)],
    "coins": [(1.2, 2.8, 0.0), (5.0, 5.8, 1.5), (9.0, 10.2, -1.2)],
    "zones": None, "hints": [],
    "patrols": [("TrollPatrol1", [(6.8, -3.5, 1.2), (7.2, 3.5, 1.2)])],
    "hero_spot": None,
    "extra": chest_secret,
}
