"""The tutorial (build index 2): one hero, two hints, one small arena."""
from levelgen import MEADOW, TROLL

LEVEL = {
    "name": "Tutorial", "look": MEADOW, "place": "Meadow",
    "road": [(0, 0, -8), (0, 0, 8), (3, 0, 26), (10, 0, 44), (13, 0, 62), (10, 0, 82), (8, 0, 100), (8, 0, 114)],
    # The one small arena, near the end: two waves of two trolls, soft enough (three blows each on
    # Easy) that a lone warrior who keeps walking into them wins his first fight.
    "arenas": [{"at": 6.0, "waves": [[TROLL] * 2, [TROLL] * 2], "hp": 8}],
    "coins": [(0.9, 1.7, 0.0), (2.6, 3.5, 1.5), (4.2, 4.8, -1.5)],
    "zones": (0.85, 2.4),      # a few units along, then further on
    "hints": [("Hint1", "hint_drag", 0.6, True), ("Hint2", "hint_fight", 1.75, False)],
    "patrols": [], "hero_spot": None,
}
