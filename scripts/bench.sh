#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every benchmark, one after the other; each prints its figures (none passes or fails on time).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target link_bench operations_bench read_loop_bench station_bench window_bench phone-sim corvane
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
echo "## The phone link: idle wait and 17 commands"
build/bin/link_bench
echo "## Read, Write and Erase SIM"
build/bin/operations_bench
echo "## Read SIM again and again under load (the README's figure takes 2000 reads each way)"
build/bin/read_loop_bench 200 --load
echo "## The programming station: one and four modems at 115200 baud"
build/bin/station_bench
echo "## The window (offscreen)"
QT_QPA_PLATFORM=offscreen build/bin/window_bench 2>/dev/null
echo "## A peer"
scripts/bench-peer.sh
