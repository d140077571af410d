#!/usr/bin/env bash
# The checks beyond the plain test run: the whole suite again under the address and
# undefined-behaviour sanitizers, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

# Light optimisation and line tables only: the sanitizers' reports keep their file and line, and
# the build takes half the time of a full one.
cmake -S . -B build-sanitize -G Ninja -DCORVANE_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    >/dev/null
cmake --build build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/leak-suppressions.txt:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j2 --timeout 600

scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
