#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and checks what a desktop needs to offer Tessaro:
# the program and the runner it starts console programs with, a valid desktop entry that names it
# and its icon, and the icon itself.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/tessaro.desktop"
test -x "$prefix/bin/tessaro"
# Where the installed program looks for its runner: the libexec folder beside its bin folder.
test -x "$prefix/libexec/tessaro/tessaro-runner"
desktop-file-validate "$entry"
grep -qx 'Exec=tessaro %f' "$entry"
grep -qx 'Icon=tessaro' "$entry"
grep -q '^MimeType=.*text/x-tex;' "$entry"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/tessaro.svg"
echo "installation complete and valid"
