#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Tessaro needs to build and run, and with --package to make its Debian
# package or with --test to be tested; does nothing when all are present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-private-dev libgl-dev libxcb1-dev
    libgtest-dev googletest
    libicu-dev
    fonts-ipafont-gothic
    qt6-translations-l10n
    # lrelease and lupdate, and the CMake package that builds the English translation with them
    qt6-l10n-tools qt6-tools-dev
    xdg-utils
)
if [ "${1:-}" = "--test" ]; then
    packages+=(xvfb xauth openbox xdotool x11-utils wmctrl xterm desktop-file-utils clang
               python3 imagemagick)
    # the window managers of XFCE, GNOME and KDE, whose session services start on a private bus
    packages+=(xfwm4 mutter kwin-x11 kwin-style-breeze dbus-daemon)
    # pgrep, which tells when a window manager's processes have ended
    packages+=(procps)
    # xrandr, which splits the test screen into two monitors, and xrdb, which sets Xft.dpi
    packages+=(x11-xserver-utils)
    # a Wayland desktop with Xwayland for tests/e2e/run_wayland_desktop.sh
    packages+=(weston xwayland qt6-wayland)
    # the lint gate, scripts/lint.sh
    packages+=(clang-format clang-tidy)
    # the libFuzzer runtime for fuzz/run.sh
    packages+=(libclang-rt-14-dev)
    # chattr, with which the end-to-end tests make the settings file unwritable for root
    packages+=(e2fsprogs)
    # the package test's checks of the Debian package
    packages+=(lintian appstream)
fi
# scripts/package.sh and the package test make the Debian package (CPack's dependency
# computation needs dpkg-shlibdeps and file).
if [ "${1:-}" = "--package" ] || [ "${1:-}" = "--test" ]; then
    packages+=(dpkg-dev file)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
