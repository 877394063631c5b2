#!/usr/bin/env bash
# Builds the whole project with clang in build-fuzz (sanitized, -Werror: the
# preset fuzz of CMakePresets.json) and
# runs each libFuzzer harness for a bounded time from a copy of its checked-in
# seed corpus, with a fixed seed; the build runs JOBS jobs at once
# (scripts/jobs.sh). Exits non-zero on any finding; the input that
# caused it is kept in build-fuzz/findings/ and is reproduced by passing it to
# the harness: build-fuzz/tests/fuzz/quelbrin_dialogue_fuzzer FILE.
#
#   scripts/fuzz.sh            about 30 s per harness
#   scripts/fuzz.sh 3600       an hour per harness
#
# For a longer campaign that keeps what it learns, run a harness directly on a
# corpus directory of your own, listed first so that new inputs go there:
#   mkdir -p ~/quelbrin-corpus
#   build-fuzz/tests/fuzz/quelbrin_dialogue_fuzzer -dict=tests/fuzz/numbers.dict \
#     -max_len=12288 -jobs=2 ~/quelbrin-corpus tests/fuzz/corpus/dialogue_fuzzer
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
seconds=${1:-30}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [seconds per harness]" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$JOBS"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$PWD/build-fuzz/findings
mkdir -p "$findings"

# The longest useful dialogue input is a degree-1000 equation with
# full-range coefficients, about 12 kB; a number text needs far less. The
# any-size harness factors the equation it plants, and the sequence harness
# every equation it makes (ten at most, each from a few dozen bytes), so
# their inputs stay short.
declare -A max_len=([any_size_fuzzer]=1024 [dialogue_fuzzer]=12288 [sequence_fuzzer]=1024
  [strtoint_fuzzer]=128 [token_fuzzer]=1024)
status=0
for fuzzer in any_size_fuzzer dialogue_fuzzer sequence_fuzzer strtoint_fuzzer token_fuzzer; do
  cp -r "tests/fuzz/corpus/$fuzzer" "$work/$fuzzer"
  log=$work/$fuzzer.log
  if build-fuzz/tests/fuzz/quelbrin_$fuzzer "$work/$fuzzer" \
      -seed=1 -max_total_time="$seconds" -timeout=10 -max_len="${max_len[$fuzzer]}" \
      -dict=tests/fuzz/numbers.dict -artifact_prefix="$findings/" -print_final_stats=1 \
      >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$fuzzer: ${runs:-?} executions in ${seconds} s, no findings"
  else
    status=1
    echo "$fuzzer: FINDING (inputs in $findings)" >&2
    tail -n 40 "$log" >&2
  fi
done
exit "$status"
