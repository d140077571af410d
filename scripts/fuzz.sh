#!/usr/bin/env bash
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

for target in "${targets[@]}"; do
    corpus=build-checked/corpus/$target
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/seeds/$target" ] && seeds=("fuzz/seeds/$target")
    echo "== $target: ${seconds}s"
    log=build-checked/$target.log
    status=0
    build-checked/bin/"$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build-checked/ "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
    grep -E '^stat::number_of_executed_units|Done [0-9]+ runs|==[0-9]+==ERROR|^SUMMARY' "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -40 "$log"
        echo "$target found a failure (exit $status); the input is in build-checked/"
        exit 1
    fi
done
