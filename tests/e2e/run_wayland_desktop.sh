#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On a Wayland desktop (Debian's weston, headless, with Xwayland) the real program, started with
# no Qt platform chosen, runs through Xwayland: its six windows are X11 windows there (Qt alone
# would choose Wayland).
# Usage: run_wayland_desktop.sh TESSARO_EXECUTABLE
set -euo pipefail

tessaro=$1
skip=77
for tool in weston Xwayland xwininfo; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit $skip; }
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$plugins/platforms/libqwayland-generic.so" ] || { echo "qt6-wayland is missing"; exit $skip; }

work=$(mktemp -d)
weston_pid=
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/wait_for.sh"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tessaro-e2e
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1280 --height=800 \
    --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
x_display() { grep -o 'xserver listening on display :[0-9]*' "$work/weston.log" | grep -o ':[0-9]*$'; }
wait_for x_display >/dev/null || { echo "weston did not start Xwayland:"; cat "$work/weston.log"; exit 1; }

export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland DISPLAY
DISPLAY=$(x_display)
unset QT_QPA_PLATFORM
export TESSARO_TERMINAL= LC_ALL=C.UTF-8

cp "$tessaro" "$work/tessaro"
title="Wayland e2e"
# A layout the user made in an X11 session; weston places X11 windows itself.
left() { echo $((100 + 150 * $1)); }
top() { echo $((100 + 50 * $1)); }
layout() {
    for n in 0 1 2 3 4 5; do
        printf '[%s]\nLeft=%s\nTop=%s\n' "$n" "$(left "$n")" "$(top "$n")"
    done
}
for n in 0 1 2 3 4 5; do
    printf '[%s]\nFormTitle=%s\nLeft=%s\nTop=%s\n' "$n" "$title" "$(left "$n")" "$(top "$n")"
done >"$work/tessaro.INI"
(cd "$work" && exec ./tessaro) >"$work/tessaro.log" 2>&1 &
pid=$!

six_x11_windows() {
    kill -0 "$pid" 2>/dev/null || { echo "the program ended:"; cat "$work/tessaro.log"; exit 1; }
    [ "$(xwininfo -root -tree | grep -c "\"$title\"")" -eq 6 ]
}
wait_for six_x11_windows || {
    echo "the six windows did not appear on Xwayland:"
    xwininfo -root -tree
    cat "$work/tessaro.log"
    exit 1
}
echo "six windows on Xwayland"

# The places weston chose are not the user's: the quit keeps the stored layout.
kill -TERM "$pid"
wait "$pid" || { echo "the program did not end cleanly:"; cat "$work/tessaro.log"; exit 1; }
pid=
saved=$(awk '/^\[[0-5]\]$/ { print } /^(Left|Top)=/ { print }' "$work/tessaro.INI")
if [ "$saved" != "$(layout)" ]; then
    echo "the stored layout was not kept:"
    diff <(layout) <(echo "$saved") || true
    exit 1
fi
echo "the stored layout kept"
