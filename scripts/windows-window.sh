#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Inside an X server (scripts/windows-test.sh runs it under xvfb-run): the window program under
# Wine reads the SIM from the DEMO phone, then from the phone on COM8, each read proved by the
# backup it keeps; the window after the DEMO read is WORK_DIR/windows-window.png.
# usage: scripts/windows-window.sh PROGRAM_DIR WORK_DIR
set -euo pipefail
programs=$1 work=$2
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
backups=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Local)/corvane/backups
failures=0

count_backups() { ls "$backups" 2>/dev/null | wc -l; }

read_in_window() { # port picture
    printf '[Settings]\r\nPort_Number=%s\r\n' "$1" >"$programs/Corvane_Programmer.ini"
    local before window pid
    before=$(count_backups)
    # Wine's own text drawing leaves out the capital I of the fonts it has; Qt's drawing does not.
    "$wine" "$programs/Corvane_Programmer.exe" -platform windows:fontengine=freetype \
        >/dev/null 2>&1 &
    pid=$!
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --name '^Corvane v6.74 programming tool$' 2>/dev/null | head -1) && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "FAIL  the window did not show on $1"
        failures=$((failures + 1))
        return
    fi
    sleep 2 # Timer2 opens the port
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The client area (566 high) is at the bottom of what Wine draws, the caption and menu above.
    xdotool mousemove $((X + 284)) $((Y + HEIGHT - 566 + 24)) click 1 # Read SIM
    for _ in $(seq 100); do
        [ "$(count_backups)" -gt "$before" ] && break
        sleep 0.1
    done
    sleep 0.5
    if [ "$(count_backups)" -gt "$before" ]; then
        echo "ok    the window read the SIM on $1"
    else
        echo "FAIL  the window did not read the SIM on $1"
        failures=$((failures + 1))
    fi
    if [ -n "$2" ]; then
        xdotool mousemove $((X + 700)) $((Y + HEIGHT + 40))
        import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
        echo "      picture: $2"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

read_in_window "DEMO simulated phone" "$work/windows-window.png"
read_in_window "COM8" ""
exit "$failures"
