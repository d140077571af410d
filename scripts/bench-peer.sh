#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A peer in the same run: Debian's gammu reads SIM entries 81 to 96 from the simulated phone, and
# so does `corvane read`; prints both median wall times and their ratio.
#   scripts/bench-peer.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

if ! command -v gammu >/dev/null; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends gammu
fi
cmake --build build --target phone-sim corvane >/dev/null

work=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -rf "$work"' EXIT
cp bench/data/unit-phonebook.txt "$work/phonebook.txt"
build/bin/phone-sim --link "$work/phone" --phonebook "$work/phonebook.txt" --baud 115200 \
    >"$work/sim.log" 2>&1 &
sim=$!
for _ in $(seq 50); do [ -e "$work/phone" ] && break; sleep 0.1; done
printf '[gammu]\ndevice = %s\nconnection = at115200\n' "$work/phone" >"$work/gammurc"

# Median wall time in milliseconds of a command run $runs times; stops on a failure.
median_ms() {
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >"$work/out" 2>&1 || { cat "$work/out"; echo "failed: $*" >&2; exit 1; }
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

gammu_ms=$(median_ms gammu -c "$work/gammurc" getmemory SM 81 96)
grep -q "16 entries filled" "$work/out" || { cat "$work/out"; echo "gammu did not read 16 entries" >&2; exit 1; }
corvane_ms=$(median_ms build/bin/corvane read "$work/unit.sim" --port "$work/phone" --baud 115200)
echo "read of entries 81..96 at 115200 baud, median of $runs runs:"
echo "  gammu getmemory SM 81 96   ${gammu_ms} ms"
echo "  corvane read               ${corvane_ms} ms"
awk -v g="$gammu_ms" -v c="$corvane_ms" 'BEGIN { printf "  ratio gammu / corvane     %.1f\n", g / c }'
