#!/usr/bin/env bash
# A UCI match under fastchess, which checks every info line it reads: a pv
# move that is illegal, a pv that goes on after a mate, a stalemate, a
# third occurrence or the fifty-move rule, and a bestmove that is not the
# last line 1's first move are all warnings. Those about this engine, and
# its illegal moves, losses on time, disconnects and stalls, fail the match;
# so do two lines of one iteration (MultiPV) that begin with the same move,
# which fastchess does not check: that is read from its log of the engine's
# output here.
#
#   tools/fastchess-match.sh [ENGINE] [ENGINE OPTIONS ...]
#
# ENGINE OPTIONS are fastchess's, for this engine only: option.MultiPV=3,
# option.Threads=4, option.Hash=1024, ...
#
# Environment:
#   FASTCHESS         the fastchess binary (default: fastchess on the PATH)
#   MATCH_OPPONENT    the other engine (default Debian's stockfish, played
#                     at UCI_Elo 1700)
#   MATCH_GAMES       games, an even number: each opening is played with both
#                     colours (default 20)
#   MATCH_TC          fastchess's tc= (default 10+0.1)
#   MATCH_CONCURRENCY games at once (default 4)
#   MATCH_DIR         keep fastchess's log (with the engines' traffic), the PGN
#                     and its output here
#                     (default a temporary directory, removed after a clean
#                     match)
#
# Exit status 0 the match was clean, 1 a fault was found, 77 fastchess or the
# opponent is missing. The last line is the verdict.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
engine=${1:-$here/../build/morvane}
(($# > 0)) && shift
fastchess=${FASTCHESS:-fastchess}
games=${MATCH_GAMES:-20}
tc=${MATCH_TC:-10+0.1}
concurrency=${MATCH_CONCURRENCY:-4}
if [[ -n ${MATCH_OPPONENT:-} ]]; then
  opponent=(cmd="$MATCH_OPPONENT")
else
  opponent=(cmd=/usr/games/stockfish option.UCI_LimitStrength=true option.UCI_Elo=1700)
fi
for tool in "$fastchess" "${opponent[0]#cmd=}"; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[[ -x $engine ]] || { echo "FAIL: engine $engine not found"; exit 1; }
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")

if [[ -n ${MATCH_DIR:-} ]]; then
  work=$MATCH_DIR
  mkdir -p "$work"
  rm -f "$work"/games.pgn "$work"/fastchess.log "$work"/out.txt
  keep=1
else
  work=$(mktemp -d)
  keep=0
fi

echo "fastchess match: $(basename "$engine")${*:+ $*} vs ${opponent[0]#cmd=}, $games games at $tc, $concurrency at once"
status=0
(cd "$work" && "$fastchess" \
  -engine cmd="$engine" name=MorVane "$@" \
  -engine name=Opponent "${opponent[@]}" \
  -each tc="$tc" \
  -openings file="$here/match-openings.fen" format=epd order=sequential \
  -rounds $((games / 2)) -repeat -concurrency "$concurrency" \
  -pgnout file="$work/games.pgn" \
  -log file="$work/fastchess.log" level=info engine=true) >"$work/out.txt" 2>&1 || status=$?

grep -A4 '^Results of' "$work/out.txt" | sed -n '1p;4p' || true
faults=0
if ((status != 0)); then
  echo "FAIL: fastchess ended with status $status"
  faults=1
fi
# A game's first name is White's: the engine's own endings are those of its colour.
ends=$(grep -E '^Finished game' "$work/out.txt" |
  sed -nE 's/.*\(MorVane vs .*\{White (.*)\}$/\1/p; s/.*vs MorVane\).*\{Black (.*)\}$/\1/p' |
  grep -E 'illegal move|loses on time|disconnects|stalls' || true)
if [[ -n $ends ]]; then
  echo "FAIL: games the engine lost by fault:"
  sort <<<"$ends" | uniq -c
  faults=1
fi
warnings=$(grep -E '^Warning;.* (from|by) MorVane$' "$work/out.txt" || true)
if [[ -n $warnings ]]; then
  echo "FAIL: fastchess's warnings about the engine (the info lines follow them in $work/out.txt):"
  sed -E 's/ - move [^ ]+//; s/ move [^ ]+ played/ played/' <<<"$warnings" | sort | uniq -c
  faults=1
fi
# The log's lines name the game's thread, one engine process each. A line
# without "nodes" is the lead taken inside a stopped iteration, bounds are
# not lines of their own: neither counts.
repeats=$(awk '/ MorVane ---> /{
    tid = $4; sub(/.*---> /, "")
    if ($1 == "bestmove") { search[tid]++; next }
    if ($1 != "info" || !/ multipv / || !/ nodes / || !/ pv / || /bound/) next
    for (i = 1; i < NF; i++) { if ($i == "depth") d = $(i + 1); if ($i == "multipv") k = $(i + 1); if ($i == "pv") m = $(i + 1) }
    key = tid SUBSEP search[tid] SUBSEP d SUBSEP m
    if (key in seen && seen[key] != k) { n++; if (n == 1) first = $0 }
    seen[key] = k
  } END { if (n) print n " lines, the first: " first }' "$work/fastchess.log")
if [[ -n $repeats ]]; then
  echo "FAIL: lines of one iteration that begin with the same move as another line: $repeats"
  faults=1
fi
finished=$(grep -c '^Finished game' "$work/out.txt" || true)
if ((finished != games)); then
  echo "FAIL: $finished of $games games finished"
  faults=1
fi

if ((faults)); then
  echo "logs kept in $work"
  echo "fastchess match FAILED"
  exit 1
fi
((keep)) || rm -rf "$work"
echo "fastchess match clean"
