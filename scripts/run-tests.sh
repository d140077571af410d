#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every test of the two builds (build, build-checked), then each fuzz target for
# FUZZ_SECONDS (default 5). Many tests wait (for a timer, a phone's answer, a program to end)
# rather than compute, so three runs share the two cores: the plain suite, the suite under the
# sanitizers, and the tables of late answers, which only wait and run four at a time; the fuzz
# targets start when the plain suite is done. Each run keeps its log; a run that fails shows its
# log whole, one that passes its summary. The runs side by side keep both cores busier than they
# have tests to run, as a machine that does other work would: no test may depend on how fast it is
# served (each waits for its event with a limit that only a hang reaches), so that this costs time
# and never a result. ./project.sh test --busy adds one busy process per core on top.
set -uo pipefail
cd "$(dirname "$0")/.."
waiting=$(grep -v "^#" scripts/waiting-tests.txt)

ctest --test-dir build --output-on-failure -j2 --timeout 300 -E "$waiting" \
    >build/plain-tests.log 2>&1 &
plain=$!
ctest --test-dir build --output-on-failure -j4 --timeout 300 -R "$waiting" \
    >build/waiting-tests.log 2>&1 &
late=$!
scripts/sanitizer-tests.sh -j3 >build-checked/sanitizer-tests.log 2>&1 &
checked=$!

status=0
report() { # title pid log
    echo "== $1"
    if wait "$2"; then
        grep -E 'tests passed|Total Test time' "$3"
    else
        status=1
        cat "$3"
    fi
}
report "the plain suite" "$plain" build/plain-tests.log
# The fuzz targets take the cores the plain suite leaves while the sanitizer suite finishes.
scripts/fuzz.sh "${FUZZ_SECONDS:-5}" >build-checked/fuzz.log 2>&1 &
fuzz=$!
report "the suite under the sanitizers" "$checked" build-checked/sanitizer-tests.log
report "the tables of late answers" "$late" build/waiting-tests.log
echo "== the fuzz targets"
wait "$fuzz" || status=1
cat build-checked/fuzz.log
exit "$status"
