#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt 6.4.2 (qtbase) for Windows, built once from Debian's source package into PREFIX: Core, Gui
# and Widgets, shared, without SQL, OpenGL, D-Bus or tablet events. Prints nothing; the build's
# progress goes to standard error.
# usage: scripts/windows-qt.sh PREFIX
set -euo pipefail
prefix=$1
[ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] && exit 0

work=$prefix.work
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
toolchain=$PWD/packaging/windows/mingw-w64-x86_64.cmake
cd "$work"
echo "Building Qt 6.4.2 for Windows once, into $prefix." >&2
echo "This takes a while (well over an hour on two cores); later builds reuse it." >&2

# The source comes through a private list of Debian's source packages, so that the system's apt
# sources stay as they are.
if [ ! -d qtbase-everywhere-src-6.4.2 ]; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        > apt/sources.list
    apt_private=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache")
    echo "[1/4] Fetching the source of qt6-base 6.4.2 from Debian" >&2
    apt-get "${apt_private[@]}" update >&2
    apt-get "${apt_private[@]}" source --download-only qt6-base=6.4.2+dfsg-10 >&2
    dpkg-source -x qt6-base_6.4.2+dfsg-10.dsc qtbase-everywhere-src-6.4.2 >&2
    # Without OpenGL, 6.4.2's Windows platform plugin asks for software OpenGL all the same.
    sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
        qtbase-everywhere-src-6.4.2/src/plugins/platforms/windows/qwindowswindow.cpp
fi

echo "[2/4] Configuring" >&2
# Debian's source leaves out the tablet library's header, hence no tablet events.
cmake -S qtbase-everywhere-src-6.4.2 -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_system_zlib=OFF >&2
echo "[3/4] Compiling (ninja shows [done/all])" >&2
nice -n 10 cmake --build build >&2
echo "[4/4] Installing into $prefix" >&2
cmake --install build >&2
x86_64-w64-mingw32-strip --strip-unneeded "$prefix"/bin/*.dll "$prefix"/plugins/*/*.dll
cp "$toolchain" "$prefix/"
rm -rf "$work"
