#!/usr/bin/env bash
# Takes the README's pictures of the program on a virtual X server, its port on the DEMO phone:
#   scripts/main-window-screenshot.sh [write|compare] [PROGRAM]
# write (the default) gives docs/main-window.png, the window after a Write SIM; compare gives
# docs/compare-with-sim.png, File > Compare with SIM after three edits made since that Write SIM,
# with the list of what differs beside the window. Needs xvfb, xdotool and imagemagick besides
# the build (./project.sh run builds it).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --inside ]; then
    scene=${1:-write}
    case "$scene" in
    write) picture=docs/main-window.png ;;
    compare) picture=docs/compare-with-sim.png ;;
    *) echo "usage: $0 [write|compare] [PROGRAM]" >&2 && exit 2 ;;
    esac
    program=$(realpath "${2:-build/bin/Corvane_Programmer}")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # A copy of the program with a settings file of its own, so no real settings change, and
    # backups of its own, so none lands among the user's.
    cp "$program" "$work/Corvane_Programmer"
    printf '[Settings]\r\nPort_Number=DEMO simulated phone\r\n' >"$work/Corvane_Programmer.ini"
    XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} XDG_STATE_HOME=$work/state \
        xvfb-run -a -s "-screen 0 1500x860x24" "$0" --inside "$work/Corvane_Programmer" \
        "$scene" "$picture"
    echo "$picture written"
    exit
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
xdotool mousemove $((X + 420)) $((Y + HEIGHT + 40))
import -window root -crop "$crop" +repage "$4"
