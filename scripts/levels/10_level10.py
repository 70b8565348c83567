"""Level 10 (build index 12): the boss. Harpies and golems hold the road to the gate; the boss's
clearing ends the level."""
from levelgen import GOLEM, HARPY

LEVEL = {
    "name": "Level10", "look": {"ground": "#DDE4EA", "verge": "#B8C0C6", "road": "#CFC6B4", "clearing": "#E8EDF1"},
    "place": "Snow",
    # The last five waypoints lie on one line along +z: the boss's clearing sits on a straight
    # stretch, unturned, so the rectangle its barrage falls in (an offset from the boss) is the
    # clearing itself.
    "road": [(0, 0, -8), (0, 0, 10), (0, 0, 28), (-6, 0, 48), (-16, 0, 68), (-20, 0, 90), (-14, 0, 112),
             (-4, 0, 132), (0, 0, 152), (0, 0, 172), (0, 0, 192), (0, 0, 212), (0, 0, 230)],
    "arenas": [{"at": 4.0, "waves": [[HARPY] * 2, [GOLEM, HARPY]]},
               {"at": 7.0, "waves": [[GOLEM, HARPY], [HARPY, GOLEM, HARPY]]},
               {"at": 10.0, "boss": True}],
    # Healing for the party's gold before the gate, on the road's left.
    "spots": [("buyables/HealSpot", "HealSpot", 8.6, -3.0)],
    "coins": [(1.2, 2.6, 0.0), (4.9, 6.0, 1.5), (7.8, 8.4, -1.2), (8.9, 9.3, 1.2)],
    "zones": None, "hints": [], "patrols": [],
    "hero_spot": None,
    "party": ["Warrior", "Ranger", "Lancer"],
}
