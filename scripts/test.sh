#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a formatting check,
# the suite in a normal build, the Debian package and its checks, the suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded
# fuzzing run. The suite's builds and the fuzz build turn warnings into errors
# (QUELBRIN_WERROR); the package is built as a packager would, without. Each
# build's flags are its preset's in CMakePresets.json: the workflows test
# (build/) and sanitize (build-sanitize/) here, package and fuzz in the
# scripts called.
#
# Runs on Debian 12 and Debian 13; scripts/test-debian13.sh runs it in a fresh
# Debian 13 chroot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# Configures, builds and tests one workflow preset on every processor.
workflow() {
  CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs cmake --workflow --preset "$1"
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
