#!/usr/bin/env bash
# Checks a built quelbrin .deb the way Debian and a user would meet it:
# lintian on the package, the platform plugins among its dependencies, then,
# unpacked into a temporary folder, the desktop file and the AppStream
# metadata through their validators, every library of both executables
# resolved, both manual pages rendered without a warning, the README's
# console example solved, and the one version everywhere.
#
# Usage: check_deb.sh PATH_TO_DEB
set -uo pipefail

deb=${1:?usage: check_deb.sh PATH_TO_DEB}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root" || exit 1
version=$(dpkg-deb -f "$deb" Version)

failed=0
# check NAME COMMAND...: runs the command with its output in a log that is
# shown only when it fails.
check() {
  local name=$1
  shift
  if "$@" >"$work/log" 2>&1; then
    echo "ok: $name"
  else
    echo "FAILED: $name"
    cat "$work/log"
    failed=1
  fi
}

# Remaining warnings, if any, are listed with their reasons in
# scripts/package.sh; a new one fails here until it is listed and suppressed.
# appstream-metadata-validation-failed is lintian's report of a failed
# "appstreamcli validate-tree", which is run below with the one issue the
# metadata has on purpose allowed and every other one failing. Debian 12's
# lintian has no such tag and refuses to suppress an unknown one.
lintian_options=(--fail-on error,warning --tag-display-limit 0)
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
  lintian_options+=(--suppress-tags appstream-metadata-validation-failed)
fi
check "lintian" lintian "${lintian_options[@]}" "$deb"

# Qt loads its platform plugins at run time, so dpkg-shlibdeps cannot see
# them: the package must name those for X11 and Wayland itself.
platform_plugins() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  grep -Eq '(^|, )qt6-qpa-plugins($| |,)' <<<"$depends" && grep -Eq '(^|, )qt6-wayland($| |,)' <<<"$depends"
}
check "Depends names the X11 and Wayland platform plugins" platform_plugins

desktop_files=("$root"/usr/share/applications/*.desktop)
check "desktop-file-validate" desktop-file-validate "${desktop_files[@]}"

# appstream COMMAND PATH: the AppStream validator, strict as it is. The
# project has no web site, so the component names no homepage; AppStream 1.0
# (Debian 13) warns of that (url-homepage-missing), while 0.16 (Debian 12)
# does not know the tag and cannot be told about it. So a failed validation
# is repeated with that one tag lowered to information, and must then pass.
appstream() {
  appstreamcli "$1" --no-net "$2" && return 0
  echo "== again with url-homepage-missing as information: the project has no homepage"
  appstreamcli "$1" --no-net --override=url-homepage-missing=info "$2"
}
metainfo_files=("$root"/usr/share/metainfo/*.metainfo.xml)
check "appstreamcli validate" appstream validate "${metainfo_files[@]}"
# validate-tree also checks that the component's launchable desktop file is
# in the tree.
check "appstreamcli validate-tree" appstream validate-tree "$root"

unresolved() {
  local binary status=0
  for binary in "$root"/usr/bin/*; do
    ldd "$binary" || status=1
    if ldd "$binary" | grep -q 'not found'; then status=1; fi
  done
  return $status
}
check "ldd resolves every library" unresolved

render_pages() {
  local page status=0
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    echo "== $page"
    # Any groff or man warning fails the page; the pages hold Cyrillic, so
    # they are rendered in a UTF-8 locale.
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/page" 2>"$work/page.err" || status=1
    if [ -s "$work/page.err" ] || ! [ -s "$work/page" ]; then status=1; fi
    cat "$work/page.err"
  done
  [ "$(ls "$root"/usr/share/man/man1/ | sort | tr '\n' ' ')" = "quelbrin-cli.1.gz quelbrin.1.gz " ] || status=1
  return $status
}
check "man -l renders quelbrin(1) and quelbrin-cli(1)" render_pages

# The example of the README's console section.
solves_example() {
  diff -u - <(printf '2 1 0 -1\n' | "$root/usr/bin/quelbrin-cli") <<'TRANSCRIPT'
 
Степень уравнения: 2
2 коэффициент уравнения равен: 1
1 коэффициент уравнения равен: 0
0 коэффициент уравнения равен: -1
 
Рациональные корни этого уравнения:
1/1
-1/1
TRANSCRIPT
}
check "quelbrin-cli solves the README's example" solves_example

# The version of CMake's project() reaches the package, --version, the
# AppStream release and the manual pages.
one_version() {
  local status=0 page
  echo "package version $version"
  [ "$("$root/usr/bin/quelbrin-cli" --version)" = "quelbrin-cli $version" ] || status=1
  grep -q "<release version=\"$version\"" "${metainfo_files[@]}" || status=1
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    zgrep -q "^\.TH .* \"quelbrin[-a-z]* $version\"" "$page" || { echo "no $version in $page"; status=1; }
  done
  return $status
}
check "one version everywhere" one_version

exit $failed
