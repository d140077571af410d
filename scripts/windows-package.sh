#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer (NSIS, 64-bit) and the portable zip from a Windows build.
# usage: scripts/windows-package.sh BUILD_DIR QT_PREFIX VERSION
set -euo pipefail
build=$1 qt=$2 version=$3
stage=$build/stage/corvane-$version

scripts/windows-stage.sh "$build" "$qt" "$stage"
makensis -V2 -DVERSION="$version" -DSTAGE="$(realpath "$stage")" -DICON="$(realpath "$build/corvane.ico")" \
    -DOUTFILE="$PWD/corvane-$version-setup.exe" packaging/windows/corvane.nsi
# The zip holds one folder, a portable copy: its settings stay beside the programs.
rm -f "corvane-$version-windows.zip"
(cd "$build/stage" && zip -qr9 "$OLDPWD/corvane-$version-windows.zip" "corvane-$version")
