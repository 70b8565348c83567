#!/usr/bin/env bash
# scripts/campaign --secrets hands --bot-secrets to every run, and only then: played against a
# stand-in for the game that notes its arguments and says it won.
set -euo pipefail
campaign="$1"
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
cat >"$d/game" <<FAKE
#!/usr/bin/env bash
echo "\$*" >>"$d/args"
echo "bot: result=won game_time=1.00 wall=0.01 deaths=0 gold_earned=0 gold_spent=0 top_tier=0"
FAKE
chmod +x "$d/game"

"$campaign" --secrets --seeds 2 --scenes 2,3 --difficulties easy --jobs 2 --bin "$d/game" --out "$d/with" >/dev/null
runs=$(wc -l <"$d/args")
taking=$(grep -c -- '--bot-secrets' "$d/args" || true)
[ "$runs" -eq 4 ] || { echo "expected 4 runs with --secrets, saw $runs" >&2; exit 1; }
[ "$taking" -eq 4 ] || { echo "expected --bot-secrets in all 4 runs, saw it in $taking" >&2; cat "$d/args" >&2; exit 1; }
[ "$(grep -c ',easy,.*,won,' "$d/with/results.csv")" -eq 4 ] || { echo "the rows did not come through" >&2; exit 1; }

: >"$d/args"
"$campaign" --seeds 1 --scenes 2 --difficulties easy --jobs 1 --bin "$d/game" --out "$d/without" >/dev/null
[ "$(wc -l <"$d/args")" -eq 1 ] || { echo "expected 1 run without --secrets" >&2; exit 1; }
if grep -q -- '--bot-secrets' "$d/args"; then echo "--bot-secrets given without --secrets" >&2; exit 1; fi
echo ok
