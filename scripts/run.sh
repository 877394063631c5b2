#!/usr/bin/env bash
# Installs what is missing, builds the window and the console front end, and
# starts the window. The build is the preset default (CMakePresets.json):
# build/, RelWithDebInfo, warnings not errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)" --target quelbrin quelbrin-cli
exec build/app/quelbrin
