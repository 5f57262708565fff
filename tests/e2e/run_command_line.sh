#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program, given a source file on its command line, runs its window's program on it: a
# recording script receives exactly its arguments and runs in the file's folder, started directly
# ("direct") or, being a console program, by the runner inside an xterm window ("terminal").
# Usage: run_command_line.sh TESSARO_EXECUTABLE TESSARO_RUNNER direct|terminal
set -euo pipefail

tessaro=$1
runner=$2
mode=$3
skip=77
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under scripts/with-desktop.sh"; exit $skip; }
command -v wmctrl >/dev/null || { echo "wmctrl is missing"; exit $skip; }
if [ "$mode" = terminal ]; then
    command -v xterm >/dev/null || { echo "xterm is missing"; exit $skip; }
    export TESSARO_TERMINAL=xterm
else
    export TESSARO_TERMINAL=
fi
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/wait_for.sh"

# A fresh copy of the program, so that its settings file beside it is ours, with its runner.
cp "$tessaro" "$work/tessaro"
cp "$runner" "$work/tessaro-runner"
cat >"$work/record.sh" <<'SH'
#!/bin/sh
# Records its folder and arguments (NUL-separated) and the name of the process that started it.
out=$(dirname "$0")
cat "/proc/$PPID/comm" >"$out/parent"
printf '%s\0' "$(pwd -P)" "$@" >"$out/argv.part"
mv "$out/argv.part" "$out/argv"
SH
chmod +x "$work/record.sh"
title="E2E $mode"
cat >"$work/tessaro.INI" <<INI
[0]
FormTitle=$title
Executable=$work/record.sh
ExecOption=-x "%F" %B.%E %B
INI

mkdir "$work/my src"
name='a b $(x) "q" 100%B.tex'
: >"$work/my src/$name"

"$work/tessaro" "$work/my src/$name" &
pid=$!
running() { kill -0 "$pid" 2>/dev/null; }
wait_for test -e "$work/argv" || { echo "the program was not run"; exit 1; }

printf '%s\0' "$(cd "$work/my src" && pwd -P)" -x "$name" "$name" "${name%.tex}" >"$work/expected"
cmp "$work/expected" "$work/argv" || {
    echo "expected:"; tr '\0' '\n' <"$work/expected"
    echo "got:"; tr '\0' '\n' <"$work/argv"
    exit 1
}
if [ "$mode" = terminal ]; then
    [ "$(cat "$work/parent")" = tessaro-runner ] || { echo "started by $(cat "$work/parent")"; exit 1; }
fi

# Closing the main window ends the program normally.
wait_for wmctrl -c "$title" || { echo "no window titled $title"; exit 1; }
wait_for eval '! running' || { echo "the program did not end"; exit 1; }
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "the program ended with $status"; exit 1; }
