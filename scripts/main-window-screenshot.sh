#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's pictures of the program on a virtual X server, its port on the DEMO phone:
#   scripts/main-window-screenshot.sh [write|compare|laptop|ports|station|all] [PROGRAM]
# write (the default) gives docs/main-window.png, the window after a Write SIM; compare gives
# docs/compare-with-sim.png, File > Compare with SIM after three edits made since that Write SIM,
# with the list of what differs beside the window; laptop gives docs/main-window-1366x768.png, the
# whole of a 1366x768 screen with a 40-pixel panel along its bottom after a Write SIM; ports gives
# docs/port-list.png, the settings dialog with its port list open; station gives
# docs/station-window.png, File > Program a batch... with two of three units programmed from the
# window's fields onto a simulated phone with a tray of SIM cards (phone-sim beside the program);
# all takes each of them. Needs
# xvfb, xdotool, x11-utils and imagemagick besides the build (./project.sh run builds it), and
# makes the pictures smaller with optipng where it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = all ]; then
    for scene in write compare laptop ports station; do "$0" "$scene" "${@:2}"; done
    exit
fi

if [ "${1:-}" != --inside ]; then
    scene=${1:-write}
    screen=1500x860
    case "$scene" in
    write) picture=docs/main-window.png ;;
    compare) picture=docs/compare-with-sim.png ;;
    laptop) picture=docs/main-window-1366x768.png screen=1366x768 ;;
    ports) picture=docs/port-list.png ;;
    station) picture=docs/station-window.png ;;
    *) echo "usage: $0 [write|compare|laptop|ports|station|all] [PROGRAM]" >&2 && exit 2 ;;
    esac
    program=$(realpath "${2:-build/bin/Corvane_Programmer}")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # A copy of the program with a settings file of its own, so no real settings change, and
    # backups of its own, so none lands among the user's.
    cp "$program" "$work/Corvane_Programmer"
    cp "$(dirname "$program")/phone-sim" "$work/phone-sim"
    printf '[Settings]\r\nPort_Number=DEMO simulated phone\r\n' >"$work/Corvane_Programmer.ini"
    XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} XDG_STATE_HOME=$work/state \
        xvfb-run -a -s "-noreset -screen 0 ${screen}x24" "$0" --inside "$work/Corvane_Programmer" \
        "$scene" "$picture"
    if command -v optipng >/dev/null; then
        optipng -quiet -o5 -strip all "$picture"
    fi
    echo "$picture written"
    exit
fi

if [ "$3" = laptop ]; then
    # The work area a desktop's panel leaves, as its window manager announces it.
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1366, 728"
fi
"$2" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=
for _ in $(seq 50); do
    window=$(xdotool search --name '^Corvane v6.74 programming tool$' 2>/dev/null | head -1) && break
    sleep 0.1
done
sleep 1 # Timer2 opens the port
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 566))
# A click at a place of the client area, as the layout gives it (below the menu bar).
click_at() { xdotool mousemove $((X + $1)) $((Y + menu + $2)) click 1; }
click_at 496 24 # Write SIM
sleep 2
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
if [ "$3" = compare ]; then
    click_at 20 27 # entry 81: its first digit becomes a 7
    xdotool key Home type 7
    click_at 446 64  # Foreign Call Enabled
    click_at 196 80  # Z2 Used
    xdotool mousemove $((X + 20)) $((Y + 10)) click 1 # File
    sleep 0.5
    xdotool key Down Down Down Return # Load, Save, Compare with SIM
    sleep 2
    list=$(xdotool search --name '^Compare with SIM$' | head -1)
    right=$(xdotool getwindowgeometry --shell "$list" | sed -n 's/^X=//p')
    crop="$((right + 470 - X))x${HEIGHT}+${X}+${Y}"
fi
if [ "$3" = ports ]; then
    xdotool mousemove $((X + 58)) $((Y + 10)) click 1 # Settings
    sleep 1
    dialog=$(xdotool search --name '^Settings$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
    xdotool mousemove $((DIALOG_X + 105)) $((DIALOG_Y + 38)) click 1 # the port box's arrow
    sleep 1
    crop="275x150+${DIALOG_X}+${DIALOG_Y}"
fi
if [ "$3" = laptop ]; then
    xdotool mousemove 1365 767
    import -window root "$4"
    # The panel itself: a desktop's, which this server has not.
    convert "$4" -fill '#3c3f44' -draw 'rectangle 0,728 1365,767' "$4"
    exit
fi
if [ "$3" = station ]; then
    folder=$(dirname "$2")
    printf 'unit,81,85\nAlpha,611111111,\nBravo,622222222,1234\nCharlie,633333333,\n' \
        >"$folder/estate.csv"
    "$folder/phone-sim" --baud 115200 --sims "$folder/a.txt,$folder/b.txt,$folder/c.txt" \
        >"$folder/phone-sim.out" &
    phone=$!
    trap 'kill "$pid" "$phone" 2>/dev/null || true' EXIT
    sleep 0.5
    tty=$(head -1 "$folder/phone-sim.out")
    xdotool mousemove $((X + 20)) $((Y + 10)) click 1 # File
    sleep 0.5
    xdotool key Down Down Down Down Down Down Return # ..., Program a batch...
    sleep 1
    station=$(xdotool search --name '^Program a batch$' | head -1)
    # From the template's first choice: its file, the units file, the log, the ports.
    xdotool key Tab Tab type "$folder/estate.csv"
    xdotool key Tab Tab ctrl+a
    xdotool type "$tty"
    xdotool key Return
    sleep 2.5
    kill -USR2 "$phone" # Alpha is done: the next card goes in
    sleep 2.5
    eval "$(xdotool getwindowgeometry --shell "$station")"
    crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
fi
xdotool mousemove $((X + 420)) $((Y + HEIGHT + 40))
import -window root -crop "$crop" +repage "$4"
