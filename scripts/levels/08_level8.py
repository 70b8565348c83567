"""Level 8 (build index 10, Snow): mixed crowds, all five kinds together; two merchants beside the
road, a chest secret and a shortcut."""
from levelgen import CENTAUR, GOLEM, HARPY, SCORPION, TROLL, chord, dead_end, stall

SNOW = {"ground": "#DCE5EF", "verge": "#B9C3CF", "road": "#F3F6FA", "clearing": "#E7EDF4"}

# A scorpion that breaks off after each sting runs some seven units from the party, past the reach
# of its authored sensing (8): in a clearing it would stand there for good while the heroes wait
# for it. These ones sense across the clearing, so each comes back for its next sting.
ARENA_SCORPION = (SCORPION[0], SCORPION[1], [
    {"path": "TargetSensor", "components": [{"type": "SphereSensorPrimitive", "fields": {"size": 14}}]}])
# The centaur among mixed kinds is softer than the one met alone (20 health).
SNOW_CENTAUR = (CENTAUR[0], CENTAUR[1], 14)
# A harpy keeps six units off (its own reach) and throws from there, out of a warrior's sight:
# one left with a lone warrior wears him down from where he never sees it. In these crowds the
# harpies come in to four, where the party answers.
CROWD_HARPY = (HARPY[0], HARPY[1], [
    {"path": "", "components": [{"type": "EnemyBrain", "fields": {"approachDistance": 4}}]}])
# A golem left last in a clearing stands off and throws while the leader steps out of each throw;
# in these crowds it is softer (14 health, the authored one 20), so the party's spears finish it.
CROWD_GOLEM = (GOLEM[0], GOLEM[1], 14)

ROAD = [(0, 0, -8), (0, 0, 10), (-4, 0, 30), (-14, 0, 48), (-18, 0, 70), (-12, 0, 92), (-2, 0, 110),
        (4, 0, 130), (4, 0, 150), (-2, 0, 170), (-10, 0, 188), (-12, 0, 208), (-6, 0, 228), (4, 0, 246),
        (10, 0, 266), (10, 0, 284)]
MERCHANTS = [("Merchant", 5.4, 1), ("Merchant2", 10.3, -1)]
CHEST_AT = 2.0        # the dead end off the road's right
SHORTCUT_AT = 7.5     # the loop off the road's right, a straight stretch


def extra(wps, level):
    out = [stall(wps, name, pos, side) for name, pos, side in MERCHANTS]
    out.append(dead_end(wps, "secrets/ChestSecret", "Snowdrift", CHEST_AT, 1))
    position, rotation = chord(wps, SHORTCUT_AT, 5.2, 24.0)
    out.append({"template": "secrets/ShortcutSecret", "name": "Ridge", "position": position, "rotation": rotation})
    return out


LEVEL = {
    "name": "Level8", "look": SNOW, "place": "Snow", "party": ["Warrior", "Wizard"],
    "road": ROAD,
    # Every arena mixes kinds: the ones that close in (trolls, scorpions, centaurs) with the ones
    # that hit from afar (harpies, golems); the kinds come two or three at a time, never all five.
    "arenas": [{"at": 3.8, "waves": [[TROLL, CROWD_HARPY], [ARENA_SCORPION]]},
               {"at": 6.4, "waves": [[CROWD_HARPY, TROLL], [SNOW_CENTAUR]]},
               {"at": 9.3, "waves": [[ARENA_SCORPION, TROLL], [CROWD_HARPY, TROLL, CROWD_HARPY]]},
               {"at": 13.6, "waves": [[TROLL, CROWD_HARPY], [ARENA_SCORPION, CROWD_GOLEM], [SNOW_CENTAUR]]}],
    "spots": [("buyables/HealSpot", "HealSpot", 8.3, -3.0), ("buyables/HealSpot", "HealSpot2", 12.0, -3.0)],
    "coins": [(1.0, 1.8, 0.0), (2.5, 3.2, -1.5), (4.6, 5.0, 1.5), (7.6, 8.5, -1.2), (10.6, 11.5, 1.0),
              (12.3, 12.9, 0.0)],
    "zones": None, "hints": [],
    "patrols": [],
    # A Lancer for the first chest's gold, before the first stall.
    "hero_spot": (4.8, -8.0), "hero_spot_type": "Lancer",
    "pockets": [(pos, side * 6.8, 4.0) for _, pos, side in MERCHANTS],
    "gaps": [(CHEST_AT, 12.6, 9.5), (SHORTCUT_AT + 0.6, 11.0, 11.0)],
    "extra": extra,
}
