#!/usr/bin/env bash
# Runs scripts/test.sh in a fresh, minimal Debian 13 (trixie) system that
# holds nothing but a clone of this checkout's HEAD, as a new user of Debian
# 13 would meet the project. The system is a chroot made by debootstrap from
# the Debian mirror that this machine's apt uses, in a temporary folder that
# is removed afterwards. Commits only: changes not yet committed are not in
# the clone.
#
#   scripts/test-debian13.sh
#
# JOBS (scripts/jobs.sh) reaches scripts/test.sh inside the chroot.
#
# Needs root (it asks sudo otherwise) and Debian's package mirror; installs
# debootstrap when it is missing. Exits with the status of scripts/test.sh
# inside the chroot, or 1 when the chroot cannot be made or cleaned up.
#
# Nothing outside the temporary folder is mounted, changed or removed. The
# folder is removed only once nothing is mounted under it any more; if an
# unmount fails, the folder is left, named, for a look by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -- "$0" "$@"
fi

fail() {
  echo "test-debian13.sh: $*" >&2
  exit 1
}

# The Debian archive of this machine's apt: the first "deb" source, one-line
# (sources.list) or deb822 (*.sources), for this release's own suite, so that
# neither a security nor an updates archive nor a third-party one is taken.
host_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$host_codename" ] || fail "/etc/os-release names no release codename; is this Debian?"
mirror_from_apt() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -r "$f" ] || continue
    awk -v suite="$host_codename" '
      $1 == "deb" {
        i = 2
        if ($2 ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) == suite) { print $i; exit }
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -r "$f" ] || continue
    awk -v suite="$host_codename" '
      BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^[ \t]*#/ || index($i, ":") == 0) continue
          key = tolower(substr($i, 1, index($i, ":") - 1))
          value = substr($i, index($i, ":") + 1)
          gsub(/^[ \t]+|[ \t]+$/, "", value)
          if (key == "types") types = value
          else if (key == "uris") uris = value
          else if (key == "suites") suites = value
          else if (key == "enabled") enabled = tolower(value)
        }
        if (enabled != "no" && (" " types " ") ~ / deb / && (" " suites " ") ~ (" " suite " ")) {
          split(uris, u, " "); print u[1]; exit
        }
      }' "$f"
  done
}
mirror=$(mirror_from_apt | head -n 1)
[ -n "$mirror" ] || fail "no 'deb' source for suite '$host_codename' in /etc/apt/sources.list or /etc/apt/sources.list.d/; cannot tell which Debian mirror to make the chroot from."
case $mirror in
  http://* | https://* | file:/*) ;;
  *) fail "the apt source '$mirror' is not an http, https or file mirror that debootstrap can use." ;;
esac

missing=()
command -v debootstrap >/dev/null || missing+=(debootstrap)
[ -r /usr/share/keyrings/debian-archive-keyring.gpg ] || missing+=(debian-archive-keyring)
command -v git >/dev/null || missing+=(git)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

head=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "Note: the working tree has uncommitted changes; the chroot tests commit $head only."
fi

started=$SECONDS
work=$(mktemp -d "${TMPDIR:-/tmp}/quelbrin-debian13.XXXXXX")
root=$work/root
mounted=() # mount points in the order they were mounted

# Ends what still runs inside the chroot (a process whose root directory is
# the chroot can only be one of this run's), unmounts what this script
# mounted, newest first, and removes the folder once nothing is mounted under
# it.
cleanup() {
  local status=$? pid i left
  trap - EXIT INT TERM HUP
  for pid in /proc/[0-9]*; do
    if [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ]; then
      kill -KILL "${pid#/proc/}" 2>/dev/null || true
    fi
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" || echo "test-debian13.sh: could not unmount ${mounted[i]}" >&2
  done
  left=$(findmnt --list --noheadings --output TARGET | grep -F "$work/" || true)
  if [ -n "$left" ]; then
    echo "test-debian13.sh: still mounted, so $work is left in place:" >&2
    echo "$left" >&2
    exit 1
  fi
  rm -rf --one-file-system "$work"
  echo "Debian 13 run: $((SECONDS - started)) s in all, status $status"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

mount_in_root() { # TARGET MOUNT-ARGUMENTS...
  local target=$root/$1
  shift
  mount "$@" "$target"
  mounted+=("$target")
}

echo "== Debian 13 chroot in $root from $mirror"
if ! debootstrap --variant=minbase --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
  trixie "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
  tail -n 30 "$work/debootstrap.log" >&2
  if [ -r "$root/debootstrap/debootstrap.log" ]; then tail -n 30 "$root/debootstrap/debootstrap.log" >&2; fi
  fail "debootstrap could not make a Debian 13 system from $mirror (log above); the Debian 13 run did not happen."
fi
[ "$(. "$root/etc/os-release" && echo "$VERSION_ID")" = 13 ] || fail "the chroot is not Debian 13"

# The chroot's own name resolution and no services started by packages'
# install scripts (no init system runs there).
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

mount_in_root proc -t proc proc
mount_in_root sys -t sysfs -o ro sysfs
mount_in_root dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts
ln -sf pts/ptmx "$root/dev/ptmx"
mount_in_root dev/shm -t tmpfs -o mode=1777,size=1g tmpfs

# A clone of exactly HEAD, as a new user's would be: git ls-files in it lists
# what is committed.
mkdir -p "$root/src"
git clone --quiet --no-checkout "$src" "$root/src/quelbrin"
git -C "$root/src/quelbrin" fetch --quiet "$src" HEAD
git -C "$root/src/quelbrin" checkout --quiet --detach FETCH_HEAD
[ "$(git -C "$root/src/quelbrin" rev-parse HEAD)" = "$head" ] || fail "the clone is not at $head"

echo "== scripts/test.sh in Debian 13 at $head"
env_vars=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
  LANG=C.UTF-8 TERM=dumb "CI=${CI:-}")
for name in JOBS http_proxy https_proxy no_proxy; do
  if [ -n "${!name:-}" ]; then env_vars+=("$name=${!name}"); fi
done
chroot "$root" /usr/bin/env -i "${env_vars[@]}" /bin/bash -c 'cd /src/quelbrin && scripts/test.sh' </dev/null
