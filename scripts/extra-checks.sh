#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The checks beyond the plain test run, from one sanitizer build (scripts/checked-build.sh): the
# whole suite again under the address and undefined-behaviour sanitizers, then a short run of
# every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/checked-build.sh
scripts/sanitizer-tests.sh -j2
scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
