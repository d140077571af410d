#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds build-checked: every test program and every fuzz target in one clang build
# under the address and undefined-behaviour sanitizers, the libraries instrumented for the fuzzer.
# Light optimisation and line tables only: the reports keep their file and line, and the build
# takes half the time of a full one. Arguments: the targets to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=true
cmake -S . -B build-checked -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_SANITIZE=ON \
    -DCORVANE_FUZZ=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build build-checked ${1:+--target "$@"}
