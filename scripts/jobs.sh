# Sourced by every script that builds or runs tests: the number of parallel
# jobs, JOBS from the environment (default: the processors available),
# checked and exported, so that the scripts it calls use the same number.
#
#   JOBS=2 scripts/test.sh
JOBS=${JOBS:-$(nproc)}
if ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "${0##*/}: JOBS must be a whole number of at least 1, not '$JOBS'" >&2
  exit 2
fi
export JOBS
