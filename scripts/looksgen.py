#!/usr/bin/env python3
"""Writes the four places' looks: content/skies/<Place>/<Day|Dusk|Night>.json and
content/templates/looks/<Place>.json.

A look template is what a level's difficulty manager copies (its `look` field): a DifficultyLook
with one entry per difficulty (Easy = Day, Medium = Dusk, Hard = Night) holding the tint, fog,
shadow and fresnel colours and the sky, and below it one decoration per difficulty with that
round's weather: a particle volume that follows the camera (RainController). The sky also brings
the round's sun (or moon) and how near the fog comes.

The numbers live here so the twelve variants stay one family: change a colour here and run
`scripts/looksgen.py` from the repository root. Nothing else writes these files.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# Where the weather volume sits from the camera: the track's camera rides 14 up and 17 behind the
# leader looking 50 degrees down, so the ground it sees lies some 10 to 40 units ahead of it.
VOLUME_OFFSET = [0, -2, 16]


def sun(direction, color):
    return {"sunDirection": direction, "sunColor": color}


# Per place, per round: sky (top, horizon, bottom, exponent), sun, fog range, the material
# overrides (tint, fog, shadow, fresnel, cutoffs) and the weather.
PLACES = {
    "Meadow": {
        "Day": dict(sky=("#4F8FE0", "#CFE6F5", "#7FA35A", 1.4), sun=sun([-0.4, -1.0, 0.35], "#FFF8EC"),
                    fog=(60, 150), tint="#FFFFFF", fogColor="#CFE6F5", shadow="#5A6E8C", fresnel="#FFF6D8",
                    cutoffs=(0.45, 0.7), weather="pollen"),
        "Dusk": dict(sky=("#3B3A7A", "#F2A25C", "#6B4A3A", 1.8), sun=sun([-0.8, -1.0, 0.3], "#FFD6AE"),
                     fog=(26, 85), tint="#FFE2C4", fogColor="#F2A25C", shadow="#8C6E94", fresnel="#FFC98AB0",
                     cutoffs=(0.5, 0.65), weather="motes"),
        "Night": dict(sky=("#070B1E", "#24345E", "#141A24", 2.2), sun=sun([0.3, -1.0, 0.5], "#B4C6F2"),
                      fog=(18, 70), tint="#A8B8F0", fogColor="#24345E", shadow="#4C5A8C", fresnel="#9FC2FF90",
                      cutoffs=(0.55, 0.6), weather="rain"),
    },
    "Forest": {
        "Day": dict(sky=("#5E9BD0", "#D2E4C4", "#4E7F3E", 1.6), sun=sun([-0.3, -1.0, 0.5], "#FFF2D0"),
                    fog=(24, 80), tint="#F0FFE6", fogColor="#C4DAB4", shadow="#3E5A48", fresnel="#E8FFD0",
                    cutoffs=(0.4, 0.7), weather="leaves"),
        "Dusk": dict(sky=("#2E3A6A", "#E0915A", "#3E4A30", 1.8), sun=sun([0.8, -1.0, 0.35], "#FFCCA0"),
                     fog=(20, 75), tint="#FFE0C0", fogColor="#C98A5A", shadow="#7E6A84", fresnel="#FFC080B0",
                     cutoffs=(0.5, 0.65), weather="leaves"),
        "Night": dict(sky=("#050A14", "#1C3040", "#0E1812", 2.4), sun=sun([-0.2, -1.0, 0.6], "#A6BEE6"),
                      fog=(14, 60), tint="#9CB4E0", fogColor="#1C3040", shadow="#3E5668", fresnel="#8FD0C090",
                      cutoffs=(0.55, 0.6), weather="rain"),
    },
    "Desert": {
        "Day": dict(sky=("#3F8AD8", "#F2E2C0", "#C9A46A", 1.2), sun=sun([-0.5, -1.0, 0.2], "#FFF4E0"),
                    fog=(34, 105), tint="#FFF8EE", fogColor="#F0E0C0", shadow="#8A6A5A", fresnel="#FFF0C8",
                    cutoffs=(0.45, 0.72), weather="sand"),
        "Dusk": dict(sky=("#4A2E6A", "#FF9A50", "#8A5A3A", 1.6), sun=sun([0.85, -1.0, 0.2], "#FFC894"),
                     fog=(28, 90), tint="#FFE4CC", fogColor="#F09060", shadow="#946A86", fresnel="#FFB070B0",
                     cutoffs=(0.5, 0.66), weather="sand"),
        "Night": dict(sky=("#0A0A22", "#2E2A50", "#2A2030", 2.0), sun=sun([0.25, -1.0, 0.4], "#BCC2F2"),
                      fog=(20, 75), tint="#A8A8DC", fogColor="#2E2A50", shadow="#54507C", fresnel="#A0A8FF90",
                      cutoffs=(0.55, 0.6), weather="rain"),
    },
    "Snow": {
        "Day": dict(sky=("#6FA8E8", "#E6F0FA", "#C8D6E6", 1.3), sun=sun([-0.4, -1.0, 0.45], "#FFFFFF"),
                    fog=(30, 95), tint="#F8FCFF", fogColor="#E6F0FA", shadow="#7A90C8", fresnel="#FFFFFF",
                    cutoffs=(0.45, 0.7), weather="snow"),
        "Dusk": dict(sky=("#3A3A80", "#F0B0A0", "#A08AA0", 1.7), sun=sun([-0.8, -1.0, 0.25], "#FFC8A8"),
                     fog=(26, 85), tint="#FFE8E0", fogColor="#E8B0A8", shadow="#8E82B8", fresnel="#FFD0C0B0",
                     cutoffs=(0.5, 0.65), weather="snow"),
        "Night": dict(sky=("#060A20", "#304070", "#202A40", 2.2), sun=sun([0.3, -1.0, 0.5], "#A4B4E8"),
                      fog=(16, 65), tint="#8C9CD0", fogColor="#304070", shadow="#505C94", fresnel="#B0D0FF90",
                      cutoffs=(0.55, 0.6), weather="blizzard"),
    },
}

ROUNDS = (("Easy", "Day"), ("Medium", "Dusk"), ("Hard", "Night"))

# A low sun would put flat ground past the shade cutoff and paint the whole road in the shadow
# colour: every sun here stays at least 45 degrees up (its direction's y at most -0.7 of its length).


def fade(alpha):
    """Colour over life: in, hold, out, so no particle pops into view or out of it."""
    return [{"time": 0, "color": [1, 1, 1, 0]}, {"time": 0.15, "color": [1, 1, 1, alpha]},
            {"time": 0.8, "color": [1, 1, 1, alpha]}, {"time": 1, "color": [1, 1, 1, 0]}]


def volume(name, rotation, box, rate, life, speed, size, color, alpha, gravity=0.0, softness=0.6, offset=None):
    """A looping particle volume that follows the camera. The emitter's local +z is the way the
    particles set off, so `rotation` aims them ([90, 0, 0]: straight down)."""
    most = int(rate * life[1] * 1.2) + 8
    return {
        "name": name, "layer": "Effects", "rotation": rotation,
        "components": [
            {"type": "ParticleSystem", "fields": {
                "duration": 1, "looping": True, "playOnAwake": True, "emissionRate": rate,
                "startLifetime": list(life), "startSpeed": list(speed), "startSize": list(size),
                "startColor": color, "shape": "Box", "boxSize": box, "gravity": gravity,
                "maxParticles": most, "colourOverLife": fade(alpha)}},
            {"type": "Renderer", "fields": {"kind": "Particle", "mesh": "Quad"}},
            {"type": "ParticleLook", "fields": {"softness": softness}},
            {"type": "RainController", "fields": {"offSet": offset or VOLUME_OFFSET}},
        ],
    }


# Box sizes are in the emitter's own axes: rotated [90, 0, 0], its x, y, z are the world's x, z, y.
DOWN, ACROSS = [90, 0, 0], [0, 90, 0]
HIGH = [0, -4, 18]  # falling weather starts a little below the camera (drops at the lens would be blots) and falls to the ground


def weather(kind):
    if kind == "rain":
        return [volume("Rain", DOWN, [34, 44, 2], 520, (0.55, 0.7), (14, 18), (0.05, 0.08), "#B4C4E0", 0.5,
                       gravity=6, softness=0.2, offset=HIGH)]
    if kind == "snow":
        return [volume("Snow", DOWN, [34, 44, 2], 70, (6, 8), (1.4, 2.2), (0.12, 0.2), "#FFFFFF", 0.9,
                       offset=HIGH)]
    if kind == "blizzard":
        return [volume("Snow", [70, 60, 0], [40, 44, 2], 260, (3, 4), (3.5, 5), (0.1, 0.18), "#F4F8FF", 0.9,
                       offset=HIGH)]
    if kind == "leaves":
        return [volume("LeavesGreen", DOWN, [34, 44, 2], 10, (7, 9), (1.0, 1.5), (0.22, 0.3), "#6F9E3A", 0.95,
                       softness=0.15, offset=HIGH),
                volume("LeavesAmber", DOWN, [34, 44, 2], 8, (7, 9), (1.1, 1.6), (0.2, 0.28), "#D98A2E", 0.95,
                       softness=0.15, offset=HIGH)]
    if kind == "pollen":
        return [volume("Pollen", ACROSS, [44, 4, 34], 30, (4, 6), (0.3, 0.7), (0.07, 0.11), "#FFF3B0", 0.8,
                       offset=[0, -11, 16])]
    if kind == "motes":
        return [volume("Motes", ACROSS, [44, 4, 34], 24, (4, 6), (0.2, 0.5), (0.08, 0.12), "#FFD9A0", 0.7,
                       offset=[0, -11, 16])]
    if kind == "sand":
        return [volume("Sand", ACROSS, [44, 3, 34], 90, (2.5, 3.5), (3, 5), (0.05, 0.09), "#E8CFA0", 0.6,
                       offset=[-14, -12, 16])]
    raise ValueError(kind)


def write(path, data):
    path = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def main():
    for place, rounds in PLACES.items():
        entries, children = [], []
        for difficulty, phase in ROUNDS:
            r = rounds[phase]
            top, horizon, bottom, exponent = r["sky"]
            write(f"skies/{place}/{phase}.json", {
                "topColor": top, "horizonColor": horizon, "bottomColor": bottom, "exponent": exponent,
                **r["sun"], "fogStart": r["fog"][0], "fogEnd": r["fog"][1]})
            entries.append({
                "difficulty": difficulty, "parent": f"{place}/{phase}", "skyboxMaterial": f"{place}/{phase}",
                "tint": r["tint"], "fogColor": r["fogColor"], "shadowColor": r["shadow"],
                "fresnelColor": r["fresnel"], "shadowCutoff": r["cutoffs"][0], "fresnelCutoff": r["cutoffs"][1]})
            children.append({"name": phase, "children": weather(r["weather"])})
        children.append({"name": "NightOnly"})
        write(f"templates/looks/{place}.json", {
            "name": place,
            "components": [{"type": "DifficultyLook", "fields": {
                "hideForEasy": f"{place}/NightOnly", "materialOverrides": entries}}],
            "children": children})


if __name__ == "__main__":
    main()
