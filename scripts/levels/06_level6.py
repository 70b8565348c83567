"""Level 6 (build index 8, Desert): the boat ride. An arena on the departure shore, the river
crossed on the raft of arenas/BoatArena fighting on its deck, and the last arena on the landing
shore."""
from levelgen import GOLEM, HARPY, TROLL, boat_arena

# The raft's mooring, world z on the road's straight line x = 0 (arenas/README.md: the boat arena
# stands unrotated, the road along its local x = 0). The level lies on the template's own two
# shores: the departure (local z -87 to -9) and the landing (local z 8.7 to 138.7 once landed).
RAFT_Z = 80


def extra(wps, level):
    return [boat_arena("Boat", RAFT_Z, level["look"]["ground"])]


LEVEL = {
    "name": "Level6", "look": {"ground": "#D9C48E", "verge": "#B89E6A", "road": "#E6D6AA", "clearing": "#E2CF9C"},
    "place": "Desert",
    # Straight along +z from z 62 on: onto the jetty, over the raft and up the landing shore.
    "road": [(0, 0, -6), (0, 0, 8), (4, 0, 22), (4, 0, 36), (0, 0, 50), (0, 0, 62), (0, 0, 74), (0, 0, 86),
             (0, 0, 100), (0, 0, 130), (0, 0, 160), (0, 0, 180), (0, 0, 200), (0, 0, 212)],
    # Two heroes against the river's three fights: a troll and a harpy, then a troll, on the shore;
    # the raft's own two waves; a golem, then a troll and a harpy, on the landing (a second golem
    # there kept a lone warrior dodging for ever). Healing before each crossing's fight.
    "arenas": [{"at": 2.2, "waves": [[TROLL, HARPY], [TROLL]]},
               {"at": 11.0, "waves": [[GOLEM], [TROLL, HARPY]]}],
    # The world slides past the raft while its waves are fought: nothing of the level's own may
    # stand where the ride's camera looks (from about 45 behind the raft to 75 ahead of it), and
    # the road is drawn only where it stays on land: up to the departure's last 40 units (the
    # jetty's sand takes the party on board) and from past the landing shore's verges.
    "gaps": [((0, RAFT_Z + 16), 58)],
    "road_spans": [(0.0, 3.3), (9.95, 13.0)],
    "horizon_y": -0.6,  # under the river (arenas/BoatArena's water), which shows beyond the shores
    "spots": [("buyables/HealSpot", "HealSpot", 3.1, -3.0), ("buyables/HealSpot", "HealSpot2", 10.3, -3.0)],
    "coins": [(0.6, 1.8, 0.0), (3.0, 4.6, 1.2), (9.9, 10.6, 1.5)],
    "zones": None, "hints": [], "patrols": [],
    "hero_spot": None,
    "party": ["Warrior", "Lancer"],
    "extra": extra,
}
