"""Level 9 (build index 11, Snow): endurance. Four arenas of elite mixed waves (trolls, harpies,
golems and centaurs, each a quarter above its authored health) and a second river crossing
fought on the raft of arenas/BoatArena between the second and the third. No scorpions: one
left last in a clearing keeps creeping at the edge, out of the heroes' reach, after each sting."""
from levelgen import CENTAUR, GOLEM, HARPY, TROLL, boat_arena, curve_point

# The raft's mooring, world z on the road's straight line x = 0 (arenas/README.md).
RAFT_Z = 150
# Where the template's shores end (its departure shore reaches 87 behind the raft; its landing
# shore, once landed, 138.7 ahead): the level's own land goes on from there, a plate just under
# the shores' surface so that they show where both lie; shores and plates in the snow's colour.
BEFORE_END = RAFT_Z - 50      # behind the ride's camera once the raft has left
AFTER_START = RAFT_Z + 136    # under the landing shore's beach
LAND_COLOR = "#DDE4EA"


def elite(kind, authored):
    """An enemy a quarter above its authored health."""
    return (kind[0], "Elite" + kind[1], round(authored * 1.25))


E_TROLL, E_HARPY, E_GOLEM = elite(TROLL, 12), elite(HARPY, 8), elite(GOLEM, 20)
E_CENTAUR = elite(CENTAUR, 20)


def land(name, z0, z1):
    return {"name": name, "position": [0, -0.31, (z0 + z1) / 2], "scale": [160, 0.6, z1 - z0],
            "components": [{"type": "Renderer", "fields": {"kind": "Mesh", "mesh": "Cube", "color": LAND_COLOR}},
                           {"type": "MaterialOverrider"}]}


def extra(wps, level):
    def hp(path, value):
        return {"path": path, "components": [{"type": "UnitCore", "fields": {"maxHP": value}}]}
    # The raft's own two waves (two trolls, then a troll and a harpy), elite like the rest.
    boat = boat_arena("Boat", RAFT_Z, LAND_COLOR,
                      [hp("Waves/Wave1/Troll A", E_TROLL[2]), hp("Waves/Wave1/Troll B", E_TROLL[2]),
                       hp("Waves/Wave2/Troll C", E_TROLL[2]), hp("Waves/Wave2/Harpy A", E_HARPY[2])])
    return [boat, land("LandBefore", -90, BEFORE_END), land("LandAfter", AFTER_START, 460)]


ROAD = [(0, 0, -6), (0, 0, 10), (6, 0, 28), (10, 0, 48), (6, 0, 68), (0, 0, 86), (-6, 0, 104), (0, 0, 120),
        (0, 0, 132), (0, 0, 144), (0, 0, 156), (0, 0, 170), (0, 0, 200), (0, 0, 230), (0, 0, 250), (0, 0, 270),
        (0, 0, 290), (0, 0, 310), (4, 0, 330), (8, 0, 350), (8, 0, 368), (8, 0, 380)]


def pos_at_z(z):
    """The first path position whose point lies at or past world z."""
    k = 0
    while curve_point(ROAD, k / 200.0)[2] < z:
        k += 1
    return k / 200.0


LEVEL = {
    "name": "Level9", "look": {"ground": LAND_COLOR, "verge": "#B8C0C6", "road": "#CFC6B4", "clearing": "#E8EDF1"},
    "place": "Snow",
    # Straight along +z from z 132 to 310: onto the jetty, over the raft and up the landing shore.
    "road": ROAD,
    # A Warrior and a Wizard hold about three elite enemies an arena: a lone one, then a pair, in
    # each (a centaur beside anything else wore them out); healing for sale before every arena
    # but the first.
    "arenas": [{"at": pos_at_z(30), "waves": [[E_TROLL], [E_HARPY, E_TROLL]]},
               {"at": pos_at_z(84), "waves": [[E_GOLEM], [E_HARPY, E_TROLL]]},
               {"at": pos_at_z(RAFT_Z + 100), "waves": [[E_CENTAUR], [E_HARPY, E_TROLL]]},
               {"at": pos_at_z(350), "waves": [[E_TROLL, E_HARPY], [E_GOLEM]]}],
    # Nothing of the level's own where the ride's camera looks (see level 6), the road drawn only
    # where it stays on land.
    "gaps": [((0, RAFT_Z + 16), 58)],
    "road_spans": [(0.0, pos_at_z(RAFT_Z - 40)), (pos_at_z(RAFT_Z + 78), len(ROAD) - 1.0)],
    "horizon_y": -0.6,
    "spots": [("buyables/HealSpot", "HealSpot", pos_at_z(62), -3.0),
              ("buyables/HealSpot", "HealSpotRaft", pos_at_z(102), 3.0),
              ("buyables/HealSpot", "HealSpot2", pos_at_z(RAFT_Z + 82), -3.0),
              ("buyables/HealSpot", "HealSpot3", pos_at_z(310), 3.0)],
    "coins": [(0.6, 1.6, 0.0), (3.2, 4.2, -1.2), (pos_at_z(RAFT_Z + 80), pos_at_z(RAFT_Z + 86), 1.5),
              (pos_at_z(300), pos_at_z(320), -1.2)],
    "zones": None, "hints": [], "patrols": [],
    "hero_spot": None,
    "party": ["Warrior", "Wizard"],
    "extra": extra,
}
