"""Level 5 (build index 7, Forest): the centaur; a special secret (a loop with a merchant on it)."""
from levelgen import CENTAUR, TROLL, chord

FOREST = {"ground": "#3F6B35", "verge": "#7C7447", "road": "#A88E62", "clearing": "#4E7A3F"}

# The centaurs met in pairs are a little softer than the authored one (20 health), so a party of
# three that keeps its healing wins them on Easy with a hero or two lost at worst.
PAIRED_CENTAUR = (CENTAUR[0], CENTAUR[1], 14)

ROAD = [(0, 0, -8), (0, 0, 10), (0, 0, 30), (-8, 0, 50), (-14, 0, 72), (-10, 0, 94), (-2, 0, 112), (2, 0, 130),
        (2, 0, 150), (-4, 0, 170), (-12, 0, 190), (-14, 0, 212), (-8, 0, 232), (-6, 0, 250)]
SECRET_AT = 6.9      # where the loop leaves the road (its right side), a straight stretch


def extra(wps, level):
    # The loop's root at the walkable strip's right edge, local +z along the road (its far end 24
    # units on, at the edge again), +x away from it.
    position, rotation = chord(wps, SECRET_AT, 5.2, 24.0)
    return [{"template": "secrets/SpecialSecret", "name": "Hollow", "position": position, "rotation": rotation}]


LEVEL = {
    "name": "Level5", "look": FOREST, "place": "Forest", "party": ["Warrior", "Ranger"],
    "road": ROAD,
    # The first arena shows one centaur behind two trolls; the second pairs them; the last brings
    # two centaurs together after a troll wave.
    "arenas": [{"at": 3.6, "waves": [[TROLL] * 2, [CENTAUR]]},
               {"at": 9.4, "waves": [[TROLL, PAIRED_CENTAUR, TROLL], [PAIRED_CENTAUR, TROLL]]},
               {"at": 12.2, "waves": [[TROLL] * 2, [PAIRED_CENTAUR, PAIRED_CENTAUR]]}],
    "spots": [("buyables/HealSpot", "HealSpot", 5.6, -3.0), ("buyables/HealSpot", "HealSpot2", 11.0, 3.0)],
    "coins": [(1.2, 2.6, 0.0), (4.4, 5.3, -1.5), (6.2, 6.8, 1.5), (8.2, 8.8, -1.2), (10.3, 10.8, 1.0)],
    "zones": None, "hints": [],
    "patrols": [("TrollPatrol1", [(5.0, -4.0, 1.5), (5.4, 4.0, 1.5)])],
    # The first chest and the road's coins pay for a Lancer before the centaurs come in pairs.
    "hero_spot": (6.0, -8.0), "hero_spot_type": "Lancer",
    # The loop runs about 24 units along and 12 out: no props on it.
    "gaps": [(SECRET_AT + 0.6, 11.0, 11.0)],
    "extra": extra,
}
