#!/usr/bin/env bash
# A short match in the real GUI with the engine speaking UCI: xboard, under
# Xvfb, runs it through polyglot (Debian's UCI-to-xboard adapter) against
# Fairy-Max, and tools/xboard-match.sh checks the games as it does its own:
# losses on time, illegal or refused moves (polyglot resigns for an illegal
# engine move), forfeits, false claims, crashes and hangs. The last line of
# a clean match is "uci match clean".
#
#   tools/uci-match.sh [ENGINE]        (default: build/morvane)
#
# Defaults here: 2 games at 0:20 a side, Fairy-Max; every MORVANE_MATCH_*
# setting of tools/xboard-match.sh applies (MORVANE_MATCH_OPPONENT,
# MORVANE_MATCH_TC, MORVANE_MATCH_DIR, MORVANE_MATCH_REPORT, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export MORVANE_MATCH_PROTOCOL=uci
export MORVANE_MATCH_TC=${MORVANE_MATCH_TC:-0:20}
export MORVANE_MATCH_OPPONENT=${MORVANE_MATCH_OPPONENT:-/usr/games/fairymax}
exec "$here/xboard-match.sh" "$@"
