#!/usr/bin/env bash
# Runs the shell examples of the project's documents, as a reader would type
# them at the top of a checkout whose build directories are build/ (the
# normal build) and build-test/ (the test build).
#
#   run_examples.sh SOURCE_DIR BUILD_DIR
#
# An example is a fenced block opened by a line "```sh example", indented as
# a list item may indent it (the indent is not part of its lines). In a block
# whose lines start with "$ ", each such line (with the lines it continues
# onto by a trailing backslash) is one command, and the lines after it, up to
# the next command, are its output, standard output and standard error
# together, which must match exactly; the exit status is not checked, since
# an example may show a refusal. Any other example block is one script, run
# with bash -e -o pipefail, which must exit with 0.
#
# The commands run in a temporary folder that links every entry of
# SOURCE_DIR, with build/ and build-test/ linked to BUILD_DIR, so an example
# names the built programs as build/app/quelbrin-cli or
# build-test/tests/solver/quelbrin_solver_tests whichever build runs the test. Each
# command or script has 60 seconds. Fails when README.md holds no example, so
# that a lost marker cannot pass unnoticed.
set -uo pipefail

source_dir=$(cd "${1:?usage: run_examples.sh SOURCE_DIR BUILD_DIR}" && pwd)
build_dir=$(cd "${2:?usage: run_examples.sh SOURCE_DIR BUILD_DIR}" && pwd)
documents=(README.md CONTRIBUTING.md docs/*.md tests/README.md bench/README.md)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
  [ -e "$entry" ] || continue
  name=${entry##*/}
  [ "$name" = build ] || [ "$name" = build-test ] || ln -s "$entry" "$work/tree/$name"
done
ln -s "$build_dir" "$work/tree/build"
ln -s "$build_dir" "$work/tree/build-test"

failed=0
examples=0
readme_examples=0

# run FILE [BASH-OPTION...]: runs the script FILE in the tree, its output in
# $work/out.
run() {
  local file=$1
  shift
  (cd "$work/tree" && timeout 60 bash "$@" "$file") >"$work/out" 2>&1
}

# check_commands WHERE: the commands of $work/block, each against its output.
check_commands() {
  local where=$1 line command="" expected="" have=false continued=false
  finish() {
    $have || return 0
    printf '%s\n' "$command" >"$work/command.sh"
    printf '%s' "$expected" >"$work/expected"
    run "$work/command.sh"
    if ! diff -u "$work/expected" "$work/out" >"$work/diff"; then
      echo "FAILED: $where: $command"
      cat "$work/diff"
      failed=1
    fi
  }
  while IFS= read -r line || [ -n "$line" ]; do
    if $continued; then
      command+=$'\n'$line
    elif [[ $line == '$ '* ]]; then
      finish
      have=true
      command=${line#'$ '}
      expected=""
    elif $have; then
      expected+=$line$'\n'
    fi
    continued=false
    if $have && [[ $line == *\\ ]] && [[ -z $expected ]]; then continued=true; fi
  done <"$work/block"
  finish
}

for document in "${documents[@]}"; do
  path=$source_dir/$document
  [ -f "$path" ] || continue
  number=0 in_block=false start=0 indent=""
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    if ! $in_block; then
      if [[ $line =~ ^([[:space:]]*)\`\`\`sh[[:space:]]+example[[:space:]]*$ ]]; then
        in_block=true
        start=$number
        indent=${BASH_REMATCH[1]}
        : >"$work/block"
      fi
      continue
    fi
    if [[ $line =~ ^[[:space:]]*\`\`\`[[:space:]]*$ ]]; then
      in_block=false
      examples=$((examples + 1))
      [ "$document" = README.md ] && readme_examples=$((readme_examples + 1))
      where=$document:$start
      if grep -q '^\$ ' "$work/block"; then
        check_commands "$where"
      elif run "$work/block" -e -o pipefail; then
        :
      else
        echo "FAILED: $where: the script exited with $?"
        cat "$work/out"
        failed=1
      fi
      continue
    fi
    printf '%s\n' "${line#"$indent"}" >>"$work/block"
  done <"$path"
  if $in_block; then
    echo "FAILED: $document:$start: the example block is never closed"
    failed=1
  fi
done

if [ "$readme_examples" -eq 0 ]; then
  echo "FAILED: README.md holds no example block (\`\`\`sh example)"
  failed=1
fi
echo "$examples example blocks run"
exit $failed
