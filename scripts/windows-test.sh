#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows tests under Wine: lays the programs, their installer, the test programs and the phone
# simulator out in a folder of their own and runs scripts/windows-test-run.sh there. Started by root, the run
# is an unprivileged user's, as every real user's is: the files of others and the ports are then
# what they are for such a user. The window's picture goes to docs/windows-window.png.
# usage: scripts/windows-test.sh BUILD_DIR QT_PREFIX PHONE_SIM
set -euo pipefail
build=$(realpath "$1") qt=$(realpath "$2") phone_sim=$(realpath "$3")

work=$(mktemp -d)
user=nobody
cleanup() {
    if [ "$(id -u)" -eq 0 ]; then
        pkill -u "$user" -f "$work" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

scripts/windows-stage.sh "$build" "$qt" "$work/programs"
# The installer of these very programs, which the run installs and uninstalls.
version=$(sed -n 's/^project(Corvane_Programmer VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
makensis -V2 -DVERSION="$version" -DSTAGE="$work/programs" -DICON="$build/corvane.ico" \
    -DOUTFILE="$work/corvane-setup.exe" packaging/windows/corvane.nsi
cp "$build"/bin/{model,storage,link}_tests.exe "$work/programs/"
cp "$phone_sim" "$work/phone-sim"
cp scripts/windows-test-run.sh scripts/windows-window.sh "$work/"

code=0
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$work/home"
    chown -R "$user:" "$work"
    chmod 755 "$work"
    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
        env HOME="$work/home" XDG_RUNTIME_DIR="$work/home" "$work/windows-test-run.sh" "$work" ||
        code=$?
else
    "$work/windows-test-run.sh" "$work" || code=$?
fi
if [ -f "$work/windows-window.png" ]; then
    mkdir -p docs
    cp "$work/windows-window.png" docs/windows-window.png
fi
exit "$code"
