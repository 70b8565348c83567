"""Level 7 (build index 9, Desert): being slowed; golems hurl ice that slows whoever it strikes,
scorpions poison; a merchant beside the road and a chest secret."""
from levelgen import GOLEM, SCORPION, dead_end, stall

DESERT = {"ground": "#D2B27A", "verge": "#C29A62", "road": "#EBDDB6", "clearing": "#DEC48E"}

# A golem whose throw is the ice quake (projectiles/IceQuake): the same telegraphed blast, and the
# heroes it strikes are slowed. Its core and eyes glow ice-blue so the player tells it apart; a
# slowed party stands in more of the next throws, so it is softer than the rock golem (20 health).
ICE = "#8FDCFF"
ICE_GOLEM = (GOLEM[0], "IceGolem", [
    {"path": "", "components": [{"type": "GolemSkillshot", "fields": {"projectile": "IceQuake"}},
                                {"type": "UnitCore", "fields": {"maxHP": 15}}]},
    {"path": "Model/Rig/Torso/Core", "components": [{"type": "Renderer", "fields": {"color": ICE}}]},
    {"path": "Model/Rig/Torso/Head/EyeL", "components": [{"type": "Renderer", "fields": {"color": ICE}}]},
    {"path": "Model/Rig/Torso/Head/EyeR", "components": [{"type": "Renderer", "fields": {"color": ICE}}]},
    {"path": "Model/Rig/Torso/Held/Rock", "components": [{"type": "Renderer", "fields": {"color": "#A9D8F0"}}]},
])

# A scorpion that breaks off after each sting runs some seven units from the party, past the reach
# of its authored sensing (8): in a clearing it would stand there for good while the heroes wait
# for it. These ones sense across the clearing, so each comes back for its next sting.
ARENA_SCORPION = (SCORPION[0], SCORPION[1], [
    {"path": "TargetSensor", "components": [{"type": "SphereSensorPrimitive", "fields": {"size": 14}}]}])

ROAD = [(0, 0, -8), (0, 0, 10), (4, 0, 30), (14, 0, 48), (20, 0, 70), (16, 0, 92), (6, 0, 110), (2, 0, 130),
        (6, 0, 150), (16, 0, 170), (20, 0, 192), (16, 0, 214), (10, 0, 234), (8, 0, 252)]
MERCHANT_AT, MERCHANT_SIDE = 5.5, -1    # between the first two arenas, past the hero spot on the same side
SECRET_AT = 2.2                         # the chest's dead end, off the road's left


def extra(wps, level):
    return [stall(wps, "Merchant", MERCHANT_AT, MERCHANT_SIDE),
            dead_end(wps, "secrets/ChestSecret", "Dune", SECRET_AT, -1)]


LEVEL = {
    "name": "Level7", "look": DESERT, "place": "Desert", "party": ["Warrior", "Lancer"],
    "road": ROAD,
    # Scorpions come at the party while the ice golems slow it from behind them.
    "arenas": [{"at": 3.8, "waves": [[ARENA_SCORPION] * 2, [ICE_GOLEM]]},
               {"at": 6.3, "waves": [[ARENA_SCORPION] * 2, [ICE_GOLEM, ARENA_SCORPION]]},
               {"at": 11.6, "waves": [[ARENA_SCORPION] * 2, [ICE_GOLEM], [ICE_GOLEM, ARENA_SCORPION]]}],
    "spots": [("buyables/HealSpot", "HealSpot", 7.6, -3.0), ("buyables/HealSpot", "HealSpot2", 10.4, 3.0)],
    "coins": [(1.0, 1.9, 0.0), (2.6, 3.1, 1.5), (4.9, 5.3, 1.5), (8.2, 9.3, 1.2), (9.8, 10.2, 0.0)],
    "zones": None, "hints": [],
    "patrols": [],
    # A Ranger for the first chest's gold: a party of two is worn down by the slow and the poison.
    "hero_spot": (4.95, -8.0), "hero_spot_type": "Ranger",
    "pockets": [(MERCHANT_AT, MERCHANT_SIDE * 6.8, 4.0)],
    "gaps": [(SECRET_AT, -12.0, 9.5)],
    "extra": extra,
}
