#!/usr/bin/env bash
# The checks beyond the plain test run, from one sanitizer build (scripts/checked-build.sh): the
# whole suite again under the address and undefined-behaviour sanitizers, then a short run of
# every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/checked-build.sh
# The tables of late answers spend their time waiting for the phone, not in the program: the plain
# run has them; here they would only wait longer.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/leak-suppressions.txt:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-checked --output-on-failure -j2 --timeout 600 \
        -E 'Late_Answer_Op|Runs_After_A_Late_Answer'

scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
