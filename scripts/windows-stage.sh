#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lays the Windows programs out in a folder of their own with everything they need beside them:
# the Qt libraries, the Windows platform plugin and style, the MinGW-w64 runtime, and the licence
# (with Windows line ends, for Notepad and the installer's licence page).
# usage: scripts/windows-stage.sh BUILD_DIR QT_PREFIX TARGET_DIR
set -euo pipefail
build=$1 qt=$2 target=$3

runtime_dirs=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
find_dll() { # name
    for dir in "$qt/bin" "${runtime_dirs[@]}"; do
        [ -f "$dir/$1" ] && { echo "$dir/$1"; return; }
    done
    echo "windows-stage: $1 not found" >&2
    return 1
}

rm -rf "$target"
mkdir -p "$target/platforms" "$target/styles"
cp "$build/bin/Corvane_Programmer.exe" "$build/bin/corvane.exe" "$target/"
for dll in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll; do
    cp "$(find_dll "$dll")" "$target/"
done
cp "$qt/plugins/platforms/qwindows.dll" "$target/platforms/"
sed 's/$/\r/' LICENSE >"$target/LICENSE.txt"
if [ -f "$qt/plugins/styles/qwindowsvistastyle.dll" ]; then
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$target/styles/"
fi
# The programs' own debug tables stay in the build; the shipped files carry none.
x86_64-w64-mingw32-strip --strip-unneeded "$target"/*.exe "$target"/*.dll
