#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang (libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer)
# in build/fuzz and runs them side by side, each for TESSARO_FUZZ_SECONDS seconds (default 60),
# starting from its corpus in fuzz/corpus/<target>. New inputs go to build/fuzz/corpus/<target>
# (copy the useful ones into the repository); a failing input goes to build/fuzz/artifacts/.
# 0 seconds skips fuzzing. Exits non-zero when a target finds a crash, a hang or a broken property.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${TESSARO_FUZZ_SECONDS:-60}
targets=(settings_text command_pattern log_lines outcome_report line_scan)
if [ "$seconds" = 0 ]; then
    echo "fuzzing skipped (TESSARO_FUZZ_SECONDS=0)"
    exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$(nproc)"

mkdir -p build/fuzz/artifacts
pids=()
for target in "${targets[@]}"; do
    mkdir -p "build/fuzz/corpus/$target"
    # Values longer than the 2,047-byte read limit need room beyond libFuzzer's default length;
    # a log's lines are indexed in blocks of 64 KiB, which its inputs must cross.
    max_len=8192
    [ "$target" = log_lines ] && max_len=$((3 * 65536))
    "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -artifact_prefix="build/fuzz/artifacts/$target-" -print_final_stats=1 \
        "build/fuzz/corpus/$target" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "fuzz_$target: $(grep -E '^stat::number_of_executed_units' "build/fuzz/$target.log" |
            awk '{print $2}') inputs in ${seconds}s, no failure"
    else
        status=1
        echo "fuzz_$target FAILED (build/fuzz/$target.log):"
        tail -n 40 "build/fuzz/$target.log"
    fi
done
exit "$status"
