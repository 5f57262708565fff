#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the sources with the lint gate (scripts/lint.sh), then builds Tessaro and runs every test:
# the unit and offscreen window tests under AddressSanitizer and UndefinedBehaviorSanitizer, the
# unit tests under ThreadSanitizer, then the whole suite (unit, window, X11 and end-to-end) on a
# virtual X server with openbox, then the X11 window tests and the window end-to-end tests under
# xfwm4, mutter and KWin, then the fuzz targets for a bounded time (TESSARO_FUZZ_SECONDS
# each, default 60; 0 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh --test
scripts/lint.sh
jobs=$(nproc)

cmake --preset asan >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

# The Qt-free libraries and their tests under ThreadSanitizer.
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs"
# ThreadSanitizer holds back a signal's handler while the runner waits for its program, so there
# the runner would forward no hang-up or termination; the runner has one thread, and the other
# builds run that test.
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300 \
    -E '^RunOutcomeTest\.RunnerPassesSignalsOnAndReportsTheEnd$'

cmake --preset ci >/dev/null
cmake --build build/ci -j "$jobs"
scripts/with-desktop.sh ctest --test-dir build/ci --output-on-failure -j "$jobs" "$@"

# The X11 window tests and the end-to-end tests again under the window managers of XFCE, GNOME
# and KDE (test_window_managers_<wm> has run under each already; the package test builds and
# installs the package, which no window manager changes); left out when the command line chose
# the tests.
if [ $# -eq 0 ]; then
    for wm in xfwm4 mutter kwin; do
        scripts/with-desktop.sh --wm "$wm" ctest --test-dir build/ci --output-on-failure \
            -j "$jobs" -L x11 -E '^test_window_managers_'
        scripts/with-desktop.sh --wm "$wm" ctest --test-dir build/ci --output-on-failure \
            -j "$jobs" -L e2e -E '^e2e_package$'
    done
fi

fuzz/run.sh
