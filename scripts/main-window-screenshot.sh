#!/usr/bin/env bash
# Takes docs/main-window.png: the program on a virtual X server, its port on the DEMO phone, after
# a Write SIM. Needs xvfb, xdotool and imagemagick besides the build (./project.sh run builds it).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --inside ]; then
    program=$(realpath "${1:-build/bin/Corvane_Programmer}")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # A copy of the program with a settings file of its own, so no real settings change.
    cp "$program" "$work/Corvane_Programmer"
    printf '[Settings]\r\nPort_Number=DEMO simulated phone\r\n' >"$work/Corvane_Programmer.ini"
    XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} \
        xvfb-run -a -s "-screen 0 1100x860x24" "$0" --inside "$work/Corvane_Programmer"
    echo "docs/main-window.png written"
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
# The Write SIM button, in the middle of its place below the menu bar.
menu=$((HEIGHT - 566))
xdotool mousemove $((X + 496)) $((Y + menu + 24)) click 1
sleep 2
xdotool mousemove $((X + 420)) $((Y + HEIGHT + 40))
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage docs/main-window.png
