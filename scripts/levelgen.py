#!/usr/bin/env python3
"""Lays out the road levels from a compact description, one file each in scripts/levels/.

    scripts/levelgen.py            rewrites content/scenes/<name>.json for every level described,
                                   the tutorial's hint pictures in content/sprites/ and the
                                   scenery kit's showcase in showcases/kit/
    scripts/levelgen.py --check    exits 1 when a written file differs from what it would write

Each level (a LEVEL dict in scripts/levels/NN_name.py) is a list of road waypoints and the places
along the road (path positions: n is waypoint n, n + 0.5 halfway to the next) where arenas, the
hero spot, spots, coins, patrols and hints go; its "place" (Meadow, Forest, Desert, Snow) picks
its look, its music and what its scenery is made of; an "extra(wps, level)" function adds what
only that level has. Optional keys: "party" (the Easy round's starting heroes), "pools" (recipes
beyond the level base's), "pockets" (walkable discs beside the road, (pos, lateral, radius)),
"gaps" (room in the bounding rows for a side path); an arena may set "hp", "enemy_loot" and
"chest_loot" (LootController fields) and "spread" (how far from its middle the waves stand).
From that it builds, with the same uniform Catmull-Rom curve the camera's track uses:

- the track's waypoints (the LevelBase's Track), so the camera follows this very road;
- the road: one RoadMesh that builds its surface and verge from the track's own path at load, so
  the road always lies where the camera goes;
- one walkable nav mesh: a strip a few units either side of the road, a disc for each clearing;
- the ground: a collider plate under everything, and a GroundDisc that fades into the horizon
  (no camera of the game sees where the ground ends);
- props that bound the walkable ground (three kinds of tree, bushes, rocks, fences) on both sides
  and around the clearings, with a gap where the road runs through, a looser outer row for depth,
  a far row of pines and cliffs, and a pair of torches at each arena's entrance;
- the arenas (arenas/Arena, local +z along the road) with their waves, the last one ending the
  level, and the hero spot (buyables/HeroSpot) in its pocket beside the road.

The scene files are the content; this script only keeps them consistent. Props are placed with a
seeded random source, so a rerun writes the same files.
"""
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

ROAD_WIDTH = 5.0      # the pale surface
VERGE_WIDTH = 7.0     # the darker edge under it
WALK_HALF = 5.0       # walkable ground either side of the road's centre line
CLEARING_RADIUS = 12.5
HORIZON_RADIUS = 700.0  # the ground disc's rim: inside every camera's far plane (1000)
SOLID_MARGIN = 60.0     # plain ground this far past the level's extent before the fade starts
TREES = ["Tree", "PineTree", "BirchTree"]
# What each place's scenery is made of: the bounding rows' trees, rock, bush and fence, and the far
# row's tree and cliff (props/<name>). The meadow's is what the first levels were laid out with.
PALETTES = {
    "Meadow": {"trees": TREES, "rock": "Rock", "bush": "Bush", "fence": "Fence", "far": "PineTree", "cliff": "Cliff"},
    "Forest": {"trees": ["PineTree", "Tree", "PineTree"], "rock": "Rock", "bush": "Bush", "fence": "Fence",
               "far": "PineTree", "cliff": "Cliff"},
    "Desert": {"trees": ["DeadTree", "Pillar", "BrokenPillar"], "rock": "Sandstone", "bush": "Sandstone",
               "fence": "Ruin", "far": "Sandstone", "cliff": "Cliff"},
    "Snow": {"trees": ["SnowyPine", "SnowyPine", "DeadTree"], "rock": "Rock", "bush": "Rock", "fence": "Fence",
             "far": "SnowyPine", "cliff": "Cliff"},
}
PROP_STEP = 4.2       # spacing of the inner prop row
OUTER_STEP = 6.5      # spacing of the outer row

# ---------------------------------------------------------------------------------------------
# The curve (uniform Catmull-Rom, ends mirrored), as the track evaluates it.

def curve_point(wps, pos):
    n = len(wps)
    pos = max(0.0, min(pos, n - 1.0))
    i = min(int(pos), n - 2)
    t = pos - i

    def p(k):
        if k < 0:
            return tuple(2 * a - b for a, b in zip(wps[0], wps[1]))
        if k >= n:
            return tuple(2 * a - b for a, b in zip(wps[-1], wps[-2]))
        return wps[k]

    p0, p1, p2, p3 = p(i - 1), p(i), p(i + 1), p(i + 2)
    out = []
    for a0, a1, a2, a3 in zip(p0, p1, p2, p3):
        a = 2 * a1
        b = a2 - a0
        c = 2 * a0 - 5 * a1 + 4 * a2 - a3
        d = -a0 + 3 * a1 - 3 * a2 + a3
        out.append(0.5 * (a + b * t + c * t * t + d * t * t * t))
    return tuple(out)


def heading(wps, pos):
    a = curve_point(wps, max(0.0, pos - 0.01))
    b = curve_point(wps, min(len(wps) - 1.0, pos + 0.01))
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz) or 1.0
    return dx / length, dz / length


def yaw_of(h):
    """Degrees about +y that turn local +z onto heading h = (x, z)."""
    return math.degrees(math.atan2(h[0], h[1]))


def side_of(h):
    """The horizontal unit vector to the right of heading h (x, z), looking along it."""
    return (h[1], -h[0])


def samples(wps, step):
    """(path position, point) pairs about `step` apart in arc length, ends included."""
    fine = [i / 200.0 for i in range(int((len(wps) - 1) * 200) + 1)]
    pts = [curve_point(wps, s) for s in fine]
    out = [(fine[0], pts[0])]
    run = 0.0
    for k in range(1, len(pts)):
        run += math.dist(pts[k], pts[k - 1])
        if run >= step:
            out.append((fine[k], pts[k]))
            run = 0.0
    if out[-1][0] != fine[-1]:
        out.append((fine[-1], pts[-1]))
    return out


def at(wps, pos, lateral=0.0, up=0.0):
    c = curve_point(wps, pos)
    r = side_of(heading(wps, pos))
    return [round(c[0] + r[0] * lateral, 3), round(c[1] + up, 3), round(c[2] + r[1] * lateral, 3)]


def r3(v):
    return [round(x, 3) for x in v]

# ---------------------------------------------------------------------------------------------
# Pieces of a scene.

def renderer(mesh, color):
    return {"type": "Renderer", "fields": {"kind": "Mesh", "mesh": mesh, "color": color}}


def ground(center, size, extent, color, horizon_y=0):
    """The plate units stand on (a collider only) and the picture of the ground to the horizon,
    `horizon_y` below the plate's top where something of the level's own (a river) must show over it."""
    plate = {
        "name": "Ground", "layer": "Ground",
        "position": [center[0], -0.5, center[1]], "scale": [size, 1, size],
        "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}],
    }
    horizon = {
        "name": "Horizon", "layer": "Ground", "position": [center[0], horizon_y, center[1]],
        "components": [renderer("Cube", color),
                       {"type": "GroundDisc", "fields": {"radius": HORIZON_RADIUS, "solidRadius": round(extent / 2 + SOLID_MARGIN)}}],
    }
    return [plate, horizon]


def road(look):
    """The road surface and its verge, built at load along the track's path."""
    return {"name": "Road", "components": [
        renderer("Cube", "#FFFFFF"),
        {"type": "RoadMesh", "fields": {"width": ROAD_WIDTH, "verge": (VERGE_WIDTH - ROAD_WIDTH) / 2, "runOut": 20,
                                        "surfaceColor": look["road"], "vergeColor": look["verge"]}}]}


def road_pieces(wps, look, spans):
    """The road drawn only over the spans (from, to) of path positions, each along a path of its
    own through the track's curve: where the world slides past (a river crossing) a road that
    stays would lie on the water. Each piece ends where its span does."""
    out = []
    for i, (first, last) in enumerate(spans):
        name = "Road" if i == 0 else f"Road{i + 1}"
        count = max(3, int((last - first) * 4))
        points = [r3(curve_point(wps, first + (last - first) * k / count)) for k in range(count + 1)]
        piece = road(look)
        piece["name"] = name
        piece["components"][1]["fields"].update({"path": f"{name}/Path", "runOut": 0})
        piece["children"] = [{"name": "Path", "components": [{"type": "SmoothPath", "fields": {"waypoints": points}}]}]
        out.append(piece)
    return out


def walkable(wps, discs):
    """One nav source: the strip either side of the road and a fan per disc (centre, radius)."""
    verts, tris = [], []

    def add(v):
        verts.append(r3(v))
        return len(verts) - 1

    def tri(a, b, c):
        va, vb, vc = verts[a], verts[b], verts[c]
        ny = (vb[2] - va[2]) * (vc[0] - va[0]) - (vb[0] - va[0]) * (vc[2] - va[2])
        tris.extend([a, b, c] if ny > 0 else [a, c, b])  # cross(b - a, c - a) points up

    prev = None
    for pos, c in samples(wps, 2.0):
        r = side_of(heading(wps, pos))
        left = add([c[0] - r[0] * WALK_HALF, 0, c[2] - r[1] * WALK_HALF])
        right = add([c[0] + r[0] * WALK_HALF, 0, c[2] + r[1] * WALK_HALF])
        if prev:
            tri(prev[0], prev[1], left)
            tri(prev[1], right, left)
        prev = (left, right)
    for (cx, cz), radius in discs:
        centre = add([cx, 0, cz])
        ring = [add([cx + radius * math.cos(a), 0, cz + radius * math.sin(a)])
                for a in (2 * math.pi * i / 32 for i in range(32))]
        for i in range(32):
            tri(centre, ring[i], ring[(i + 1) % 32])
    return {
        "name": "Walkable", "layer": "Ground",
        "components": [{"type": "NavMeshSource", "fields": {"shape": "Mesh", "area": "Walkable",
                                                             "vertices": verts, "indices": tris}}],
    }


def clearing_disc(name, centre, radius, color):
    return {"name": name, "position": [centre[0], 0.004, centre[1]], "scale": [2 * radius, 0.004, 2 * radius],
            "components": [renderer("Cylinder", color)]}


def prop(kind, position, yaw, scale=1.0):
    o = {"template": f"props/{kind}", "position": r3(position), "rotation": [0, round(yaw, 1), 0]}
    if scale != 1.0:
        o["scale"] = [round(scale, 2)] * 3
    return o


def bounding_props(wps, clearings, extra_gaps, rng, palette=PALETTES["Meadow"]):
    """Props just outside the walkable ground: both sides of the road, rings round the clearings."""
    out = []
    trees = palette["trees"]
    named = {"Rock": palette["rock"], "Bush": palette["bush"], "Fence": palette["fence"]}
    cycle = ["Tree", "Rock", "Tree", "Bush", "Tree", "Fence", "Fence", "Bush"]
    k = 0

    def free(p, margin):
        for (cx, cz), radius in clearings + extra_gaps:
            if math.hypot(p[0] - cx, p[2] - cz) < radius + margin:
                return False
        return True

    for row, step, base, jitter, kinds in (
            ("inner", PROP_STEP, WALK_HALF + 1.0, 0.4, cycle),
            ("outer", OUTER_STEP, WALK_HALF + 6.5, 2.5, ["Tree", "Tree", "Bush", "Tree", "Rock"])):
        for pos, c in samples(wps, step)[1:-1]:
            h = heading(wps, pos)
            r = side_of(h)
            for sgn in (-1, 1):
                kind = kinds[k % len(kinds)]
                k += 1
                lateral = base + rng.uniform(0, jitter) + (0.4 if kind == "Tree" else 0.0)
                p = [c[0] + r[0] * lateral * sgn, 0, c[2] + r[1] * lateral * sgn]
                if not free(p, 2.0 if row == "inner" else 3.0):
                    continue
                yaw = yaw_of(h) if kind == "Fence" else rng.uniform(0, 360)
                template = trees[k % len(trees)] if kind == "Tree" else named[kind]
                out.append(prop(template, p, yaw, rng.uniform(0.85, 1.25) if kind != "Fence" else 1.0))
    # Rings: a prop every ~18 degrees at the clearing's edge, none where the road crosses it.
    for (cx, cz), radius in clearings:
        for i in range(20):
            a = 2 * math.pi * i / 20
            p = [cx + (radius + 1.6) * math.cos(a), 0, cz + (radius + 1.6) * math.sin(a)]
            near_road = min(math.dist(p, curve_point(wps, s)) for s in
                            [j / 20.0 for j in range(int((len(wps) - 1) * 20) + 1)])
            if near_road < WALK_HALF + 1.5:
                continue
            kind = palette["rock"] if i % 3 == 0 else (palette["bush"] if i % 3 == 1 else trees[i % 2])
            out.append(prop(kind, p, rng.uniform(0, 360), rng.uniform(0.9, 1.3)))
    return out


def far_props(wps, clearings, rng, palette=PALETTES["Meadow"], gaps=()):
    """A far row for depth: pines and cliffs well beyond the walkable ground and the clearings,
    none inside the discs of `gaps`."""
    out = []
    for n, (pos, c) in enumerate(samples(wps, 9.0)[1:-1]):
        r = side_of(heading(wps, pos))
        for sgn in (-1, 1):
            lateral = 24.0 + rng.uniform(0, 6)
            p = [c[0] + r[0] * lateral * sgn, 0, c[2] + r[1] * lateral * sgn]
            if any(math.hypot(p[0] - cx, p[2] - cz) < radius + 8 for (cx, cz), radius in clearings):
                continue
            if any(math.hypot(p[0] - cx, p[2] - cz) < radius for (cx, cz), radius in gaps):
                continue
            if min(math.dist(p, curve_point(wps, s)) for s in
                   [j / 20.0 for j in range(int((len(wps) - 1) * 20) + 1)]) < 18.0:
                continue  # a bend brings the road near: keep the row out of the way
            cliff = (n + (sgn > 0)) % 4 == 0
            kind = palette["cliff"] if cliff else palette["far"]
            yaw = yaw_of(heading(wps, pos)) + (90 if cliff else rng.uniform(0, 360))
            out.append(prop(kind, p, yaw, rng.uniform(1.1, 1.6)))
    return out


def entrance_torches(wps, sites, clearings):
    """A torch either side of the road where it enters each clearing."""
    out = []
    for site, ((cx, cz), radius) in zip(sites, clearings):
        pos = site
        while pos > 0 and math.hypot(curve_point(wps, pos)[0] - cx, curve_point(wps, pos)[2] - cz) < radius + 1.5:
            pos -= 0.005
        for sgn in (-1, 1):
            out.append(prop("Torch", at(wps, pos, sgn * (WALK_HALF + 1.3)), yaw_of(heading(wps, pos))))
    return out


def chord(wps, pos, lateral, length):
    """(position, rotation) of a root at `lateral` beside path position `pos` whose local +z runs
    straight to the point `length` units away at the same lateral further on: a loop that leaves
    and rejoins the road's edge (a secret's) meets it at both ends even where the road bends."""
    start = at(wps, pos, lateral)
    end, step = pos, 0.005
    while end < len(wps) - 1 and math.dist(at(wps, end, lateral), start) < length:
        end += step
    e = at(wps, end, lateral)
    return start, [0, round(yaw_of((e[0] - start[0], e[2] - start[2])), 2), 0]


def stall(wps, name, pos, side, lateral=5.8):
    """merchant/Merchant beside the road (side +1 right, -1 left), facing it from the walkable
    strip's edge: its trigger reaches past the road's centre line, so a party walking the road
    opens it whichever side its followers keep, and its three landings lie on the road. Give it
    a pocket (pos, side * (lateral + 1), 4) so no prop stands in the stall."""
    r = side_of(heading(wps, pos))
    return {"template": "merchant/Merchant", "name": name, "position": at(wps, pos, side * lateral),
            "rotation": [0, round(yaw_of((-side * r[0], -side * r[1])), 2), 0]}


def dead_end(wps, template, name, pos, side, lateral=4.6):
    """A secret whose way runs along its local +z (secrets/ChestSecret, MerchantSecret) leading
    straight away from the road's edge, its way in just inside the walkable strip and clear of a
    party walking the road. Keep props off it with a gap (pos, side * (lateral + 8), 9.5)."""
    r = side_of(heading(wps, pos))
    return {"template": template, "name": name, "position": at(wps, pos, side * lateral),
            "rotation": [0, round(yaw_of((side * r[0], side * r[1])), 2), 0]}


def marker(name, wps, pos, lateral=0.0):
    return {"name": name, "position": at(wps, pos, lateral), "rotation": [0, round(yaw_of(heading(wps, pos)), 2), 0]}


def wave_spots(count, radius=6.0):
    """Where a wave's enemies stand in the arena (local: the road enters from -z): an arc across
    the far half of the clearing, so the party meets them as it comes in."""
    if count == 1:
        return [(0.0, radius)]
    spread = math.radians(110)
    out = []
    for i in range(count):
        a = -spread / 2 + spread * i / (count - 1)
        out.append((round(radius * math.sin(a), 2), round(radius * math.cos(a), 2)))
    return out


def arena(name, wps, pos, waves, ends_level, hp=None, enemy_loot=None, chest_loot=None, spread=6.0):
    """An instance of arenas/Arena at the clearing, its waves brought as a child of the instance;
    `hp`, if given, replaces the enemies' authored health (the tutorial's trolls are softer), and
    `enemy_loot` / `chest_loot` (LootController fields) what its enemies and its chest drop;
    `spread` is how far from the middle the waves stand (their home, should they wander off). An
    enemy is (template, short name), (template, short name, hp) with a health of its own, or
    (template, short name, [overrides]) with overrides of its own (a golem that hurls ice)."""
    fight = {"name": "Fight", "children": []}
    for w, enemies in enumerate(waves):
        wave = {"name": f"Wave{w + 1}", "children": []}
        for e, (kind, (x, z)) in enumerate(zip(enemies, wave_spots(len(enemies), spread))):
            template, short = kind[0], kind[1]
            enemy = {"template": template, "name": f"{name} {short}{w + 1}{chr(65 + e)}",
                     "position": [x, 0, z], "rotation": [0, 180, 0]}
            own = kind[2] if len(kind) > 2 else None
            health = own if isinstance(own, (int, float)) else hp
            changed = ([{"type": "UnitCore", "fields": {"maxHP": health}}] if health is not None else []) + \
                ([{"type": "LootController", "fields": enemy_loot}] if enemy_loot else [])
            overrides = ([{"path": "", "components": changed}] if changed else []) + \
                (list(own) if isinstance(own, list) else [])
            if overrides:
                enemy["overrides"] = overrides
            wave["children"].append(enemy)
        fight["children"].append(wave)
    m = marker(name, wps, pos)
    fields = {"waveParent": f"{name}/Fight"}
    if not ends_level:
        fields["endsLevel"] = False
    overrides = [{"path": "", "components": [{"type": "ArenaController", "fields": fields}]}]
    if chest_loot:
        overrides.append({"path": "Chest", "components": [{"type": "LootController", "fields": chest_loot}]})
    return {"template": "arenas/Arena", "name": name, "position": m["position"], "rotation": m["rotation"],
            "overrides": overrides, "children": [fight]}


# The green ground of arenas/BoatArena's shores and banks, which a level recolours to its own.
BOAT_LAND = ["LevelMesh/DepartureShore/Land", "LevelMesh/LandingShore/Land", "LevelMesh/LandingShore/BankL",
             "LevelMesh/LandingShore/BankR"] + [f"Loop/Bank{side}{i}/Land" for side in "LR" for i in range(3)]


def boat_arena(name, z, land_color, overrides=()):
    """arenas/BoatArena moored unrotated at (0, 0, z) on a road along x = 0, its shores and banks
    in the level's ground colour."""
    recolour = [{"path": path, "components": [{"type": "Renderer", "fields": {"color": land_color}}]}
                for path in BOAT_LAND]
    return {"template": "arenas/BoatArena", "name": name, "position": [0, 0, z],
            "overrides": recolour + list(overrides)}


def hero_spot(wps, pos, lateral, hero):
    m = marker("HeroSpot", wps, pos, lateral)
    return {"template": "buyables/HeroSpot", "name": "HeroSpot", "position": m["position"], "rotation": m["rotation"],
            "overrides": [{"path": "", "components": [{"type": "HeroBuyable", "fields": {"heroType": hero}}]}]}


def spot(wps, template, name, pos, lateral):
    """A buyable spot on the walkable strip beside the road, at its authored price."""
    m = marker(name, wps, pos, lateral)
    return {"template": template, "name": name, "position": m["position"], "rotation": m["rotation"]}


def coins(wps, runs):
    """Loose coins: for each (from, to, lateral) a line of them about 2.5 units apart."""
    out = []
    for first, last, lateral in runs:
        for pos, _ in samples_between(wps, first, last, 2.5):
            out.append({"template": "loot/Coin", "position": at(wps, pos, lateral, 0.5)})
    return out


def samples_between(wps, first, last, step):
    return [(p, c) for p, c in samples(wps, step) if first <= p <= last]


def patrol(name, wps, stops):
    """A route of stops (path position, lateral, wait) with one troll starting on the first."""
    children = [{"name": f"Stop{i}", "position": at(wps, pos, lateral),
                 "components": [{"type": "WaypointController", "fields": {"waitDelay": wait}}]}
                for i, (pos, lateral, wait) in enumerate(stops)]
    children.append({"template": "units/MeleeTroll", "name": "Troll", "position": at(wps, stops[0][0], stops[0][1])})
    return {"name": name, "components": [{"type": "PatrolController", "fields": {"waypointParent": f"{name}/Stop0"}}],
            "children": children}


def hint_canvas(name, sprite, wps, pos, size, visible):
    """A picture standing above the road, tilted back to face the game camera (pitch 50)."""
    return {
        "name": name, "layer": "UI", "position": at(wps, pos, 0, 2.2),
        "rotation": [50, round(yaw_of(heading(wps, pos)), 2), 0],
        "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                       {"type": "RectTransform", "fields": {"sizeDelta": size}}],
        "children": [{"name": "Picture", "layer": "UI",
                      "components": [{"type": "RectTransform", "fields": {"sizeDelta": size}},
                                     {"type": "Image", "fields": {"sprite": sprite, "raycastTarget": False,
                                                                  "color": "#FFFFFFFF" if visible else "#FFFFFF00"}}]}],
    }


def tutorial_zones(wps, first, second):
    """The tutorial's relay: a kinematic body whose two child triggers lie across the road."""
    def zone(name, pos, active):
        return {"name": name, "layer": "Trigger", "active": active, "position": at(wps, pos),
                "rotation": [0, round(yaw_of(heading(wps, pos)), 2), 0],
                "components": [{"type": "BoxCollider",
                                "fields": {"isTrigger": True, "size": [2 * WALK_HALF + 2, 4, 2], "center": [0, 2, 0]}}]}
    return {
        "name": "Tutorial", "layer": "Trigger",
        "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "UnitCollisionSignaller", "fields": {"collisionMask": ["Hero"]}},
            {"type": "TutorialController", "fields": {"tut1": "Hint1/Picture", "tut2": "Hint2/Picture",
                                                      "firstCollider": "Tutorial/Zone1",
                                                      "secondCollider": "Tutorial/Zone2"}},
        ],
        "children": [zone("Zone1", first, True), zone("Zone2", second, False)],
    }

# ---------------------------------------------------------------------------------------------
# Hint pictures: words as glyph shapes on a dark plate.

# A glyph's ink is fitted into its box (its shape kept, centred), so a box must be the letter's own
# ink box or the letter shrinks and floats off the line. These are the lower-case letters of DejaVu
# Sans, the font the game draws with, in ems: (advance, ink left, ink bottom, ink right, ink top),
# x from the pen position and y from the baseline.
GLYPHS = {
    "a": (0.613, 0.06, -0.014, 0.522, 0.56), "b": (0.635, 0.091, -0.014, 0.58, 0.76),
    "c": (0.55, 0.055, -0.014, 0.488, 0.56), "d": (0.635, 0.055, -0.014, 0.544, 0.76),
    "e": (0.615, 0.055, -0.014, 0.562, 0.56), "f": (0.352, 0.023, 0.0, 0.371, 0.76),
    "g": (0.635, 0.055, -0.208, 0.544, 0.56), "h": (0.634, 0.091, 0.0, 0.549, 0.76),
    "i": (0.278, 0.094, 0.0, 0.184, 0.76), "j": (0.278, -0.018, -0.208, 0.184, 0.76),
    "k": (0.579, 0.091, 0.0, 0.576, 0.76), "l": (0.278, 0.094, 0.0, 0.184, 0.76),
    "m": (0.974, 0.091, 0.0, 0.889, 0.56), "n": (0.634, 0.091, 0.0, 0.549, 0.56),
    "o": (0.612, 0.055, -0.014, 0.557, 0.56), "p": (0.635, 0.091, -0.208, 0.58, 0.56),
    "q": (0.635, 0.055, -0.208, 0.544, 0.56), "r": (0.411, 0.091, 0.0, 0.411, 0.56),
    "s": (0.521, 0.054, -0.014, 0.472, 0.56), "t": (0.392, 0.027, 0.0, 0.368, 0.702),
    "u": (0.634, 0.085, -0.014, 0.543, 0.56), "v": (0.592, 0.03, 0.0, 0.562, 0.547),
    "w": (0.818, 0.042, 0.0, 0.776, 0.547), "x": (0.592, 0.029, 0.0, 0.559, 0.547),
    "y": (0.592, 0.03, -0.208, 0.562, 0.547), "z": (0.525, 0.043, 0.0, 0.482, 0.547),
}
SPACE, ASCENT, DESCENT = 0.318, 0.76, 0.208  # a space's advance; the tallest ink above and below the line


def hint_sprite(lines):
    width, height = 1024, 320
    shapes = [{"kind": "RoundedRect", "cornerRadius": 0.25, "color": [0.05, 0.07, 0.12, 0.82]}]
    line_h = 0.84 / len(lines)
    for li, text in enumerate(lines):
        advance = [SPACE if ch == " " else GLYPHS[ch][0] for ch in text]
        em_h = line_h * 0.95 / (ASCENT + DESCENT)            # an em as a share of the height
        em_w = em_h * height / width                         # and of the width
        if sum(advance) * em_w > 0.9:                        # a long line: smaller letters
            em_w = 0.9 / sum(advance)
            em_h = em_w * width / height
        x = 0.5 - sum(advance) * em_w / 2
        # Sprite space runs up: the first line is the top one.
        base = 0.92 - (li + 1) * line_h + (line_h - (ASCENT + DESCENT) * em_h) / 2 + DESCENT * em_h
        for ch, adv in zip(text, advance):
            if ch != " ":
                _, left, bottom, right, top = GLYPHS[ch]
                shapes.append({"kind": "Glyph", "char": ch,
                               "box": [round(x + left * em_w, 4), round(base + bottom * em_h, 4),
                                       round(x + right * em_w, 4), round(base + top * em_h, 4)],
                               "color": [1.0, 0.93, 0.55, 1] if li == 0 else [1, 1, 1, 1]})
            x += adv * em_w
    return {"size": [width, height], "shapes": shapes}

# ---------------------------------------------------------------------------------------------
# The levels.

TROLL = ("units/MeleeTroll", "Troll")
HARPY = ("units/Harpy", "Harpy")
GOLEM = ("units/Golem", "Golem")
CENTAUR = ("units/Centaur", "Centaur")
SCORPION = ("units/Scorpion", "Scorpion")

MEADOW = {"ground": "#6FA35A", "verge": "#9C9A5E", "road": "#D8C697", "clearing": "#86B765"}
MEADOW_L1 = {"ground": "#78A852", "verge": "#A39B5C", "road": "#DCC99A", "clearing": "#8DBB60"}

# The levels themselves are described one file each in scripts/levels/ (a module defining LEVEL,
# a dict of the keys build() reads), so levels can be laid out side by side.
LEVELS_DIR = Path(__file__).resolve().parent / "levels"


def levels():
    """Every level description under scripts/levels/, in file-name order."""
    import runpy
    sys.modules.setdefault("levelgen", sys.modules[__name__])  # the files import the helpers from here
    return [runpy.run_path(str(path))["LEVEL"] for path in sorted(LEVELS_DIR.glob("*.py"))]


def build(level, old_scene):
    wps = level["road"]
    rng = random.Random(level["name"])
    look = level["look"]
    sites = [a["at"] for a in level["arenas"]]
    clearings = [((curve_point(wps, s)[0], curve_point(wps, s)[2]), CLEARING_RADIUS) for s in sites]
    pockets = []
    if level["hero_spot"]:
        pos, lateral = level["hero_spot"]
        p = at(wps, pos, lateral)
        pockets.append(((p[0], p[2]), 4.5))
    # Walkable room off the road for what stands beside it (a merchant's stall and its spots).
    side_pockets = []
    for pos, lateral, radius in level.get("pockets", []):
        p = at(wps, pos, lateral)
        side_pockets.append(((p[0], p[2]), radius))
    pockets += side_pockets
    # "gaps": room kept free of scenery, no walkable disc: (pos, lateral, radius) along the road
    # (where a side path leaves it, a secret's trail) or ((x, z), radius) in the world (where a
    # template brings scenery of its own, the raft's shores).
    gaps = []
    for g in level.get("gaps", []):
        if len(g) == 3:
            p = at(wps, g[0], g[1])
            gaps.append(((p[0], p[2]), g[2]))
        else:
            gaps.append((tuple(g[0]), g[1]))
    xs = [w[0] for w in wps]
    zs = [w[2] for w in wps]
    centre = (round((min(xs) + max(xs)) / 2, 1), round((min(zs) + max(zs)) / 2, 1))
    extent = max(max(xs) - min(xs), max(zs) - min(zs))
    size = round(extent + 400)

    # "road_spans": the stretches the road is drawn over, when not all of it; "horizon_y": see ground().
    roads = road_pieces(wps, look, level["road_spans"]) if "road_spans" in level else [road(look)]
    objects = (ground(centre, size, extent, look["ground"], level.get("horizon_y", 0)) + roads
               + [walkable(wps, clearings + pockets)])
    for i, (c, radius) in enumerate(clearings):
        objects.append(clearing_disc(f"Clearing{i + 1}", c, radius, look["clearing"]))
    for i, (c, radius) in enumerate(pockets):
        objects.append(clearing_disc("HeroSpotPocket" if (c, radius) not in side_pockets else f"Pocket{i + 1}",
                                     c, radius, look["clearing"]))
    palette = PALETTES[level["place"]]
    objects.append({"name": "Props", "children": bounding_props(wps, clearings, pockets + gaps, rng, palette)
                    + far_props(wps, clearings, random.Random(level["name"] + " far"), palette, gaps)
                    + entrance_torches(wps, sites, clearings)})
    for i, a in enumerate(level["arenas"]):
        last = i == len(level["arenas"]) - 1
        if a.get("boss"):  # the boss's clearing: no waves, the boss ends the level (arenas/README.md)
            m = marker(f"Arena{i + 1}", wps, a["at"])
            objects.append({"template": "arenas/BossArena", "name": f"Arena{i + 1}", "position": m["position"],
                            "rotation": m["rotation"]})
            continue
        objects.append(arena(f"Arena{i + 1}", wps, a["at"], a["waves"], ends_level=last, hp=a.get("hp"),
                             enemy_loot=a.get("enemy_loot"), chest_loot=a.get("chest_loot"),
                             spread=a.get("spread", 6.0)))
    if level["hero_spot"]:
        objects.append(hero_spot(wps, *level["hero_spot"], level["hero_spot_type"]))
    for template, name, pos, lateral in level.get("spots", []):
        objects.append(spot(wps, template, name, pos, lateral))
    objects.append({"name": "Coins", "children": coins(wps, level["coins"])})
    for name, stops in level["patrols"]:
        objects.append(patrol(name, wps, stops))
    for name, sprite, pos, visible in level["hints"]:
        objects.append(hint_canvas(name, sprite, wps, pos, [8.0, 2.5], visible))
    if level["zones"]:
        objects.append(tutorial_zones(wps, *level["zones"]))
    for keep in level.get("keep", []):
        objects.extend(o for o in old_scene.get("objects", []) if o.get("name") == keep)
    # What only this level has (a merchant, a secret, a boat crossing, the boss's clearing): its
    # file's extra(wps, level) gives the objects, placed with the helpers above.
    if "extra" in level:
        objects.extend(level["extra"](wps, level))
    # The scenery takes the round's look (templates/looks/<place>) on its first frame; units,
    # spots and arenas keep their own colours.
    for o in objects:
        if o.get("name") in ("Ground", "Horizon", "Props") or o.get("name", "").startswith(("Road", "Clearing", "HeroSpotPocket", "Pocket")):
            o.setdefault("components", []).append({"type": "MaterialOverrider"})
    base_overrides = []
    if level.get("pools"):
        # Pools beyond the level base's own (the hero upgrades a level's loot drops, say).
        base = json.loads((CONTENT / "templates" / "level" / "LevelBase.json").read_text())
        manager = next(c for c in base["children"] if c.get("name") == "PoolingManager")
        recipes = manager["components"][0]["fields"]["poolRecipes"] + level["pools"]
        base_overrides.append({"path": "PoolingManager", "components": [
            {"type": "PoolingManager", "fields": {"poolRecipes": recipes}}]})
    objects.append({"template": "level/LevelBase", "overrides": base_overrides + [
        {"path": "Track", "components": [{"type": "SmoothPath", "fields": {"waypoints": [list(w) for w in wps]}}]},
        {"path": "DifficultyManager", "components": [
            {"type": "DifficultyManager", "fields": {"look": {"template": f"looks/{level['place']}"}}}]},
        {"path": "SoundManager", "components": [{"type": "SoundManager", "fields": {
            "ambientSound": f"{level['place']}Ambient", "arenaSound": f"{level['place']}Arena"}}]}]})
    party = {"template": "level/Party"}
    if level.get("party"):
        # The Easy round's starting heroes (the other rounds start with all four).
        party["overrides"] = [{"path": "", "components": [
            {"type": "PlayerManager", "fields": {"startingHeroes": level["party"]}}]}]
    objects.append(party)
    return {"name": level["name"], "objects": objects}


# ---------------------------------------------------------------------------------------------
# The scenery kit's showcase: every prop beside a road of 300 units with the scenery a level gives
# it, laid over the game's content. Scene 4 is a level on that road (the camera rig behind the
# party, as a player sees it); scene 1 the same scenery from a still camera low along the ground,
# the horizon in view (bannerroad --content showcases/kit --scene 1). The render benchmark draws
# scene 1.

SHOWCASE = ROOT / "showcases" / "kit"
SHOWCASE_ROAD = [(0, 0, -10), (0, 0, 20), (8, 0, 50), (14, 0, 80), (10, 0, 110), (0, 0, 140), (-6, 0, 170),
                 (-2, 0, 200), (8, 0, 230), (12, 0, 260), (10, 0, 290)]
# (template, arc length along the road, lateral, yaw relative to the road): the gallery.
GALLERY = [
    ("Banner", 3, 6.5, 0), ("Tree", 4, -7.5, 0), ("Torch", 7, 6.2, 0), ("PineTree", 10, -7.5, 0),
    ("TorchUnlit", 11, 6.2, 0), ("Crate", 14.5, 6.8, 20), ("Barrel", 16.5, 6.6, 0), ("BirchTree", 16, -7.5, 0),
    ("Bush", 21, -7, 0), ("Fence", 21.5, 6.5, 0), ("Fence", 24.8, 6.5, 0), ("Rock", 26, -7, 0),
    ("Ruin", 33, -9.5, 90), ("Water", 36, 17, 0), ("Bridge", 36, 17, 90), ("Pillar", 40, -8, 0),
    ("BrokenPillar", 46, -8, 0), ("Cliff", 50, 13, 90), ("BannerBlue", 52, -6.5, 0),
    ("SnowyPine", 56, 7.5, 0), ("DeadTree", 58, -7.5, 0), ("Sandstone", 61, 7, 0),
]


def at_distance(wps, distance):
    """The path position `distance` units of arc length from the start."""
    run, prev = 0.0, curve_point(wps, 0.0)
    for i in range(1, int((len(wps) - 1) * 200) + 1):
        p = curve_point(wps, i / 200.0)
        run += math.dist(p, prev)
        prev = p
        if run >= distance:
            return i / 200.0
    return len(wps) - 1.0


def showcase(view):
    wps = SHOWCASE_ROAD
    look = MEADOW_L1
    rng = random.Random("kit")
    xs = [w[0] for w in wps]
    zs = [w[2] for w in wps]
    centre = (round((min(xs) + max(xs)) / 2, 1), round((min(zs) + max(zs)) / 2, 1))
    extent = max(max(xs) - min(xs), max(zs) - min(zs))
    gallery = []
    for template, distance, lateral, yaw in GALLERY:
        pos = at_distance(wps, distance)
        p = at(wps, pos, lateral, 0.03 if template == "Water" else 0.0)
        gallery.append(prop(template, p, yaw_of(heading(wps, pos)) + yaw))
    site = at_distance(wps, 80)
    c = curve_point(wps, site)
    clearings = [((c[0], c[2]), CLEARING_RADIUS)]
    gap = [((2.0, 31.0), 40.0)]  # keep the gallery clear of the level's own rows
    props = (bounding_props(wps, clearings, gap, rng) + far_props(wps, clearings, random.Random("kit far"))
             + entrance_torches(wps, [site], clearings))
    arena = marker("Arena", wps, site)
    road_mesh = road(look)
    objects = ground(centre, round(extent + 400), extent, look["ground"]) + [
        road_mesh, walkable(wps, clearings),
        {"name": "Gallery", "children": gallery},
        {"name": "Props", "children": props},
        {"template": "arenas/Arena", "name": "Arena", "position": arena["position"], "rotation": arena["rotation"]},
    ]
    waypoints = [list(w) for w in wps]
    if view == "level":
        objects.append({"template": "level/LevelBase", "overrides": [
            {"path": "Track", "components": [{"type": "SmoothPath", "fields": {"waypoints": waypoints}}]}]})
        objects.append({"template": "level/Party"})
        return {"name": "KitShowcase", "objects": objects}
    # A still camera low along the ground, the horizon in view, over a path of its own.
    road_mesh["components"][1]["fields"]["path"] = "Track"
    objects.append({"name": "Track", "components": [{"type": "SmoothPath", "fields": {"waypoints": waypoints}}]})
    objects.append({"name": "Main Camera", "position": [-3, 4.5, -12], "rotation": [9, 12, 0],
                    "components": [{"type": "Camera", "fields": {"fieldOfView": 50}}]})
    return {"name": "KitShowcaseView", "objects": objects}


def outputs():
    files = {}
    files[SHOWCASE / "project.json"] = {"base": "../../content"}
    files[SHOWCASE / "scenes" / "DevMenu.json"] = showcase("view")
    files[SHOWCASE / "scenes" / "Level2.json"] = showcase("level")
    for level in levels():
        path = CONTENT / "scenes" / f"{level['name']}.json"
        old = json.loads(path.read_text()) if path.exists() else {}
        files[path] = build(level, old)
    files[CONTENT / "sprites" / "hint_drag.json"] = hint_sprite(["drag anywhere", "to move"])
    files[CONTENT / "sprites" / "hint_fight.json"] = hint_sprite(["your heroes fight", "on their own"])
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, doc in outputs().items():
        text = json.dumps(doc, indent=1) + "\n"
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
    for path in stale:
        print(f"{path.relative_to(ROOT)} differs from what scripts/levelgen.py writes")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
