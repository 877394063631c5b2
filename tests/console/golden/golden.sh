#!/usr/bin/env bash
# Runs the console front end on a scripted session and compares standard
# output, standard error and the exit status with the checked-in transcript.
# Usage: golden.sh CLI INPUT EXPECTED_STDOUT EXPECTED_STDERR EXPECTED_STATUS [OPTION...]
set -u
cli=$1 input=$2 expected_out=$3 expected_err=$4 expected_status=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" "$@" <"$input" >"$work/out" 2>"$work/err"
status=$?
failed=0
diff -u "$expected_out" "$work/out" || failed=1
diff -u "$expected_err" "$work/err" || failed=1
if [ "$status" -ne "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
exit $failed
