#!/usr/bin/env bash
# The Windows console build must say what the Linux build says. Both engines
# get the same short xboard session (handshake, a few moves at depth 3 with
# one second per move, a few other commands, quit) in an empty working
# directory; the Windows one runs under wine. Their outputs are compared line
# by line after removing what legitimately differs: carriage returns (the
# Windows console writes CR LF), the time and node fields of thinking lines,
# the position key in the board diagram (the key tables are seeded from
# the calendar clock), and UCI's speed and time fields and the lines that come
# by the clock (progress and current move, after a second).
#
#   tools/wine-transcript.sh LINUX_ENGINE WINDOWS_EXE
set -euo pipefail

linux_engine=$(readlink -f "$1")
windows_exe=$(readlink -f "$2")
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/linux" "$work/windows" "$work/prefix"

# The big table keeps slot collisions, which depend on the keys, out of a
# search this small, so both engines search the same tree.
options=(-hash-164)
input='xboard
protover 2
new
sd 3
st 1
ping 7
e2e4
g1f3
variant nocastle
nopost
b1c3
post
force
undo
go
result 1/2-1/2 {stopped}
quit
'

(cd "$work/linux" && printf '%s' "$input" | "$linux_engine" "${options[@]}") >"$work/linux.out"
# A throwaway prefix, no debug chatter, and no prompts to install Mono or Gecko.
(cd "$work/windows" && printf '%s' "$input" |
  WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$wine" "$windows_exe" "${options[@]}") >"$work/windows.out" 2>"$work/wine.err"

normalise() {
  sed -E -e 's/\r$//' \
    -e 's/^( ?[0-9]+ -?[0-9]+) [0-9]+ [0-9]+ /\1 TIME NODES /' \
    -e 's/\([0-9a-f]+,[0-9a-f]+\)$/(KEY)/' "$1"
}
normalise "$work/linux.out" >"$work/linux.txt"
normalise "$work/windows.out" >"$work/windows.txt"

moves=$(grep -c '^move ' "$work/linux.txt" || true)
if ((moves < 3)); then
  echo "FAIL: the Linux engine made $moves moves, expected 3"
  cat "$work/linux.out"
  exit 1
fi
if ! diff -u "$work/linux.txt" "$work/windows.txt"; then
  echo "FAIL: the Windows build (under wine) answers differently (- Linux, + Windows)"
  echo "wine's messages:"
  cat "$work/wine.err"
  exit 1
fi
echo "wine transcript: $(wc -l <"$work/linux.txt") lines alike, $moves moves:"
grep -E '^(move |pong |feature myname|morvane terminating)' "$work/linux.txt"

# The same for a UCI session. Its input ends at once, as a pipe that stays
# open does not work under wine (its pending-input test on a Unix pipe
# waits for the next line); a UCI search stops at the end of input, at its
# first look at the input, so both builds stop at the same node.
uci_input='uci
setoption name Hash value 160
isready
position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1
go depth 4
'
(cd "$work/linux" && printf '%s' "$uci_input" | "$linux_engine") >"$work/linux-uci.out"
(cd "$work/windows" && printf '%s' "$uci_input" |
  WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$wine" "$windows_exe") >"$work/windows-uci.out" 2>>"$work/wine.err"
normalise_uci() { sed -E -e 's/\r$//' -e 's/ nps [0-9]+ / nps N /' -e 's/ time [0-9]+ / time T /' \
  -e '/^info depth [0-9]+ currmove /d' -e '/^info depth [0-9]+ seldepth [0-9]+ nodes /d' "$1"; }
normalise_uci "$work/linux-uci.out" >"$work/linux-uci.txt"
normalise_uci "$work/windows-uci.out" >"$work/windows-uci.txt"
if (($(grep -c '^bestmove ' "$work/linux-uci.txt" || true) != 1)); then
  echo "FAIL: the Linux engine gave no bestmove under UCI"
  cat "$work/linux-uci.out"
  exit 1
fi
if ! diff -u "$work/linux-uci.txt" "$work/windows-uci.txt"; then
  echo "FAIL: the Windows build (under wine) answers differently under UCI (- Linux, + Windows)"
  cat "$work/wine.err"
  exit 1
fi
echo "wine UCI transcript: $(wc -l <"$work/linux-uci.txt") lines alike:"
grep -E '^(id name|bestmove )' "$work/linux-uci.txt"
