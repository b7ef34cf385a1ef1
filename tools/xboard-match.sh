#!/usr/bin/env bash
# A short match in the real GUI: xboard, under Xvfb, plays the engine against
# HoiChess and the result is checked from xboard's own PGN and debug log.
#
#   tools/xboard-match.sh [ENGINE]        (default: build/morvane)
#
# Exit status: 0 the match was clean, 1 a fault was found, 77 xboard, xvfb-run
# or hoichess is not installed (the test is then skipped; 1 instead when
# MORVANE_MATCH_REQUIRED=1, as in CI, where a skipped match must fail).
#
# With MORVANE_MATCH_PROTOCOL=uci (tools/uci-match.sh) the engine speaks UCI
# and xboard runs it through polyglot, which translates; the checks are the
# same, and polyglot's own verdicts (an illegal engine move makes it resign)
# end up in xboard's PGN and log.
#
# Environment:
#   MORVANE_MATCH_PROTOCOL xboard (default) or uci
#   MORVANE_MATCH_NAME     the engine's name in the PGN, as it announces it
#                          (default MorVane; in UCI mode polyglot passes on
#                          the engine's "id name")
#   MORVANE_MATCH_GAMES    games, colours alternating (default 2)
#   MORVANE_MATCH_TC       time per game and side, minutes[:seconds] (default 0:30)
#   MORVANE_MATCH_INC      increment per move in seconds (default 0)
#   MORVANE_MATCH_OPPONENT the other engine's command (default HoiChess)
#   MORVANE_MATCH_FEN      start from the positions of this FEN file, one line
#                          each, every position twice (once with each colour);
#                          xboard sets them up with "edit"
#   MORVANE_MATCH_TIMEOUT  seconds before the whole match counts as hung
#                          (default: 2.5 times the longest possible match + 30)
#   MORVANE_MATCH_DIR      keep the logs in this directory instead of a
#                          temporary one that is removed after a clean match
#   MORVANE_MATCH_REPORT   also write what this script prints to this file
#                          (ctest shows a passing test's output only with -V)
#   MORVANE_MATCH_REQUIRED 1: a missing tool is a failure, not a skip
set -euo pipefail

if [[ -n ${MORVANE_MATCH_REPORT:-} ]]; then
  exec > >(tee "$MORVANE_MATCH_REPORT") 2>&1
fi

here=$(cd "$(dirname "$0")" && pwd)
engine=${1:-$here/../build/morvane}
protocol=${MORVANE_MATCH_PROTOCOL:-xboard}
case $protocol in
  xboard) tools=() ;;
  uci) tools=(/usr/games/polyglot) ;;
  *) echo "FAIL: MORVANE_MATCH_PROTOCOL=$protocol: xboard or uci"; exit 1 ;;
esac
games=${MORVANE_MATCH_GAMES:-2}
tc=${MORVANE_MATCH_TC:-0:30}
inc=${MORVANE_MATCH_INC:-0}

xboard=/usr/games/xboard
hoichess=/usr/games/hoichess
opponent=${MORVANE_MATCH_OPPONENT:-$hoichess -x}
for tool in "$xboard" "${opponent%% *}" xvfb-run xauth "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    if [[ ${MORVANE_MATCH_REQUIRED:-0} == 1 ]]; then
      echo "FAIL: $tool is not installed (MORVANE_MATCH_REQUIRED=1: the match may not be skipped)"
      exit 1
    fi
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
[[ -x $engine ]] || { echo "FAIL: engine $engine not found"; exit 1; }
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")
positions=()
if [[ -n ${MORVANE_MATCH_FEN:-} ]]; then
  [[ -r $MORVANE_MATCH_FEN ]] || { echo "FAIL: FEN file $MORVANE_MATCH_FEN not found"; exit 1; }
  # HoiChess sets positions up with setboard; xboard must know that before
  # its feature list arrives, which is after the first game has begun.
  positions=(-lpf "$(cd "$(dirname "$MORVANE_MATCH_FEN")" && pwd)/$(basename "$MORVANE_MATCH_FEN")" -lpi -2
    -secondFeatures "setboard=1 sigint=0 colors=0 ping=1 time=1")
fi

# Seconds of clock per side and game, from minutes[:seconds].
if [[ $tc == *:* ]]; then
  tc_seconds=$((10#${tc%%:*} * 60 + 10#${tc##*:}))
else
  tc_seconds=$((10#$tc * 60))
fi
# A game of 200 moves a side at most collects 200 increments.
limit=${MORVANE_MATCH_TIMEOUT:-$((games * (tc_seconds + 200 * ${inc%.*}) * 2 * 5 / 2 + 30))}

if [[ -n ${MORVANE_MATCH_DIR:-} ]]; then
  work=$MORVANE_MATCH_DIR
  mkdir -p "$work"
  rm -f "$work"/g.pgn "$work"/d.txt "$work"/xboard.out "$work"/engine-status "$work"/engine-pids "$work"/polyglot.log
  keep=1
else
  work=$(mktemp -d)
  keep=0
fi
home=$(mktemp -d)

# xboard starts the engine through this wrapper, which notes each process's
# exit status: xboard itself does not log an engine that dies mid-game (with
# its pop-ups off it only shows up later as a loss on time).
cat >"$work/morvane-under-test" <<EOF
#!/bin/sh
sh -c 'echo \$\$ >>"\$0"; exec "\$@"' '$work/engine-pids' '$engine' "\$@"
status=\$?
echo "\$status" >>'$work/engine-status'
exit \$status
EOF
chmod +x "$work/morvane-under-test"
first=$work/morvane-under-test
if [[ $protocol == uci ]]; then
  # polyglot runs the wrapper in its working directory (-fd) and logs both
  # sides of its translation there. Its resigning and book are off: every
  # move is the engine's.
  cat >"$work/polyglot.ini" <<EOF
[PolyGlot]
EngineDir = $work
EngineCommand = $work/morvane-under-test
Log = true
LogFile = $work/polyglot.log
Resign = false
Book = false
[Engine]
Hash = 16
EOF
  first="/usr/games/polyglot $work/polyglot.ini"
fi

# An engine that ignored "quit" is still running: end it (the checker has
# already counted it as not ended).
stop_engines() {
  local pid
  for pid in $(cat "$work/engine-pids" 2>/dev/null); do
    if [[ -r /proc/$pid/cmdline && $(tr '\0' ' ' <"/proc/$pid/cmdline") == *"$engine"* ]]; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
}

echo "$protocol match: $(basename "$engine") vs ${opponent%% *}, $games games, $tc + $inc s per side, limit ${limit} s${MORVANE_MATCH_FEN:+, from $MORVANE_MATCH_FEN}"
# xboard finds "~/.xboardrc" through the password database, not $HOME, and
# reads it before the command line: the options below override what matters.
user_rc=$(getent passwd "$(id -u)" | cut -d: -f6)/.xboardrc
[[ -f $user_rc ]] && echo "note: xboard also reads $user_rc"
status=0
# A fresh HOME and a settings file of its own, never saved: xboard would
# otherwise write its settings to ~/.xboardrc on exit and reuse them.
# The opponent is started afresh for every game (-xreuse2): a reused HoiChess
# that claimed a draw by repetition once left xboard's "ping" after the game
# unanswered, and the match hung until the time limit.
# timeout signals its whole process group, Xvfb and the engines included.
(cd "$work" && HOME=$home timeout --kill-after=10 "$limit" \
  xvfb-run -a "$xboard" \
  -settingsFile "$home/xboardrc" -saveSettingsFile "$home/xboardrc" \
  -fcp "$first" -fd "$work" \
  -scp "$opponent" -sd "$work" -xreuse2 \
  -matchGames "$games" -tc "$tc" -inc "$inc" "${positions[@]}" \
  -autoCallFlag true -testClaims true \
  -xexit -xpopup -saveSettingsOnExit false -soundProgram "" \
  -saveGameFile "$work/g.pgn" \
  -debug -nameOfDebugFile "$work/d.txt") >"$work/xboard.out" 2>&1 || status=$?
rm -rf "$home"

if ((status == 124 || status == 137)); then
  echo "FAIL: the match hung: not finished after $limit s"
  "$here/xboard-match-check.sh" "$work" "$games" || true
  stop_engines
  echo "logs kept in $work"
  exit 1
fi
if ((status != 0)); then
  echo "FAIL: xboard ended with status $status"
  cat "$work/xboard.out"
  stop_engines
  echo "logs kept in $work"
  exit 1
fi

# The engines get "quit" as xboard leaves; give the last one a moment to go.
for _ in $(seq 50); do
  started=$(grep -c . "$work/engine-pids" 2>/dev/null || true)
  ended=$(wc -l <"$work/engine-status" 2>/dev/null || echo 0)
  ((ended >= started)) && break
  sleep 0.1
done

if "$here/xboard-match-check.sh" "$work" "$games"; then
  stop_engines
  ((keep)) || rm -rf "$work"
  exit 0
fi
stop_engines
echo "logs kept in $work"
exit 1
