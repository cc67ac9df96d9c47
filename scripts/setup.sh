#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tavrino, builds it and then either starts
# the program or runs the test suite.
#
#   bash scripts/setup.sh run    install what is missing, build, install, start Tavrino
#   bash scripts/setup.sh test   install what is missing, build, install, run every test
#
# TAVRINO_HOME names the program folder (default: ~/Tavrino). It lies outside
# the build tree, so a rebuild never touches a school's data.
set -euo pipefail

mode=${1:-run}
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVRINO_BUILD:-$src/build}
home=${TAVRINO_HOME:-$HOME/Tavrino}
jobs=$(nproc)

packages=(cmake g++ ninja-build ccache pkg-config libgtest-dev libbenchmark-dev libxxhash-dev qt6-base-dev
          qt6-declarative-dev qt6-speech-dev libqt6texttospeech6 qt6-translations-l10n
          fonts-ipafont fonts-ipaexfont espeak-ng poppler-utils xvfb xauth)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_INSTALL_PREFIX="$home" -DTAVRINO_TESTS=ON
cmake --build "$build" -j "$jobs"
cmake --install "$build" >/dev/null

case "$mode" in
run)
    cd "$home"
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        exec xvfb-run -a "$home/Tavrino" "${@:2}"
    fi
    exec "$home/Tavrino" "${@:2}"
    ;;
test)
    export QT_QPA_PLATFORM=offscreen
    cd "$build"
    ctest --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
