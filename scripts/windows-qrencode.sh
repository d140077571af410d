#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# libqrencode for Windows (the labels' QR codes), built once from Debian's source package into
# PREFIX as a static library with its header: the programs carry it inside, no DLL beside them.
# Prints nothing; the build's progress goes to standard error.
# usage: scripts/windows-qrencode.sh PREFIX
set -euo pipefail
prefix=$1
version=4.1.1
[ -f "$prefix/lib/libqrencode.a" ] && [ -f "$prefix/include/qrencode.h" ] && exit 0

work=$prefix.work
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
toolchain=$PWD/packaging/windows/mingw-w64-x86_64.cmake
cd "$work"
echo "Building libqrencode $version for Windows once, into $prefix." >&2

# As for Qt: the source through a private list of Debian's source packages, so that the system's
# apt sources stay as they are. Only the upstream tarball is needed (Debian's changes are to its
# packaging); it is checked against the signed description's checksum.
if [ ! -d "qrencode-$version" ]; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        > apt/sources.list
    apt_private=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache")
    apt-get "${apt_private[@]}" update >&2
    apt-get "${apt_private[@]}" source --download-only "qrencode=$version-1" >&2 || true
    tarball=qrencode_$version.orig.tar.bz2
    sum=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "qrencode_$version-1.dsc" | awk -v f="$tarball" '$3 == f { print $1 }')
    [ -n "$sum" ] && echo "$sum  $tarball" | sha256sum -c --quiet - >&2
    tar -xjf "$tarball"
fi

# The library alone: no command-line tool (it needs libpng), no tests.
cmake -S "qrencode-$version" -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON >&2
cmake --build build >&2
cmake --install build >&2
rm -rf "$work"
