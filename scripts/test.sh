#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a formatting check,
# the suite in a normal build, the Debian package and its checks, the suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded
# fuzzing run. The suite's builds and the fuzz build turn warnings into errors
# (QUELBRIN_WERROR); the package is built as a packager would, without. Each
# build's flags are its preset's in CMakePresets.json, each in a folder of its
# own: the workflows test (build-test/) and sanitize (build-sanitize/) here,
# package (build-package/) and fuzz (build-fuzz/) in the scripts called, so
# that none rebuilds another's objects, nor those of scripts/run.sh (build/).
# Every step runs JOBS jobs at once (scripts/jobs.sh; default: the
# processors available).
#
# Runs on Debian 12 and Debian 13; scripts/test-debian13.sh runs it in a fresh
# Debian 13 chroot.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
scripts/install-deps.sh
# Configures, builds and tests one workflow preset, JOBS at a time.
workflow() {
  CMAKE_BUILD_PARALLEL_LEVEL=$JOBS CTEST_PARALLEL_LEVEL=$JOBS cmake --workflow --preset "$1"
}

echo "== Formatting (clang-format, .clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== Release build and tests"
workflow test

echo "== Debian package and its checks"
deb=$(scripts/package.sh)
tests/package/check_deb.sh "$deb"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
workflow sanitize

echo "== Bounded fuzzing run"
scripts/fuzz.sh 30
