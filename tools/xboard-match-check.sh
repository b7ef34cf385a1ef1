#!/usr/bin/env bash
# Checks what xboard left of a match played by tools/xboard-match.sh:
#   WORKDIR/g.pgn          the saved games
#   WORKDIR/d.txt          xboard's debug log (all engine traffic)
#   WORKDIR/xboard.out     xboard's own messages
#   WORKDIR/engine-status  one exit status per process of our engine
# Prints each game and the match score; exit status 1 on any fault.
#
#   tools/xboard-match-check.sh WORKDIR GAMES
#
# MORVANE_MATCH_NAME is our engine's name in the PGN (default MorVane), and
# MORVANE_MATCH_PROTOCOL (xboard or uci) names the match in the verdict.
#
# The texts matched below are xboard 4.9's, seen in its logs for engines that
# misbehave on purpose: "Xboard: Forfeit due to invalid move: e2e5 (...)" for an
# illegal or unreadable move, "False draw claim: '...'" and
# "False win claim: '...'" for a claim xboard finds untrue, "White wins on time"
# for a flag fall, and 'Illegal move "count" from first machine' on its output.
set -uo pipefail

work=$1
games=$2
name=${MORVANE_MATCH_NAME:-MorVane}
protocol=${MORVANE_MATCH_PROTOCOL:-xboard}
pgn=$work/g.pgn
log=$work/d.txt
faults=0
fault() {
  echo "FAIL: $*"
  faults=$((faults + 1))
}

[[ -s $log ]] || fault "xboard wrote no debug log"
if [[ ! -s $pgn ]]; then
  fault "xboard saved no games"
  exit 1
fi

# One line per game: white|black|result|last comment (the game's end reason).
summary=$(awk '
  function flush() {
    if (white == "" && result == "") return
    text = movetext; reason = ""
    while (match(text, /\{[^}]*\}/)) {
      reason = substr(text, RSTART + 1, RLENGTH - 2)
      text = substr(text, RSTART + RLENGTH)
    }
    print white "|" black "|" result "|" reason
    white = black = result = movetext = ""
  }
  /^\[Event / { flush() }
  /^\[White "/ { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white) }
  /^\[Black "/ { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
  /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
  /^[^[]/ { movetext = movetext " " $0 }
  END { flush() }
' "$pgn")

played=$(grep -c . <<<"$summary")
((played == games)) || fault "$played of $games games saved"

wins=0 draws=0 losses=0 n=0
opponent=opponent
while IFS='|' read -r white black result reason; do
  n=$((n + 1))
  if [[ $white == "$name"* ]]; then
    ours=white
    opponent=$black
  elif [[ $black == "$name"* ]]; then
    ours=black
    opponent=$white
  else
    fault "game $n: neither side is $name ($white - $black)"
    continue
  fi
  echo "game $n: $white - $black  $result  {$reason}"
  case $result in
    1-0) [[ $ours == white ]] && wins=$((wins + 1)) || losses=$((losses + 1)) ;;
    0-1) [[ $ours == black ]] && wins=$((wins + 1)) || losses=$((losses + 1)) ;;
    1/2-1/2) draws=$((draws + 1)) ;;
    *) fault "game $n did not finish (result $result)" ;;
  esac
  case $reason in
    *Forfeit* | *"invalid move"* | *[Ii]llegal*)
      fault "game $n: forfeit for a move xboard refused: $reason" ;;
    *"alse"*"claim"*)
      fault "game $n: false claim: $reason" ;;
  esac
  # "White wins on time": Black's flag fell.
  if [[ $reason == *"wins on time"* ]]; then
    if [[ ($ours == white && $reason == Black*) || ($ours == black && $reason == White*) ]]; then
      fault "game $n: $name lost on time"
    fi
  fi
done <<<"$summary"

if [[ -s $log ]]; then
  # xboard's own verdicts, in case a game ended without being saved.
  grep -E '^GameEnds\(.*(Forfeit|[Ff]alse .*claim)' "$log" | sort -u | while read -r line; do
    echo "FAIL: xboard log: $line"
  done | grep . && faults=$((faults + 1))
  # Our engine is "first". A move error or an "Illegal move" means its board
  # and xboard's differ; an "ERROR:" line is fatal; any other "Error" means it
  # did not understand something xboard sent. Through polyglot, an engine
  # fault it cannot translate arrives as "tellusererror".
  grep -E '^[0-9]+ <first : (Error|ERROR|Illegal move|tellusererror)' "$log" | sed 's/^[0-9]* <first : //' | sort | uniq -c |
    while read -r count line; do
      echo "FAIL: engine said ($count times): $line"
  done | grep . && faults=$((faults + 1))
  moves=$(grep -cE '^[0-9]+ <first : move ' "$log" || true)
  ((moves > 0)) || fault "$name sent no move"
  # The time each move took as xboard saw it (from the last line sent to the
  # engine to its move), and the lowest clock it was given.
  awk '/^[0-9]+ >first : time /{ clock = $5 * 10 }
       /^[0-9]+ >first : /{ sent = $1 }
       /^[0-9]+ <first : move /{ used = $1 - sent; n++; total += used
         if (used > longest) { longest = used; at = clock }
         if (lowest == "" || clock < lowest) lowest = clock }
       END { if (n) printf name " moves: %d, %.0f ms on average, longest %d ms (with %d ms on its clock), lowest clock %d ms\n", n, total / n, longest, at, lowest }' name="$name" "$log"
fi
if [[ -s $work/xboard.out ]] && grep -E 'Illegal move|exited unexpectedly|[Ff]atal' "$work/xboard.out"; then
  fault "xboard complained (above)"
fi

# Every engine process must end by itself with status 0: "quit" or end of input.
# The wrapper notes each process as it starts (xboard's log names only
# polyglot when it runs the engine through polyglot).
if [[ -f $work/engine-status ]]; then
  started=$(grep -c . "$work/engine-pids" 2>/dev/null || true)
  ended=$(grep -c . "$work/engine-status" || true)
  bad=$(grep -vcx 0 "$work/engine-status" || true)
  ((bad == 0)) || fault "$name exited with a non-zero status $bad time(s): $(grep -vx 0 "$work/engine-status" | tr '\n' ' ')(above 128: killed by signal status-128)"
  ((ended >= started)) || fault "$started $name processes started, only $ended ended"
else
  fault "no $name process ended"
fi

echo "match result: $name $wins wins, $draws draws, $losses losses ($opponent $losses-$draws-$wins)"
if ((faults)); then
  echo "$faults fault(s)"
  exit 1
fi
echo "$protocol match clean"
