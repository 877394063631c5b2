#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need, on
# Debian 12 (bookworm) or Debian 13 (trixie). Every name below exists in both
# releases: libclang-rt-dev and clang-format follow each release's own clang
# (14 and 19), and the window's icon needs no Qt image plugin, whose package
# is named differently in the two. Any other system stops here, before
# anything is installed, since the names are only known to hold for these two.
set -euo pipefail

release=unknown
if [ -r /etc/os-release ]; then
  release=$(. /etc/os-release && echo "${ID:-?} ${VERSION_ID:-?}")
fi
case $release in
  "debian 12" | "debian 13") ;;
  *)
    echo "install-deps.sh: this is '$release' (from /etc/os-release); only Debian 12 and" \
      "Debian 13 are known. Install the packages listed in scripts/install-deps.sh, or their" \
      "equivalents, by hand." >&2
    exit 1
    ;;
esac

packages=(
  build-essential cmake pkg-config git
  libflint-dev libgmp-dev
  qt6-base-dev qt6-wayland libx11-dev libgl-dev fonts-dejavu-core
  libwayland-dev libwayland-bin
  qt6-translations-l10n qt6-gtk-platformtheme
  libgtest-dev libgmock-dev libbenchmark-dev
  libedit-dev
  clang clang-format libclang-rt-dev
  xvfb xauth x11-utils xdotool imagemagick
  sway wtype jq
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
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
