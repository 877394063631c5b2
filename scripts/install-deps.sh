#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing need.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libflint-dev libgmp-dev
  qt6-base-dev libqt6svg6 libx11-dev libgl-dev fonts-dejavu-core
  qt6-translations-l10n qt6-gtk-platformtheme
  libgtest-dev libgmock-dev libbenchmark-dev
  libedit-dev
  clang clang-format libclang-rt-14-dev
  xvfb xauth x11-utils xdotool imagemagick
  help2man dpkg-dev lintian appstream desktop-file-utils man-db
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
