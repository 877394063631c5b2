#!/usr/bin/env bash
# Installs what is missing, builds the window and the console front end, and
# starts the window. The build is the preset default (CMakePresets.json):
# build/, RelWithDebInfo, warnings not errors; JOBS jobs at once
# (scripts/jobs.sh; default: the processors available).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$JOBS" --target quelbrin quelbrin-cli
exec build/app/quelbrin
