#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tessaro and starts it; arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/app/tessaro "$@"
