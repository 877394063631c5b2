#!/usr/bin/env bash
# Installs what is missing, builds the window and the console front end, and
# starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELBRIN_BUILD_GUI=ON
cmake --build build -j"$(nproc)" --target quelbrin quelbrin-cli
exec build/app/quelbrin
