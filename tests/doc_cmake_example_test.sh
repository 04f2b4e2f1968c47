#!/usr/bin/env bash
# doc_cmake_example_test.sh DOC BUILD_DIR SOURCE_DIR: runs the CMake example
# of DOC (README.md, or the manual page instdeps.1) exactly as printed. The
# build tree is installed into a temporary prefix, the example song is laid
# out as song/ of a project whose CMakeLists.txt is the example's first
# block, and the example's second block (its commands) is run there: it
# must make song/out/quavilist.68k, and a second build must run nothing.
# Exits 77 (skipped) without sox or Ninja.
set -euo pipefail
doc=$1 build=$2 source=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
for needed in sox ninja; do
  command -v "$needed" >/dev/null || { echo "$needed is not installed; skipping"; exit 77; }
done

# The blocks after the CMake example's heading: the file, then the commands.
if [[ $doc == *.1 ]]; then
  blocks=$(sed -n '/^With CMake/,/^\.SH/p' "$doc" |
    awk '/^\.RS/ { on = 1; n++; next } /^\.RE/ { on = 0 } on { print n "\t" $0 }' |
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g')
else
  blocks=$(sed -n '/^\*\*With CMake\.\*\*/,/^\*\*With a Makefile/p' "$doc" |
    awk '/^```/ { if (on) on = 0; else { on = 1; n++ }; next } on { print n "\t" $0 }')
fi
file=$(awk -F '\t' '$1 == 1 { print $2 }' <<<"$blocks")
commands=$(awk -F '\t' '$1 == 2 { print $2 }' <<<"$blocks")
[[ $file == *quavi_add_instrument_list* && -n $commands ]] ||
  fail "no CMake example of a file and its commands in $doc"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir "$work/project"
cp -R "$source/examples/song" "$work/project/song"
rm -rf "$work/project/song/out"
printf '%s\n' "$file" >"$work/project/CMakeLists.txt"

# The commands as printed, with the installed package found through the
# environment (as a user's installed prefix would be) and Ninja as the
# generator.
export CMAKE_PREFIX_PATH=$work/prefix CMAKE_GENERATOR=Ninja
cd "$work/project"
while IFS= read -r command; do
  echo "\$ $command"
  bash -c "$command" >"$work/log" 2>&1 || { cat "$work/log"; fail "$command failed"; }
done <<<"$commands"
[[ -s song/out/quavilist.68k ]] || fail "the example made no song/out/quavilist.68k"

# Built again, nothing is left to do.
again=$(bash -c "$(tail -n 1 <<<"$commands")" 2>&1)
[[ $again == *"no work to do"* ]] || { echo "$again"; fail "a second build ran something"; }
echo "the example made song/out/quavilist.68k: $(ls song/out | wc -l) files"
