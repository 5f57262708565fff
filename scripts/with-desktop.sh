#!/usr/bin/env bash
# Runs a command on a private virtual X server (1280x800) with the openbox window manager, whose
# margins reserve a 60-pixel left bar and a 30-pixel bottom bar so that the work area differs
# from the screen.
#
# With --two-monitors left|right first, the screen is 2560x800, split into two 1280x800 monitors
# side by side, the named one primary; the bars lie along the whole screen's edges, so the left
# bar is on the left monitor and the bottom bar runs under both.
#
# With --size WxH first, the one monitor has that size instead (say 2560x1600 for a screen used
# at 200 %); with --xft-dpi N as well, the X resources give Xft.dpi N, as a desktop set to a larger
# scale does. The bars keep their sizes in the server's pixels.
set -euo pipefail

usage() {
    echo "usage: $0 [--two-monitors left|right | --size WxH [--xft-dpi N]] command..." >&2
    exit 2
}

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

workdir=$(mktemp -d)
cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# -noreset: the monitors and the resources must outlive the xrandr and xrdb clients that set them.
noreset=
[ -n "$primary$xft_dpi" ] && noreset=-noreset
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp $noreset \
    3>"$workdir/display" 2>"$workdir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$workdir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$workdir/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(cat "$workdir/display")"

if [ -n "$primary" ]; then
    # The monitor holding the server's output replaces the output's own whole-screen monitor.
    left_name=left right_name=right
    if [ "$primary" = left ]; then left_name='*left'; else right_name='*right'; fi
    xrandr --setmonitor "$left_name" 1280/338x800/211+0+0 screen >/dev/null
    xrandr --setmonitor "$right_name" 1280/338x800/211+1280+0 none >/dev/null
fi

if [ -n "$xft_dpi" ]; then
    echo "Xft.dpi: $xft_dpi" | xrdb -nocpp -merge
fi

cat >"$workdir/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>30</bottom><left>60</left><right>0</right></margins>
</openbox_config>
XML
openbox --config-file "$workdir/rc.xml" >"$workdir/openbox.log" 2>&1 &
wm_pid=$!
# A loaded machine can take a while to start openbox; the tests mean nothing without it.
wm_ready=no
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { wm_ready=yes; break; }
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
done
if [ "$wm_ready" != yes ]; then
    echo "openbox did not start on $DISPLAY" >&2
    cat "$workdir/openbox.log" >&2
    exit 1
fi
width=${size%x*} height=${size#*x}
work_area="60, 0, $((width - 60)), $((height - 30))"
xprop -root _NET_WORKAREA 2>/dev/null | grep -q "$work_area" || sleep 0.5

"$@"
