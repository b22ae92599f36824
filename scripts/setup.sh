#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Quick when everything is there; runs apt-get update once when something is missing.
set -euo pipefail

packages=(
  cmake g++ pkg-config ninja-build ccache mold
  libsdl2-dev libcairo2-dev libpango1.0-dev librsvg2-dev libgdk-pixbuf-2.0-dev libpng-dev libfontconfig-dev
  libpugixml-dev libjsoncpp-dev libssl-dev libphonenumber-dev libspdlog-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
  libatk1.0-dev libatk-bridge2.0-dev libatspi2.0-dev at-spi2-core dbus
  xvfb xauth libxtst6 fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji xdg-utils
  x11vnc x11-apps netpbm
  libwebkit2gtk-4.1-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
