#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package build/package/tessaro_<version>_<arch>.deb from the source tree: a
# release build with Debian's compiler and linker flags (hardening included), then CPack. The
# release date in the change log, the manual page and the AppStream description is that of the
# last commit.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh --package
umask 022
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

cmake --preset package --fresh \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build/package -j "$(nproc)"
rm -f build/package/tessaro_*.deb
cpack --config build/package/CPackConfig.cmake -B build/package >/dev/null
ls build/package/tessaro_*.deb
