#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (in the sanitizer build, scripts/checked-build.sh) and runs each for
# the given number of seconds (default 60), keeping each target's corpus in
# build-checked/corpus/<target>.
#   scripts/fuzz.sh 600          # ten minutes each
#   scripts/fuzz.sh 60 form_fuzz # one target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*_fuzz.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
scripts/checked-build.sh "${targets[@]}"

# One target per core: each run is CPU-bound and independent of the others.
run_target() { # target
    local target=$1 corpus=build-checked/corpus/$1 log=build-checked/$1.log status=0
    mkdir -p "$corpus"
    local seeds=()
    [ -d "fuzz/seeds/$target" ] && seeds=("fuzz/seeds/$target")
    build-checked/bin/"$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build-checked/ "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
    {
        echo "== $target: ${seconds}s"
        grep -E '^stat::number_of_executed_units|Done [0-9]+ runs|==[0-9]+==ERROR|^SUMMARY' "$log" || true
        if [ "$status" -ne 0 ]; then
            tail -40 "$log"
            echo "$target found a failure (exit $status); the input is in build-checked/"
        fi
    } >"$log.summary"
    return "$status"
}

cores=$(nproc)
failed=0
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$cores" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
for target in "${targets[@]}"; do
    cat "build-checked/$target.log.summary"
done
exit "$failed"
