#!/usr/bin/env python3
"""Writes one showcase per place: showcases/<place>/, a content folder laid over content/ whose
Level1 (build index 3) is a short stretch of that place: the road, props on both sides, a troll
patrol, coins, a hero spot, a half-charged ground telegraph and an arena clearing, all inside the
camera's first view.

    scripts/showcasegen.py
    build/bannerroad --content showcases/snow --scene 3 --difficulty hard --screenshot snow.png

The scenes are made with scripts/levelgen.py's own pieces, so they look like the shipped levels.
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts"))
import levelgen  # noqa: E402  (found through the path set just above)

GROUND = {
    "Meadow": levelgen.MEADOW,
    "Forest": {"ground": "#3F6B35", "verge": "#5E6A3A", "road": "#A88E62", "clearing": "#4F7D40"},
    "Desert": {"ground": "#D2B27A", "verge": "#C29A62", "road": "#EBDDB6", "clearing": "#DCC08C"},
    "Snow": {"ground": "#DCE5EF", "verge": "#C4CEDC", "road": "#F3F6FA", "clearing": "#E6EDF5"},
}


# The kit's props as each place grows them: the shipped levels are meadows; the other places swap
# their trees and stones for their own.
PROPS = {
    "Meadow": {},
    "Forest": {"Tree": "PineTree", "BirchTree": "PineTree", "Bush": "Bush", "Cliff": "Cliff"},
    "Desert": {"Tree": "DeadTree", "PineTree": "Pillar", "BirchTree": "BrokenPillar", "Bush": "Sandstone",
               "Rock": "Sandstone", "Fence": "Ruin"},
    "Snow": {"Tree": "SnowyPine", "PineTree": "SnowyPine", "BirchTree": "DeadTree", "Bush": "Rock"},
}


def regrow(o, place):
    """Swaps every prop below `o` for the place's own kind."""
    t = o.get("template", "")
    if t.startswith("props/"):
        kind = t[len("props/"):]
        o["template"] = "props/" + PROPS[place].get(kind, kind)
        if kind == "Fence" and o["template"] == "props/Ruin":  # a fence runs along local z, a ruin along x
            o["rotation"] = [0, round(o.get("rotation", [0, 0, 0])[1] + 90, 1), 0]
    for child in o.get("children", []):
        regrow(child, place)


def showcase(place):
    return {
        "name": "Level1", "look": GROUND[place], "place": place,
        "road": [(0, 0, -8), (0, 0, 6), (2, 0, 22), (5, 0, 40), (5, 0, 58), (3, 0, 76)],
        "arenas": [{"at": 2.2, "waves": [[levelgen.TROLL] * 2]}],
        "coins": [(0.35, 0.8, 0.0)],
        "zones": None, "hints": [],
        "patrols": [("TrollPatrol", [(1.25, -3.0, 1.0), (1.35, 3.0, 1.0)])],
        "hero_spot": (0.9, 7.0), "hero_spot_type": "Ranger",
    }


def main():
    for place in GROUND:
        folder = ROOT / "showcases" / place.lower()
        (folder / "scenes").mkdir(parents=True, exist_ok=True)
        (folder / "project.json").write_text(json.dumps({"base": "../../content"}) + "\n")
        scene = levelgen.build(showcase(place), {})
        # A telegraph held half charged beside the road, to judge its contrast on this ground.
        wps = showcase(place)["road"]
        scene["objects"].insert(-2, {"template": "fx/Skillshot", "name": "TelegraphSample",
                                     "position": levelgen.at(wps, 1.0, 1.6, 0.05),
                                     "overrides": [{"path": "Charge", "scale": [0.5, 1, 0.5]}]})
        for o in scene["objects"]:
            regrow(o, place)
        # The arena's own floor is authored sand; here it takes the place's clearing colour.
        for o in scene["objects"]:
            if o.get("template") == "arenas/Arena":
                o.setdefault("overrides", []).append({"path": "Clearing", "components": [
                    {"type": "Renderer", "fields": {"color": GROUND[place]["clearing"]}}]})
        (folder / "scenes" / "Level1.json").write_text(json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    main()
