#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The X server goes away under the running program, as when a session ends without asking its
# programs to end: the program saves every setting, a window moved since start-up included, and
# ends without a crash. It brings its own display server, so that ending it ends no other test's.
# Usage: run_lost_display.sh TESSARO_EXECUTABLE TESSARO_RUNNER
set -euo pipefail

tessaro=$1
runner=$2
skip=77
for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit $skip; }
done
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
xvfb=
wm=
pid=
cleanup() {
    for p in $pid $wm $xvfb; do kill -KILL "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/wait_for.sh"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for test -s "$work/display" || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY
openbox >"$work/openbox.log" 2>&1 &
wm=$!
wait_for xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || { echo "openbox did not start"; exit 1; }

# A fresh copy of the program, so that its settings file beside it is ours, with its runner.
cp "$tessaro" "$work/tessaro"
cp "$runner" "$work/tessaro-runner"
printf '[0]\nFormTitle=Main\n[2]\nFormTitle=Moved\nLeft=500\nTop=120\n' >"$work/tessaro.INI"
"$work/tessaro" >"$work/output" 2>&1 &
pid=$!
wait_for xdotool search --onlyvisible --name '^Moved$' >/dev/null ||
    { echo "the window did not show:"; cat "$work/output"; exit 1; }
window=$(xdotool search --onlyvisible --name '^Moved$' | head -1)

# Dropped 4 pixels short of the screen's right edge, it snaps onto it: then the program has the
# move. The position is the frame's outer corner, as the program stores it.
frame() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' '; }
wait_for frame >/dev/null || { echo "the window has no frame"; exit 1; }
IFS=, read -r left right top _ <<<"$(frame)"
client() { xwininfo -id "$window" | sed -n "s/^ *$1: *//p"; }
outer_width=$((left + $(client Width) + right))
snapped=$((1280 - outer_width))
xdotool windowmove --sync "$window" $((snapped - 4)) 300
at_right_edge() { [ "$(client 'Absolute upper-left X')" -eq $((snapped + left)) ]; }
wait_for at_right_edge || { echo "the window did not snap to the right edge"; exit 1; }
[ "$(client 'Absolute upper-left Y')" -eq $((300 + top)) ] || { echo "the window moved down"; exit 1; }

kill -KILL "$xvfb"
status=0
wait "$pid" || status=$?
pid=
echo "the program ended with status $status"
cat "$work/output"
if [ "$status" -ge 128 ]; then
    echo "FAIL: the program ended by signal $((status - 128))"
    exit 1
fi
section() { sed -n "/^\[$1\]/,/^\[/p" "$work/tessaro.INI"; }
if ! section 2 | grep -qx "Left=$snapped" || ! section 2 | grep -qx 'Top=300'; then
    echo "FAIL: the moved window's place was not saved:"
    cat "$work/tessaro.INI"
    exit 1
fi
section 0 | grep -q '^Left=' ||
    { echo "FAIL: the main window's section was not saved:"; cat "$work/tessaro.INI"; exit 1; }
echo "PASS"
