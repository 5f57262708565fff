#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private virtual X server (1280x800) with a window manager and a panel whose
# bars reserve 60 pixels at the left and 30 at the bottom (their struts), so that the work area
# differs from the screen.
#
# With --wm NAME first, the window manager is NAME: openbox (the default), xfwm4 (XFCE), mutter
# (GNOME, in X11 mode) or kwin (KDE), each with its own default settings. The choice is passed on
# in TESSARO_TEST_WM, so that desktops started inside the command use the same manager.
#
# With --two-monitors left|right next, the screen is 2560x800, split into two 1280x800 monitors
# side by side, the named one primary; the bars lie along the whole screen's edges, so the left
# bar is on the left monitor and the bottom bar runs under both.
#
# With --size WxH instead, the one monitor has that size (say 2560x1600 for a screen used at
# 200 %); with --xft-dpi N as well, the X resources give Xft.dpi N, as a desktop set to a larger
# scale does. The bars keep their sizes in the server's pixels.
#
# With --bars "EDGE:THICKNESS:FIRST:LAST ..." last, the panel has these bars instead (see
# tests/support/desktop_panel.cpp), for a panel on one monitor only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    echo "usage: $0 [--wm openbox|xfwm4|mutter|kwin [--undecorated]]" \
        "[--two-monitors left|right | --size WxH [--xft-dpi N]] [--bars BARS] command..." >&2
    exit 2
}

wm=${TESSARO_TEST_WM:-openbox}
if [ "${1:-}" = --wm ]; then
    wm=${2:-}
    shift 2 || usage
fi
case "$wm" in
openbox | xfwm4 | mutter | kwin) ;;
*) usage ;;
esac
export TESSARO_TEST_WM=$wm
undecorated=
if [ "${1:-}" = --undecorated ]; then
    case "$wm" in
    openbox | kwin) undecorated=yes ;;
    *) usage ;;
    esac
    shift
fi

size=1280x800
primary=
xft_dpi=
case "${1:-}" in
--two-monitors)
    case "${2:-}" in
    left | right) primary=$2 ;;
    *) usage ;;
    esac
    size=2560x800
    shift 2
    ;;
--size)
    [[ "${2:-}" =~ ^[0-9]+x[0-9]+$ ]] || usage
    size=$2
    shift 2
    if [ "${1:-}" = --xft-dpi ]; then
        [[ "${2:-}" =~ ^[0-9]+$ ]] || usage
        xft_dpi=$2
        shift 2
    fi
    ;;
esac
width=${size%x*} height=${size#*x}
default_bars="left:60:0:$((height - 1)) bottom:30:0:$((width - 1))"
bars=$default_bars
if [ "${1:-}" = --bars ]; then
    bars=${2:-}
    shift 2 || usage
fi
[ $# -gt 0 ] || usage
# Tests that depend on the bars read them here.
export TESSARO_TEST_BARS=$bars

workdir=$(mktemp -d)
cleanup() {
    stop_desktop
    rm -rf "$workdir"
}
trap cleanup EXIT

# -noreset: the monitors and the resources must outlive the xrandr and xrdb clients that set them.
noreset=
[ -n "$primary$xft_dpi" ] && noreset=-noreset
# Starts the X server and waits until it answers a client. Servers started side by side (ctest
# runs several desktops at once) have been seen to give a display that refused its first clients.
start_server() {
    rm -f "$workdir/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp $noreset \
        3>"$workdir/display" 2>"$workdir/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$workdir/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -s "$workdir/display" ] || return 1
    DISPLAY=":$(cat "$workdir/display")"
    export DISPLAY
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTED >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The panel, built once into build/ and again when its source changes; desktops started side by
# side each build their own copy and the last rename wins.
panel=$root/build/desktop_panel
panel_source=$root/tests/support/desktop_panel.cpp
if [ ! -x "$panel" ] || [ "$panel_source" -nt "$panel" ]; then
    mkdir -p "$root/build"
    g++ -std=c++20 -O1 -o "$workdir/desktop_panel" "$panel_source" -lxcb
    mv -f "$workdir/desktop_panel" "$panel"
fi

if [ "$wm" = openbox ]; then
    cat >"$workdir/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name></theme>
  <desktops><number>1</number></desktops>
XML
    if [ -n "$undecorated" ]; then
        echo '  <applications><application class="*"><decor>no</decor></application></applications>' \
            >>"$workdir/rc.xml"
    fi
    echo '</openbox_config>' >>"$workdir/rc.xml"
fi
if [ "$wm" = kwin ] && [ -n "$undecorated" ]; then
    # KWin's own configuration, in a folder of this desktop's: no decoration plugin at all, and
    # none of its own snapping, which would hide whether the program's snapping works.
    mkdir -p "$workdir/config"
    printf '%s\n' '[org.kde.kdecoration2]' 'NoPlugin=true' '[Windows]' 'BorderSnapZone=0' \
        'WindowSnapZone=0' 'CenterSnapZone=0' >"$workdir/config/kwinrc"
fi
# Session-bus services the desktops' managers ask for; the accessibility bus only slows them.
export NO_AT_BRIDGE=1 GTK_A11Y=none

# The monitors, the resources, the panel and the window manager on the server just started;
# fails when the window manager ends or does not come up.
start_desktop() {
    if [ -n "$primary" ]; then
        # The monitor holding the server's output replaces the output's own whole-screen monitor.
        local left_name=left right_name=right
        if [ "$primary" = left ]; then left_name='*left'; else right_name='*right'; fi
        xrandr --setmonitor "$left_name" 1280/338x800/211+0+0 screen >/dev/null || return 1
        xrandr --setmonitor "$right_name" 1280/338x800/211+1280+0 none >/dev/null || return 1
    fi
    if [ -n "$xft_dpi" ]; then
        echo "Xft.dpi: $xft_dpi" | xrdb -nocpp -merge || return 1
    fi
    # The panel first, as a session starts it: every window manager then computes its work area
    # from the panel's struts.
    # shellcheck disable=SC2086 # one argument per bar
    "$panel" $bars &
    panel_pid=$!
    # The scale a test sets for its own program is not the desktop's: KWin, itself a Qt program,
    # would lay the screen out at that scale.
    # In a process group of its own, so that the whole manager, its session bus included, ends
    # before the server: KWin that loses its server starts itself again, on whatever server comes
    # next under the same display number.
    local unscaled=(setsid env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS
        -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI)
    case "$wm" in
    openbox) "${unscaled[@]}" openbox --config-file "$workdir/rc.xml" >"$workdir/wm.log" 2>&1 & ;;
    xfwm4) "${unscaled[@]}" dbus-run-session -- xfwm4 --compositor=off >"$workdir/wm.log" 2>&1 & ;;
    mutter) "${unscaled[@]}" dbus-run-session -- mutter --x11 --replace >"$workdir/wm.log" 2>&1 & ;;
    kwin)
        local config=()
        [ -z "$undecorated" ] || config=(env "XDG_CONFIG_HOME=$workdir/config")
        "${unscaled[@]}" "${config[@]}" dbus-run-session -- kwin_x11 --replace \
            >"$workdir/wm.log" 2>&1 &
        ;;
    esac
    wm_pid=$!
    # A loaded machine can take a while to start a window manager; the tests mean nothing
    # without it.
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "with-desktop: $wm did not start on $DISPLAY" >&2
    cat "$workdir/wm.log" >&2
    return 1
}

stop_desktop() {
    if [ -n "${wm_pid:-}" ]; then
        # Killed outright: the desktop managers take one to two seconds over an orderly end,
        # which would add up over the tests, and nothing of theirs is kept.
        kill -KILL -- "-$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        # The group's last processes, ended before the server goes; those that are only left to
        # be collected by the system (zombies) run no more.
        for _ in $(seq 50); do
            pgrep -g "$wm_pid" --runstates R,S,D,T,t,I >/dev/null || break
            sleep 0.1
        done
    fi
    for pid in ${panel_pid:-} ${xvfb_pid:-}; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    wm_pid='' panel_pid='' xvfb_pid=''
}

# A server, or a window manager that fails to open it ("Failed to open the display"), is
# replaced by a whole new desktop.
attempts=3
for attempt in $(seq "$attempts"); do
    if start_server; then
        start_desktop && break
    else
        echo "with-desktop: the X server ${DISPLAY:-} did not start or answer" >&2
        cat "$workdir/xvfb.log" >&2
    fi
    echo "with-desktop: attempt $attempt of $attempts failed" >&2
    stop_desktop
    [ "$attempt" -lt "$attempts" ] || exit 1
    echo "with-desktop: starting another X server" >&2
done
# The manager has taken the panel's struts into its work area.
work_area="= 60, 0, $((width - 60)), $((height - 30))"
[ "$bars" = "$default_bars" ] || work_area="= "
for _ in $(seq 100); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q -- "$work_area" && break
    sleep 0.1
done

"$@"
