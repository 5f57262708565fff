#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tessaro and the benchmark programs (release build in build/bench) and prints the
# benchmark table in markdown: each figure measured side by side with its floor (A B A B ...),
# medians and ratios. Runs on a private virtual X server with openbox, like the window tests, a
# window's move once more on two monitors, and the start-up once more under KWin.
# TESSARO_BENCH_PAIRS sets the number of A B pairs per figure (default 15).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh --test
cmake --preset bench >/dev/null
cmake --build build/bench -j "$(nproc)" >/dev/null

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
memory=$(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo)
disk=$(df -T "${TMPDIR:-/tmp}" | awk 'NR == 2 {print $2}')
echo "Machine: $cpu, $(nproc) cores, $memory RAM, $(uname -sr), ${TMPDIR:-/tmp} on $disk;" \
    "Qt $(pkg-config --modversion Qt6Core); $(date -u +%Y-%m-%d)"
echo
scripts/with-desktop.sh build/bench/bench/tessaro_bench "${TESSARO_BENCH_PAIRS:-15}" 2> >(
    grep -v -e 'raise()' -e XDG_RUNTIME_DIR >&2)
# A window's move on a desktop of two monitors.
scripts/with-desktop.sh --two-monitors left build/bench/bench/tessaro_bench \
    "${TESSARO_BENCH_PAIRS:-15}" two-monitors 2> >(grep -v -e 'raise()' -e XDG_RUNTIME_DIR >&2)
# Start-up again under KWin, which hid utility windows of inactive programs and so made start-up
# wait for windows it never showed.
scripts/with-desktop.sh --wm kwin build/bench/bench/tessaro_bench "${TESSARO_BENCH_PAIRS:-15}" \
    KWin 2> >(grep -v -e 'raise()' -e XDG_RUNTIME_DIR -e kwin -e dbus >&2)
