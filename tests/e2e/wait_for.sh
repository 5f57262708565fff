# SPDX-License-Identifier: MIT
# Sourced by the end-to-end shell tests.
# Polls for a condition every 0.1 s until it holds or 20 s have passed.
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
