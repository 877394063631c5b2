#!/usr/bin/env bash
# Times the search's benchmark equations with PARI/GP's nfroots, side by side
# with Quelbrin's own search, in one run. Optional: nothing else needs PARI.
# Installs pari-gp (Debian) when it is missing and builds the benchmarks
# (the preset bench of CMakePresets.json, in build/), JOBS jobs at once
# (scripts/jobs.sh).
#
#   scripts/compare-pari.sh            every benchmark equation
#   scripts/compare-pari.sh 'Sieve'    only those whose name matches the regex
#   scripts/compare-pari.sh --lifted [REGEX]
#                                      the lifted search's equations instead
#
# The lifted search's equations (bench/lifted_roots_bench.cpp) are timed three
# ways in one run: the lifted search and FLINT's fmpz_poly_factor through
# that benchmark, PARI's nfroots on the same coefficients. fmpz_poly_factor
# runs only where the benchmark has its row (where it finishes within
# minutes) and once; nfroots runs at least three times and for half a second,
# or until two seconds have passed; the degree-10^6 equation is left to the
# lifted search alone.
#
# Both figures are processor time per search, in microseconds: Quelbrin's from
# Google Benchmark, PARI's from getabstime() over repeated nfroots calls (at
# least three, and at least half a second in all). A second table times whole
# processes on the same equations: quelbrin-cli --roots and gp -q, each given
# the equation as many times as PARI's calls need for about a second (at least
# 10, at most 100 000), best wall time of three runs, start-up included.
set -euo pipefail
cd "$(dirname "$0")/.."
lifted=false
if [ "${1:-}" = --lifted ]; then
  lifted=true
  shift
fi
filter=${1:-.}
. scripts/jobs.sh

if ! command -v gp >/dev/null; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends pari-gp
fi
scripts/install-deps.sh
cmake --preset bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if $lifted; then
  cmake --build --preset bench -j"$JOBS" --target quelbrin_lifted_bench >/dev/null
  echo "PARI/GP $(gp --version-short), $(nproc) processors; load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
  bench=build/bench/quelbrin_lifted_bench
  "$bench" --write-equations | grep -E "^[^ ]*($filter)[^ ]* " >"$work/equations" || {
    echo "no lifted benchmark equation matches '$filter'" >&2
    exit 2
  }
  names=$(cut -d' ' -f1 "$work/equations" | paste -sd'|')
  # The lifted search: median processor time of three repetitions, with its
  # root count and the process's peak memory so far.
  "$bench" --benchmark_filter="^BM_Lifted/($names)(/iterations:1)?\$" --benchmark_format=csv \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
             $1 ~ /_median"$/ { name = $1; gsub(/"|BM_Lifted\/|\/iterations:1|_median/, "", name)
                                print name, $4, $col["\"roots\""], $col["\"peak_MiB\""] }' \
      >"$work/lifted.out"
  # PARI: one file per equation, since the longest have millions of digits.
  : >"$work/pari.out"
  while read -r name degree rest; do
    if [ "$degree" -gt 200000 ]; then continue; fi
    {
      printf 'default(parisizemax, "4G");\nP = Pol(['
      tr ' ' ',' <<<"$rest" | tr -d '\n'
      printf ']);\nk = 0; t = getabstime(); '
      printf 'until((k >= 3 && getabstime() - t >= 500) || getabstime() - t >= 2000, r = nfroots(, P); k++); '
      printf 'printf("%%s %%.2f %%d\\n", "%s", (getabstime() - t) / k, #r);\n' "$name"
    } >"$work/$name.gp"
    gp -q -s 512M <"$work/$name.gp" >>"$work/pari.out" 2>/dev/null
  done <"$work/equations"
  # FLINT's factorisation, once, where the benchmark has the row.
  "$bench" --benchmark_filter="^BM_FlintFactor/($names)/" --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 { name = $1; gsub(/"|BM_FlintFactor\/|\/iterations:1/, "", name); print name, $4 }' \
      >"$work/flint.out"
  printf '%-32s %12s %14s %14s %9s %6s %6s %9s\n' equation "lifted (ms)" "PARI (ms)" "FLINT (ms)" \
    "vs faster" roots "PARI" "peak MiB"
  awk 'FILENAME ~ /pari.out$/ { pari[$1] = $2; pr[$1] = $3; next }
       FILENAME ~ /flint.out$/ { flint[$1] = $2; next }
       { best = ""
         if ($1 in pari) best = pari[$1]
         if (($1 in flint) && (best == "" || flint[$1] < best)) best = flint[$1]
         printf "%-32s %12.2f %14s %14s %9s %6d %6s %9.1f\n", $1, $2,
           ($1 in pari) ? sprintf("%.1f", pari[$1]) : "-",
           ($1 in flint) ? sprintf("%.0f", flint[$1]) : "-",
           (best != "" && $2 > 0) ? sprintf(best / $2 < 10 ? "%.1fx" : "%.0fx", best / $2) : "-",
           $3, ($1 in pr) ? pr[$1] : "-", $4 }' \
    "$work/pari.out" "$work/flint.out" "$work/lifted.out"
  echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

cmake --build --preset bench -j"$JOBS" --target quelbrin_bench quelbrin-cli >/dev/null
build/bench/quelbrin_bench --write-equations | grep -E "^[^ ]*($filter)[^ ]* " >"$work/equations" || {
  echo "no benchmark equation matches '$filter'" >&2
  exit 2
}

# One GP statement per equation: the polynomial from its coefficients, then
# nfroots over Q until enough time has passed.
awk '{
  printf "P = Pol([%s", $3
  for (i = 4; i <= NF; i++) printf ",%s", $i
  printf "]); k = 0; t = getabstime(); until(k >= 3 && getabstime() - t >= 500, r = nfroots(, P); k++); "
  printf "printf(\"%%s %%.1f %%d\\n\", \"%s\", 1000.0 * (getabstime() - t) / k, #r);\n", $1
}' "$work/equations" >"$work/pari.gp"
gp -q -s 512M <"$work/pari.gp" >"$work/pari.out"

names=$(cut -d' ' -f1 "$work/equations" | paste -sd'|')
build/bench/quelbrin_bench --benchmark_filter="^($names)\$" --benchmark_format=csv \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
  awk -F, '$1 ~ /_median"$/ { name = $1; gsub(/"|_median/, "", name); print name, $4 }' \
    >"$work/quelbrin.out"

printf '%-20s %14s %16s %8s %s\n' equation "Quelbrin (us)" "PARI nfroots (us)" ratio roots
awk 'NR == FNR { q[$1] = $2; next }
     { ratio = q[$1] > 0 ? $2 / q[$1] : 0
       printf "%-20s %14.1f %16.1f %7.0fx %d\n", $1, q[$1], $2, ratio, $3 }' \
  "$work/quelbrin.out" "$work/pari.out"

# Whole processes: each equation repeated, as typed for quelbrin-cli and as
# nfroots calls for gp.
best_of_three() {
  local best="" t TIMEFORMAT=%R
  for _ in 1 2 3; do
    t=$({ time "$@" </dev/null >/dev/null 2>&1; } 2>&1)
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}
echo
printf '%-20s %8s %16s %16s %8s   (whole process, s)\n' equation copies quelbrin-cli "gp nfroots" ratio
while read -r name rest; do
  copies=$(awk -v n="$name" '$1 == n { c = int(1e6 / ($2 > 0 ? $2 : 1)); print (c < 10 ? 10 : (c > 100000 ? 100000 : c)) }' "$work/pari.out")
  awk -v c="$copies" '{ for (k = 0; k < c; k++) print }' <<<"$rest" >"$work/input"
  awk -v c="$copies" '{
    line = "print(nfroots(, Pol([" $2
    for (i = 3; i <= NF; i++) line = line "," $i
    line = line "])));"
    for (k = 0; k < c; k++) print line
  }' <<<"$rest" >"$work/input.gp"
  q=$(best_of_three sh -c "exec build/app/quelbrin-cli --roots <'$work/input'")
  g=$(best_of_three gp -q -s 512M "$work/input.gp")
  awk -v n="$name" -v c="$copies" -v q="$q" -v g="$g" \
    'BEGIN { printf "%-20s %8d %16.3f %16.3f %7.0fx\n", n, c, q, g, (q > 0 ? g / q : 0) }'
done <"$work/equations"
