#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a formatting check,
# the suite in a normal build, the Debian package and its checks, the suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded
# fuzzing run. The suite's builds and the fuzz build turn warnings into errors
# (QUELBRIN_WERROR); the package is built as a packager would, without.
#
# Runs on Debian 12 and Debian 13; scripts/test-debian13.sh runs it in a fresh
# Debian 13 chroot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

echo "== Formatting (clang-format, .clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELBRIN_WERROR=ON -DQUELBRIN_BUILD_GUI=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Debian package and its checks"
deb=$(scripts/package.sh)
tests/package/check_deb.sh "$deb"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUELBRIN_WERROR=ON -DQUELBRIN_SANITIZE=ON -DQUELBRIN_BUILD_GUI=ON -DQUELBRIN_BUILD_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

echo "== Bounded fuzzing run"
scripts/fuzz.sh 30
