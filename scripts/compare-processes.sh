#!/usr/bin/env bash
# Times whole processes, start-up and reading included, as the tables of
# docs/benchmarks.md quote them: quelbrin-cli beside PARI/GP's gp -q on the
# same equations, or quelbrin-cli alone on the any-size files. Each figure is
# the median of RUNS runs (default 3) after one warm-up, the two programs
# alternated run by run; wall and processor time (user + system) in seconds
# and the peak resident size in MiB, from GNU time. Installs pari-gp and
# time (Debian) when they are missing and builds the benchmark tools (the
# preset bench of CMakePresets.json, in build/), JOBS jobs at once
# (scripts/jobs.sh).
#
#   scripts/compare-processes.sh rich FAMILY COUNT [FAMILY COUNT ...]
#       make_rich_end_lines's families, each equation COUNT times, through
#       quelbrin-cli --roots and gp (families: make_rich_end_lines's usage)
#   scripts/compare-processes.sh lifted [REGEX]
#       the lifted benchmark's equations whose names match REGEX, one process
#       each, through quelbrin-cli --roots --any-size and gp (gp only up to
#       degree 200 000)
#   scripts/compare-processes.sh any-size
#       the files of quelbrin_cli_bench --write-any-size, files of many
#       small equations and two long lines of the lifted benchmark, through
#       quelbrin-cli --roots --any-size alone
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
runs=${RUNS:-3}
mode=${1:-}
shift || true
case $mode in
  rich) [ $# -ge 2 ] && [ $(($# % 2)) -eq 0 ] || mode= ;;
  lifted) [ $# -le 1 ] || mode= ;;
  any-size) [ $# -eq 0 ] || mode= ;;
  *) mode= ;;
esac
if [ -z "$mode" ]; then
  sed -n '/^#   /p' "$0" >&2
  exit 2
fi

missing=()
[ -x /usr/bin/time ] || missing+=(time)
[ "$mode" = any-size ] || command -v gp >/dev/null || missing+=(pari-gp)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$JOBS" --target quelbrin-cli make_rich_end_lines \
  quelbrin_lifted_bench quelbrin_cli_bench >/dev/null
cli=build/app/quelbrin-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a command, its output thrown away: "wall cpu peak_MiB". The
# shell's clock times it to the millisecond (GNU time's to 10 ms only, and
# the few microseconds it adds do not show); GNU time gives the peak.
measure() {
  local TIMEFORMAT='%3R %3U %3S' times
  times=$({ time /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1 </dev/null; } 2>&1) || true
  awk -v t="$times" '{ split(t, f, " "); printf "%.3f %.3f %.1f\n", f[1], f[2] + f[3], $1 / 1024 }' \
    "$work/peak"
}

# The medians over `runs` runs of each of the commands named by the
# functions given, alternated; prints one "wall cpu peak" per function.
median_runs() {
  local fn k
  for fn in "$@"; do "$fn" >/dev/null; done # the warm-up
  for fn in "$@"; do : >"$work/$fn.runs"; done
  for ((k = 0; k < runs; k++)); do
    for fn in "$@"; do "$fn" >>"$work/$fn.runs"; done
  done
  for fn in "$@"; do
    for column in 1 2 3; do
      cut -d' ' -f"$column" "$work/$fn.runs" | sort -g | awk '{ v[NR] = $1 } END { printf "%s ", v[int((NR + 1) / 2)] }'
    done
    echo
  done
}

run_cli() { measure "$cli" --roots "${cli_options[@]}" "$work/input"; }
run_gp() { measure gp -q -s 512M "$work/input.gp"; }

echo "$(nproc) processors; load at the start: $(cut -d' ' -f1-3 /proc/loadavg); median of $runs runs"
case $mode in
  rich)
    cli_options=()
    printf '%-14s %8s %22s %22s %9s\n' family copies "quelbrin-cli wall/cpu" "gp wall/cpu" "cpu ratio"
    while [ $# -gt 0 ]; do
      family=$1 count=$2
      shift 2
      build/bench/make_rich_end_lines "$family" "$count" >"$work/input"
      build/bench/make_rich_end_lines "$family" "$count" --gp >"$work/input.gp"
      median_runs run_cli run_gp >"$work/medians"
      read -r qw qc _ < <(sed -n 1p "$work/medians")
      read -r gw gc _ < <(sed -n 2p "$work/medians")
      awk -v f="$family" -v n="$count" -v qw="$qw" -v qc="$qc" -v gw="$gw" -v gc="$gc" \
        'BEGIN { printf "%-14s %8d %10.3f / %9.3f %10.3f / %9.3f %8.1fx\n", f, n, qw, qc, gw, gc, (qc > 0 ? gc / qc : 0) }'
    done
    ;;
  lifted)
    cli_options=(--any-size)
    filter=${1:-.}
    build/bench/quelbrin_lifted_bench --write-equations | grep -E "^[^ ]*($filter)[^ ]* " \
      >"$work/equations" || {
      echo "no lifted benchmark equation matches '$filter'" >&2
      exit 2
    }
    printf '%-32s %10s %10s %9s %16s\n' equation quelbrin-cli gp "against" "peak MiB (cli)"
    while read -r name degree rest; do
      echo "$degree $rest" >"$work/input"
      if [ "$degree" -le 200000 ]; then
        {
          printf 'default(parisizemax, "4G");\nP = Pol(['
          tr ' ' ',' <<<"$rest" | tr -d '\n'
          printf ']);\nr = nfroots(, P);\n'
        } >"$work/input.gp"
        median_runs run_cli run_gp >"$work/medians"
      else
        median_runs run_cli >"$work/medians"
      fi
      read -r qw _ qm < <(sed -n 1p "$work/medians")
      gw=$(sed -n 2p "$work/medians" | cut -d' ' -f1)
      awk -v n="$name" -v qw="$qw" -v gw="${gw:--}" -v qm="$qm" \
        'BEGIN { printf "%-32s %10.3f %10s %9s %16.1f\n", n, qw, gw,
                 (gw != "-" && qw > 0 ? sprintf("%.1fx", gw / qw) : "-"), qm }'
    done <"$work/equations"
    ;;
  any-size)
    cli_options=(--any-size)
    mkdir "$work/files"
    build/bench/quelbrin_cli_bench --write-any-size "$work/files" >/dev/null
    # Files of many small equations, drawn with awk's fixed seed, and one
    # long line; a number of 18 digits is two draws of nine.
    awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++)
                   printf "1 %d %d\n", 1 + int(rand() * 1000), int(rand() * 2001) - 1000 }' \
      >"$work/files/Lines1000000Linear1000"
    awk 'function big() { return sprintf("%d%09d", 1 + int(rand() * 999999999), int(rand() * 1e9)) }
         function small() { return int(rand() * 2001) - 1000 }
         BEGIN { srand(2); for (i = 0; i < 100000; i++) {
                   if (i % 3 == 0) printf "1 %s -%s\n", big(), big()
                   else if (i % 3 == 1) printf "2 %d %d %d\n", 1 + int(rand() * 1000), small(), small()
                   else printf "3 %d %d %d %d\n", 1 + int(rand() * 1000), small(), small(), small() } }' \
      >"$work/files/Lines100000Mixed"
    awk 'BEGIN { srand(3); for (i = 0; i < 100000; i++)
                   printf "3 %d %d %d %d\n", 1 + int(rand() * 1000), int(rand() * 2001) - 1000,
                          int(rand() * 2001) - 1000, int(rand() * 2001) - 1000 }' \
      >"$work/files/Lines100000Cubic1000"
    {
      printf '1 1 '
      head -c 1000000 /dev/zero | tr '\0' 7
      echo
    } >"$work/files/Linear7s1000000"
    build/bench/quelbrin_lifted_bench --write-equations |
      awk '$1 == "Sparse_Deg999983_2000bit" || $1 == "GeneralQuadratics200_128bit" {
             name = $1; $1 = ""; print substr($0, 2) > (dir "/" name) }' dir="$work/files"
    printf '%-40s %10s %10s %16s\n' file "wall (s)" "peak MiB" "--roots alone"
    for file in "$work"/files/*; do
      cp "$file" "$work/input"
      read -r qw _ qm < <(median_runs run_cli)
      # The small equations within the window's limits, without --any-size too.
      alone=-
      case $file in
        *Linear1000 | *Cubic1000)
          cli_options=()
          alone=$(median_runs run_cli | cut -d' ' -f1)
          cli_options=(--any-size)
          ;;
      esac
      printf '%-40s %10.3f %10.1f %16s\n' "${file##*/}" "$qw" "$qm" "$alone"
    done
    ;;
esac
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
