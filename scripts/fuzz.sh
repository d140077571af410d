#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 60), keeping each target's corpus in build-fuzz/corpus/<target>.
#   scripts/fuzz.sh 600          # ten minutes each
#   scripts/fuzz.sh 60 form_fuzz # one target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON \
    -DCORVANE_GUI=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*_fuzz.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
cmake --build build-fuzz --target "${targets[@]}"

for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/seeds/$target" ] && seeds=("fuzz/seeds/$target")
    echo "== $target: ${seconds}s"
    log=build-fuzz/$target.log
    status=0
    build-fuzz/bin/"$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build-fuzz/ "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
    grep -E '^stat::number_of_executed_units|Done [0-9]+ runs|==[0-9]+==ERROR|^SUMMARY' "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -40 "$log"
        echo "$target found a failure (exit $status); the input is in build-fuzz/"
        exit 1
    fi
done
