#!/usr/bin/env bash
# The calibration of MorVane's levels (UCI_LimitStrength, UCI_Elo) on the
# scale of Debian stockfish's own UCI_Elo: a match a row, with fastchess or
# cutechess-cli, openings from tools/match-openings.fen played with both
# colours, and a table row per pair: the games, wins-losses-draws, the
# score, the Elo difference measured with its 95% error bars, the gap the
# levels claim and whether the measure holds it (a score of 40-60% for
# the same level, else within 100 Elo of the gap). The games'
# faults (losses on time, illegal moves, disconnects, stalls) are counted
# from the PGN and the tournament manager's log.
#
#   tools/calibrate-strength.sh [ENGINE]          (default: build/morvane)
#
# Settings (environment):
#   MORVANE_CAL_ROWS         pairs "A:B", A a MorVane level, B "sfN" (stockfish
#                            at UCI_Elo N) or another MorVane level; default
#                            "1400:sf1400 1600:sf1600 800:1000 1000:sf1400"
#   MORVANE_CAL_GAMES        games a row (default 100: 50 openings, both colours)
#   MORVANE_CAL_TC           time control (default 10+0.1)
#   MORVANE_CAL_CONCURRENCY  games at once (default 6)
#   MORVANE_CAL_STOCKFISH    default /usr/games/stockfish
#   MORVANE_CAL_MANAGER      fastchess or cutechess-cli binary (default: the
#                            first found of /work/tools/fastchess/fastchess,
#                            fastchess, cutechess-cli on PATH)
#   MORVANE_CAL_DIR          where the PGNs and logs go (default: a temp dir)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
engine=$(realpath "${1:-$root/build/morvane}")
rows=${MORVANE_CAL_ROWS:-"1400:sf1400 1600:sf1600 800:1000 1000:sf1400"}
games=${MORVANE_CAL_GAMES:-100}
tc=${MORVANE_CAL_TC:-10+0.1}
concurrency=${MORVANE_CAL_CONCURRENCY:-6}
stockfish=${MORVANE_CAL_STOCKFISH:-/usr/games/stockfish}
openings="$here/match-openings.fen"
dir=${MORVANE_CAL_DIR:-$(mktemp -d /tmp/morvane-calibrate.XXXXXX)}
mkdir -p "$dir"

manager=${MORVANE_CAL_MANAGER:-}
if [ -z "$manager" ]; then
  for m in /work/tools/fastchess/fastchess "$(command -v fastchess || true)" "$(command -v cutechess-cli || true)"; do
    if [ -n "$m" ] && [ -x "$m" ]; then manager=$m; break; fi
  done
fi
if [ -z "$manager" ]; then
  echo "calibrate-strength: no tournament manager (fastchess or cutechess-cli) found" >&2
  exit 2
fi
[ -x "$engine" ] || { echo "calibrate-strength: no engine at $engine" >&2; exit 2; }
case "$rows" in *sf*) [ -x "$stockfish" ] || { echo "calibrate-strength: no stockfish at $stockfish" >&2; exit 2; } ;; esac

# The engine reads morvane.ini from where it runs: an empty directory, so that
# no stray settings file changes a level.
mkdir -p "$dir/engine-home"

# The engine arguments of one side, in the manager's words.
side() {
  local who=$1 name level
  if [[ $who == sf* ]]; then
    level=${who#sf}
    name="stockfish-$level"
    echo "-engine cmd=$stockfish name=$name proto=uci option.Threads=1 option.Hash=16" \
      "option.UCI_LimitStrength=true option.UCI_Elo=$level"
  else
    name="MorVane-$who"
    echo "-engine cmd=$engine name=$name dir=$dir/engine-home proto=uci option.Threads=1 option.Hash=16" \
      "option.UCI_LimitStrength=true option.UCI_Elo=$who"
  fi
}

claimed() { local a=$1 b=${2#sf}; echo $((a - b)); }

run_row() {
  local a=$1 b=$2 tag="$1-vs-$2" log pgn
  log="$dir/$tag.log"
  pgn="$dir/$tag.pgn"
  rm -f "$pgn"
  local rounds=$(((games + 1) / 2))
  # fastchess leaves its config.json where it runs: there, not in the source tree.
  cd "$dir"
  # shellcheck disable=SC2046
  if [[ $(basename "$manager") == cutechess-cli* ]]; then
    "$manager" $(side "$a") $(side "$b") -each tc="$tc" \
      -openings file="$openings" format=epd order=random -repeat -games 2 -rounds "$rounds" \
      -concurrency "$concurrency" -pgnout "$pgn" >"$log" 2>&1 || true
  else
    "$manager" $(side "$a") $(side "$b") -each tc="$tc" \
      -openings file="$openings" format=epd order=random -repeat -games 2 -rounds "$rounds" \
      -concurrency "$concurrency" -pgnout file="$pgn" -output format=cutechess >"$log" 2>&1 || true
  fi
  local score
  score=$(grep -E '^Score of ' "$log" | tail -1 || true)
  if [ -z "$score" ]; then
    printf '%-14s %-14s no result (see %s)\n' "MorVane $a" "${b/sf/stockfish }" "$log"
    return
  fi
  # "Score of A vs B: W - L - D  [0.xxx] N"
  local w l d
  read -r w l d < <(echo "$score" | sed -E 's/.*: ([0-9]+) - ([0-9]+) - ([0-9]+).*/\1 \2 \3/')
  local faults
  faults=$( (grep -ciE 'time forfeit|loses on time|illegal|disconnect|stall|crash' "$pgn" "$log" 2>/dev/null || true) |
    awk -F: '{ s += $NF } END { print s + 0 }')
  local label_b
  if [[ $b == sf* ]]; then label_b="stockfish ${b#sf}"; else label_b="MorVane $b"; fi
  awk -v w="$w" -v l="$l" -v d="$d" -v a="MorVane $a" -v b="$label_b" -v gap="$(claimed "$a" "$b")" \
    -v faults="$faults" '
    function elo(s) { if (s <= 0) return -999; if (s >= 1) return 999; return -400 * log(1 / s - 1) / log(10) }
    BEGIN {
      n = w + l + d; s = (w + d / 2) / n
      var = (w * (1 - s) ^ 2 + l * s ^ 2 + d * (0.5 - s) ^ 2) / n
      se = sqrt(var / n)
      e = elo(s); lo = elo(s - 1.96 * se); hi = elo(s + 1.96 * se)
      # A level against the same level: a score of 40-60%; a gap: within 100 Elo.
      if (gap == 0) ok = (s >= 0.4 && s <= 0.6) ? "yes" : "no"
      else ok = (e - gap <= 100 && gap - e <= 100) ? "yes" : "no"
      printf "%-14s %-15s %5d %4d-%d-%d %6.1f%% %+6.0f (%+.0f..%+.0f) %+6d %-6s %d\n", a, b, n, w, l, d, 100 * s, e, lo, hi, gap, ok, faults
    }'
}

printf '%-14s %-15s %5s %-10s %7s %-22s %6s %-6s %s\n' "engine" "opponent" "games" "W-L-D" "score" "Elo (95%)" "claim" "within" "faults"
for row in $rows; do
  run_row "${row%%:*}" "${row##*:}"
done
echo "(PGNs and logs in $dir; $tc, $(basename "$manager"), concurrency $concurrency)"
