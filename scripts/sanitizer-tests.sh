#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the suite of the sanitizer build (scripts/checked-build.sh) under the address and
# undefined-behaviour sanitizers. The tables of late answers spend their time waiting for the
# phone, not in the program: the plain run has them; here they would only wait longer.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/leak-suppressions.txt:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    exec ctest --test-dir build-checked --output-on-failure --timeout 600 \
        -E "$(grep -v "^#" scripts/waiting-tests.txt)" "$@"
