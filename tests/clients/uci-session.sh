#!/bin/sh
# Runs uci-session.js against ENGINE, with node and the client modules that
# "npm ci" in this folder installs.
#
#   tests/clients/uci-session.sh ENGINE
#
# Exit status: that of uci-session.js, or 77 (skipped) when node or the
# modules are missing; 1 instead with MORVANE_MATCH_REQUIRED=1, as in CI.
here=$(cd "$(dirname "$0")" && pwd)
missing=""
if ! command -v node >/dev/null 2>&1; then
  missing="node (Debian: apt-get install nodejs npm)"
elif ! (cd "$here" && node -e 'require.resolve("node-uci"); require.resolve("chess.js")') >/dev/null 2>&1; then
  missing="the client modules (run: npm ci --prefix $here)"
fi
if [ -n "$missing" ]; then
  if [ "${MORVANE_MATCH_REQUIRED:-0}" = 1 ]; then
    echo "FAIL: $missing not installed (MORVANE_MATCH_REQUIRED=1: the UCI session may not be skipped)"
    exit 1
  fi
  echo "skipped: $missing not installed"
  exit 77
fi
exec node "$here/uci-session.js" "$@"
