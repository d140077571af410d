#!/usr/bin/env bash
# Sets up a Debian 12 machine for this project, builds it, and then starts the program
# (./project.sh run), runs every test (./project.sh test) or builds the Debian package
# (./project.sh package); ./project.sh windows builds the Windows installer and zip,
# ./project.sh windows-test runs the Windows tests under Wine.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-serialport-dev libgtest-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils
    fonts-dejavu-core fonts-liberation fonts-comic-neue
    desktop-file-utils appstream man-db
)
# Only the package step needs these.
package_tools=(lintian file)
# Only the Windows steps need these: the cross compiler, GoogleTest's source, NSIS, zip, Wine, and
# dpkg-source for building Qt from Debian's source; xdotool and imagemagick for the window's test.
windows_tools=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest nsis zip dpkg-dev
    wine wine64 xdotool imagemagick)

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
    ctest --test-dir build --output-on-failure -j2 --timeout 300
    if [ -x scripts/extra-checks.sh ]; then
        scripts/extra-checks.sh
    fi
    ;;
package)
    install_missing "${package_tools[@]}"
    # Only what the package ships: no tests, no benchmarks.
    build build-package -DCORVANE_TESTS=OFF
    (cd build-package && cpack)
    deb=$(cd build-package && ls corvane_*.deb)
    mv -f "build-package/$deb" .
    # lintian refuses a package with errors; its warnings are shown.
    lintian --fail-on error "$deb"
    echo "Built $deb: install it with  apt install ./$deb"
    ;;
windows | windows-test)
    install_missing "${windows_tools[@]}"
    # Qt for Windows: QT_WINDOWS_PREFIX when set, otherwise qtbase built once into the cache.
    qt=${QT_WINDOWS_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane/qt6-mingw-6.4.2}
    [ -n "${QT_WINDOWS_PREFIX:-}" ] || scripts/windows-qt.sh "$qt"
    windows_build() { # build-dir [cmake options...]
        local dir=$1
        shift
        "$qt/bin/qt-cmake" -S . -B "$dir" -G Ninja -DQT_HOST_PATH=/usr \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@" >/dev/null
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
