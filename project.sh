#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine for this project, builds it, and then starts the program
# (./project.sh run), runs every test (./project.sh test) or builds the Debian package
# (./project.sh package); ./project.sh windows builds the Windows installer and zip,
# ./project.sh windows-test runs the Windows tests under Wine.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-serialport-dev libgtest-dev libqrencode-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils
    fonts-dejavu-core fonts-liberation fonts-comic-neue
    desktop-file-utils appstream man-db shared-mime-info
    poppler-utils zbar-tools
)
# Only the package step needs these (Debian's package tools and debian/control's Build-Depends).
package_tools=(lintian file devscripts debhelper fakeroot)
# Only the Windows steps need these: the cross compiler, GoogleTest's source, NSIS, zip, Wine, and
# dpkg-source for building Qt from Debian's source; xdotool and imagemagick for the window's test.
windows_tools=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest nsis zip dpkg-dev
    wine wine64 xdotool imagemagick bzip2)

install_missing() { # [more packages...]
    local missing=()
    for p in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# The cache is shared by every build folder and every checkout of the project on this machine.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=true

build() { # build-dir [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}

case "${1:-}" in
run)
    install_missing
    build build
    shift
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: starting under a virtual X server (xvfb-run)."
        exec xvfb-run -a build/bin/Corvane_Programmer "$@"
    fi
    exec build/bin/Corvane_Programmer "$@"
    ;;
test)
    install_missing
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    build build
    scripts/checked-build.sh
    if [ "${2:-}" = --busy ]; then
        # The suite beside one busy process per core, as on a machine that does other work: every
        # test must pass whatever the load. They stop with the suite, however it ends.
        busy=()
        stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
        trap stop_busy EXIT
        trap 'exit 130' INT TERM
        for _ in $(seq "$(nproc)"); do
            sh -c 'while :; do :; done' &
            busy+=($!)
        done
        echo "Running the suite beside ${#busy[@]} busy processes."
    elif [ -n "${2:-}" ]; then
        echo "usage: $0 test [--busy]" >&2
        exit 2
    fi
    scripts/run-tests.sh
    ;;
package)
    install_missing "${package_tools[@]}"
    version=$(dpkg-parsechangelog -S Version)
    # dpkg-buildpackage packs the whole folder it runs in as the source package and writes the
    # package beside it: it runs on the last commit's sources alone, in a folder of its own. The
    # same sources give the same package: every time stamp is the changelog's, and the folder's
    # name is mapped away.
    rm -rf build-package
    mkdir -p "build-package/corvane-$version"
    git archive --format=tar HEAD | tar -xf - -C "build-package/corvane-$version"
    # Debian's build runs with a home of its own; the compiler cache stays the user's.
    CCACHE_DIR=$(ccache -k cache_dir)
    export CCACHE_DIR
    (cd "build-package/corvane-$version" && dpkg-buildpackage -us -uc -j"$(nproc)")
    deb=corvane_${version}_$(dpkg --print-architecture).deb
    cp -f "build-package/$deb" .
    # lintian refuses a package with errors or warnings, pedantic notes included, in the source
    # package as in the programs'.
    lintian --pedantic --fail-on error,warning,pedantic "build-package/corvane_${version}_$(dpkg --print-architecture).changes"
    # Control-flow marking needs a C library start-up built for it, which Debian 12 does not ship
    # (its own programs fail that check too).
    dpkg-deb -x "$deb" build-package/installed
    hardening-check --quiet --nocfprotection build-package/installed/usr/bin/*
    echo "Built $deb: install it with  apt install ./$deb"
    ;;
windows | windows-test)
    install_missing "${windows_tools[@]}"
    # Qt for Windows: QT_WINDOWS_PREFIX when set, otherwise qtbase built once into the cache.
    qt=${QT_WINDOWS_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane/qt6-mingw-6.4.2}
    [ -n "${QT_WINDOWS_PREFIX:-}" ] || scripts/windows-qt.sh "$qt"
    # libqrencode for Windows (the labels' QR codes), built once into the cache.
    qrencode=${XDG_CACHE_HOME:-$HOME/.cache}/corvane/qrencode-mingw-4.1.1
    scripts/windows-qrencode.sh "$qrencode"
    windows_build() { # build-dir [cmake options...]
        local dir=$1
        shift
        # The programs' icon is drawn by the program's own code, here on this machine.
        cmake -S . -B build -G Ninja >/dev/null
        cmake --build build --target icon_export
        mkdir -p "$dir"
        build/bin/icon_export --ico "$dir/corvane.ico" 16 20 24 32 40 48 64 256
        "$qt/bin/qt-cmake" -S . -B "$dir" -G Ninja -DQT_HOST_PATH=/usr \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCORVANE_WINDOWS_ICON="$PWD/$dir/corvane.ico" -DCORVANE_QRENCODE_PREFIX="$qrencode" \
            "$@" >/dev/null
        cmake --build "$dir"
    }
    version=$(sed -n 's/^project(Corvane_Programmer VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    if [ "$1" = windows ]; then
        windows_build build-windows -DCORVANE_TESTS=OFF
        scripts/windows-package.sh build-windows "$qt" "$version"
        echo "Built corvane-$version-setup.exe and corvane-$version-windows.zip"
    else
        windows_build build-windows-tests -DCORVANE_TESTS=ON
        # The phone simulator runs on this machine, on a pseudo-terminal.
        cmake -S . -B build -G Ninja >/dev/null
        cmake --build build --target phone-sim
        scripts/windows-test.sh build-windows-tests "$qt" build/bin/phone-sim
    fi
    ;;
*)
    echo "usage: $0 run|test|package|windows|windows-test" >&2
    exit 2
    ;;
esac
