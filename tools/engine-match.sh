#!/usr/bin/env bash
# A match between two engine builds in the real GUI: several xboard
# instances under Xvfb play in parallel, each from its own slice of a FEN
# file (every position twice, once with each colour), and the games are
# tallied from the first engine's side with an Elo estimate and its 95%
# interval.
#
#   tools/engine-match.sh NEW_ENGINE OLD_ENGINE FEN_FILE [PARALLEL] [TC] [INC]
#
# PARALLEL xboard instances (default 10), TC minutes[:seconds] a side
# (default 0:10), INC seconds a move (default 0.1). Games = 2 x the FEN
# lines. Logs and PGNs stay in MATCH_DIR (default a new temporary directory).
# tools/match-openings.fen holds 100 balanced start positions: random
# openings of 6 to 8 plies, kept when Debian's stockfish at depth 12 scored
# them within 60 centipawns.
set -euo pipefail

new=$(realpath "$1")
old=$(realpath "$2")
fens=$(realpath "$3")
parallel=${4:-10}
tc=${5:-0:10}
inc=${6:-0.1}
dir=${MATCH_DIR:-$(mktemp -d)}
mkdir -p "$dir"

total=$(grep -c . "$fens")
per=$(((total + parallel - 1) / parallel))
split -l "$per" -d -a 2 "$fens" "$dir/slice."
echo "engine match: $(basename "$new") vs $(basename "$old"), $((2 * total)) games, $tc + $inc s, $parallel in parallel, logs in $dir"

pids=()
for slice in "$dir"/slice.[0-9][0-9]; do
  n=$(grep -c . "$slice")
  work=$slice.d
  mkdir -p "$work"
  home=$(mktemp -d)
  # A fresh HOME and settings file each: xboard must not reuse saved
  # settings, nor the instances share one.
  (cd "$work" && HOME=$home timeout --kill-after=10 $((2 * n * 200 + 120)) \
    xvfb-run -a /usr/games/xboard \
    -settingsFile "$home/xboardrc" -saveSettingsFile "$home/xboardrc" -saveSettingsOnExit false \
    -fcp "$new" -fd "$work" -fn "new" -scp "$old" -sd "$work" -sn "old" \
    -matchGames $((2 * n)) -tc "$tc" -inc "$inc" -lpf "$slice" -lpi -2 \
    -autoCallFlag true -testClaims true -xexit -xpopup -soundProgram "" \
    -saveGameFile "$work/g.pgn" -debug -nameOfDebugFile "$work/d.txt" >"$work/xboard.out" 2>&1; \
    rm -rf "$home") &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || echo "note: an xboard instance ended with status $?"; done

cat "$dir"/slice.*.d/g.pgn >"$dir/all.pgn"
awk '
  /^\[White "/ { white = $2 }
  /^\[Result "/ {
    r = $2
    if (r ~ /1-0/) { if (white ~ /new/) w++; else l++ }
    else if (r ~ /0-1/) { if (white ~ /new/) l++; else w++ }
    else if (r ~ /1\/2/) d++
    else u++
  }
  END {
    n = w + d + l
    if (n == 0) { print "no finished games"; exit 1 }
    s = (w + d / 2) / n
    var = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
    se = sqrt(var / n)
    printf "new: +%d =%d -%d of %d (unfinished %d), score %.1f%%\n", w, d, l, n, u, 100 * s
    lo = s - 1.96 * se; hi = s + 1.96 * se
    if (s <= 0 || s >= 1) { print "Elo: unbounded (all one way)"; exit 0 }
    elo = -400 * log(1 / s - 1) / log(10)
    elo_lo = lo > 0 ? -400 * log(1 / lo - 1) / log(10) : -1e9
    elo_hi = hi < 1 ? -400 * log(1 / hi - 1) / log(10) : 1e9
    printf "Elo difference %+.0f, 95%% interval %+.0f to %+.0f\n", elo, elo_lo, elo_hi
  }' "$dir/all.pgn"
echo "losses on time: $(grep -c 'on time' "$dir/all.pgn" || true) (by side: $(grep -o '[A-Za-z]* wins on time\|[A-Za-z]* loses on time' "$dir/all.pgn" | sort | uniq -c | tr '\n' ' '))"
