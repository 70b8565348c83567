#!/usr/bin/env python3
"""The campaign's report: one HTML page a designer reads at a glance.

    campaign-report.py RESULTS.csv REPORT.html [--wall SECONDS]

Win rate per level and difficulty, game time and gold per level for each round (a difficulty and a
seed), and the runs that did not win. The charts are SVG drawn here, so the page needs nothing but
a browser and the script nothing but Python's standard library.
"""
import argparse
import csv
import html
import sys
from collections import defaultdict

DIFFICULTIES = ["easy", "medium", "hard"]
COLOURS = {"easy": "#4c9a2a", "medium": "#d08c1f", "hard": "#b8322a"}
W, H, PAD_L, PAD_B, PAD_T = 640, 260, 48, 36, 16


def number(text, default=0.0):
    try:
        return float(text)
    except ValueError:
        return default


def frame(title, ymax, scenes, unit):
    """The chart's box, its title, the y ticks and one x label per scene."""
    parts = [f'<svg width="{W}" height="{H}" xmlns="http://www.w3.org/2000/svg" font-family="sans-serif" font-size="11">',
             f'<text x="{W / 2}" y="12" text-anchor="middle" font-weight="bold">{html.escape(title)}</text>']
    plot_h = H - PAD_B - PAD_T
    for i in range(5):
        v = ymax * i / 4
        y = H - PAD_B - plot_h * i / 4
        parts.append(f'<line x1="{PAD_L}" x2="{W - 8}" y1="{y:.1f}" y2="{y:.1f}" stroke="#ddd"/>')
        parts.append(f'<text x="{PAD_L - 4}" y="{y + 4:.1f}" text-anchor="end">{v:.0f}{unit}</text>')
    step = (W - PAD_L - 8) / max(len(scenes), 1)
    for i, s in enumerate(scenes):
        parts.append(f'<text x="{PAD_L + step * (i + 0.5):.1f}" y="{H - PAD_B + 14}" text-anchor="middle">{s}</text>')
    parts.append(f'<text x="{PAD_L + (W - PAD_L) / 2}" y="{H - 4}" text-anchor="middle">scene</text>')
    return parts, step, plot_h


def y_of(v, ymax, plot_h):
    return H - PAD_B - plot_h * (v / ymax if ymax > 0 else 0)


def win_rate_chart(rows, scenes, difficulties):
    parts, step, plot_h = frame("Win rate per level", 100, scenes, "%")
    bar = step * 0.8 / max(len(difficulties), 1)
    for i, s in enumerate(scenes):
        for j, d in enumerate(difficulties):
            runs = [r for r in rows if r["scene"] == s and r["difficulty"] == d]
            if not runs:
                continue
            rate = 100.0 * sum(r["result"] == "won" for r in runs) / len(runs)
            x = PAD_L + step * i + step * 0.1 + bar * j
            y = y_of(rate, 100, plot_h)
            parts.append(f'<rect x="{x:.1f}" y="{y:.1f}" width="{bar - 1:.1f}" height="{H - PAD_B - y:.1f}" '
                         f'fill="{COLOURS[d]}"><title>{s} {d}: {rate:.0f}% of {len(runs)}</title></rect>')
    return "\n".join(parts + ["</svg>"])


def per_round_chart(rows, scenes, difficulties, field, title, unit):
    """One line per round across the levels; a hollow mark where the level was not won."""
    ymax = max([number(r[field]) for r in rows] + [1.0]) * 1.1
    parts, step, plot_h = frame(title, ymax, scenes, unit)
    rounds = defaultdict(dict)
    for r in rows:
        rounds[(r["difficulty"], r["seed"])][r["scene"]] = r
    for (d, seed), by_scene in sorted(rounds.items()):
        points = []
        for i, s in enumerate(scenes):
            if s not in by_scene:
                continue
            r = by_scene[s]
            x = PAD_L + step * (i + 0.5)
            y = y_of(number(r[field]), ymax, plot_h)
            points.append(f"{x:.1f},{y:.1f}")
            fill = COLOURS[d] if r["result"] == "won" else "white"
            parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3.5" fill="{fill}" stroke="{COLOURS[d]}">'
                         f'<title>{s} {d} seed {seed}: {r[field]} ({r["result"]})</title></circle>')
        parts.append(f'<polyline points="{" ".join(points)}" fill="none" stroke="{COLOURS[d]}" stroke-opacity="0.5"/>')
    return "\n".join(parts + ["</svg>"])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("results")
    ap.add_argument("report")
    ap.add_argument("--wall", type=float, default=None, help="the campaign's wall seconds, for the header")
    a = ap.parse_args()
    with open(a.results, newline="") as f:
        rows = list(csv.DictReader(f))
    scenes = sorted({r["scene"] for r in rows}, key=lambda s: number(s))
    difficulties = [d for d in DIFFICULTIES if any(r["difficulty"] == d for r in rows)]
    won = sum(r["result"] == "won" for r in rows)
    game = sum(number(r["game_time"]) for r in rows)
    busy = sum(number(r["wall_time"]) for r in rows)
    legend = " ".join(f'<span style="color:{COLOURS[d]}">&#9632; {d}</span>' for d in difficulties)
    summary = (f"{len(rows)} runs, {won} won; {game:.0f} s of game time played in {busy:.1f} s of run time "
               f"({game / busy:.0f}&times; real time)" if busy > 0 else f"{len(rows)} runs, {won} won")
    if a.wall is not None:
        summary += f"; the campaign took {a.wall:.0f} s"
    losses = [r for r in rows if r["result"] != "won"]
    table = "".join(
        f"<tr><td>{html.escape(r['scene'])}</td><td>{html.escape(r['difficulty'])}</td><td>{html.escape(r['seed'])}</td>"
        f"<td>{html.escape(r['result'])}</td><td>{html.escape(r['game_time'])}</td><td>{html.escape(r['deaths'])}</td></tr>"
        for r in losses)
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Banner Road campaign</title>
<style>body{{font-family:sans-serif;margin:24px}} svg{{margin:8px 16px 8px 0}}
table{{border-collapse:collapse}} td,th{{border:1px solid #ccc;padding:2px 8px;text-align:right}}</style></head>
<body><h1>Banner Road campaign</h1>
<p>{summary}</p><p>{legend} &nbsp; filled: won, hollow: lost or stuck</p>
{win_rate_chart(rows, scenes, difficulties)}
{per_round_chart(rows, scenes, difficulties, "game_time", "Game time per level and round", "s")}
{per_round_chart(rows, scenes, difficulties, "gold_earned", "Gold earned per level and round", "")}
{per_round_chart(rows, scenes, difficulties, "gold_spent", "Gold spent per level and round", "")}
<h2>Runs that did not win ({len(losses)})</h2>
<table><tr><th>scene</th><th>difficulty</th><th>seed</th><th>result</th><th>game time</th><th>deaths</th></tr>{table}</table>
<p>Each run's output, with a stuck run's last events: runs/SCENE-DIFFICULTY-SEED.log beside this page.</p>
</body></html>
"""
    with open(a.report, "w") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
