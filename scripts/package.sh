#!/usr/bin/env bash
# Builds the Debian package build-package/quelbrin_<version>_<arch>.deb with
# CPack and prints its path as the last line of standard output (everything
# else goes to standard error), so that deb=$(scripts/package.sh) works.
#
# One package holds both executables. A package of its own for quelbrin-cli
# would spare a user of the console alone the Qt libraries, but the console
# front end adds only about 60 kB to the window, the AppStream component
# lists both executables and so has to come with both, and one install
# command gets the whole program.
#
# The package is built in a directory of its own (the preset package of
# CMakePresets.json, build-package/), configured with Debian's build flags
# (dpkg-buildflags: fortification, stack protector, RELRO and, with
# hardening=+all, immediate binding), which the preset reads from CPPFLAGS,
# CXXFLAGS and LDFLAGS, and the /usr prefix that the manual pages name, so
# that no other build's objects are touched. Only the two executables and
# their pages are built there, JOBS at a time (scripts/jobs.sh).
#
# The Maintainer field is "$DEBFULLNAME <$DEBEMAIL>" when both are set, as
# for Debian's own tools, and otherwise the project's placeholder identity
# (QUELBRIN_PACKAGE_MAINTAINER in packaging/CMakeLists.txt).
#
# lintian reports no error and no warning (tests/package/check_deb.sh fails
# on either); a warning kept on purpose would be listed here with its reason.
# One tag of the informational level remains, shown only with lintian -I:
#   binary-has-unneeded-section .comment: CPack strips with a plain strip,
#   which keeps the compiler's version string; the section costs a few
#   dozen bytes and nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
scripts/install-deps.sh >&2

build=build-package # the preset package's binary directory
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
maintainer=(-UQUELBRIN_PACKAGE_MAINTAINER)
if [[ -n "${DEBFULLNAME:-}" && -n "${DEBEMAIL:-}" ]]; then
  maintainer=("-DQUELBRIN_PACKAGE_MAINTAINER=$DEBFULLNAME <$DEBEMAIL>")
fi
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS) CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS) \
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS) cmake --preset package "${maintainer[@]}" >&2
cmake --build --preset package -j"$JOBS" >&2
rm -f "$build"/quelbrin_*.deb
cpack --preset package >&2
deb=$(ls "$build"/quelbrin_*.deb)
echo "$PWD/$deb"
