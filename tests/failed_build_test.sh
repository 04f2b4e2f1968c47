#!/usr/bin/env bash
# failed_build_test.sh MODE INSTDEPS INSTLIST SOURCE_DIR: instlist exits 1
# when a line fails but still writes a new pointer list. The build files
# must not take that pointer list as up to date: after a failed build the
# next one runs instlist again and fails again; once the fault is gone a
# build succeeds and the one after it does nothing.
#
#   makefile     examples/game/Makefile (.DELETE_ON_ERROR:), its pointer list
#   ninja        a build.ninja rule that reads instdeps' file (depfile =)
#   cmake-make   quavi_add_instrument_list with Unix Makefiles
#   cmake-ninja  quavi_add_instrument_list with Ninja
#
# The converters are stand-ins that fail while a file fail-converters is in
# the directory where instlist runs. Exits 77 (skipped) when make, ninja or
# cmake is missing.
set -euo pipefail
mode=$1 instdeps=$2 instlist=$3 source=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "skipped: $1 is not installed"; exit 77; }; }
case $mode in
  makefile) need make ;;
  ninja) need ninja ;;
  cmake-make) need cmake; need make ;;
  cmake-ninja) need cmake; need ninja ;;
  *) fail "unknown mode $mode" ;;
esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A prefix laid out as the installed package: bin/ and the tool directory.
prefix=$tmp/prefix
mkdir -p "$prefix/bin" "$prefix/lib/quavi-asset-tools/tool"
ln -s "$instdeps" "$prefix/bin/instdeps"
ln -s "$instlist" "$prefix/bin/instlist"
for program in sox vgi2qfm tfi2qfm pcm2qsm; do
  cat >"$prefix/lib/quavi-asset-tools/tool/$program" <<'SH'
#!/bin/sh
[ -e fail-converters ] && exit 1
# sox writes as many samples as the example's sounds give (instlist holds
# tmp.raw against a WAV file's length).
case $0 in */sox) head -c 65536 /dev/zero >tmp.raw; exit 0 ;; esac
echo made >"$2"
SH
  chmod +x "$prefix/lib/quavi-asset-tools/tool/$program"
done
project=$tmp/project
mkdir "$project"
cp -R "$source/examples/song" "$project/song"

case $mode in
  makefile)
    mkdir "$project/game"
    cp "$source/examples/game/Makefile" "$project/game/Makefile"
    work=$project/game
    build() { make -C "$work" QUAVI_PREFIX="$prefix" ../song/out/quavilist.68k 2>&1; }
    ;;
  ninja)
    work=$tmp/work
    mkdir "$work"
    ln -s "$prefix/lib/quavi-asset-tools/tool" "$work/tool"
    cat >"$work/build.ninja" <<NINJA
rule instlist
  command = $prefix/bin/instdeps '$project/song/instruments.txt' out '$project/song' deps.d && $prefix/bin/instlist '$project/song/instruments.txt' out '$project/song'
  depfile = deps.d
  deps = gcc
build $project/song/out/quavilist.68k: instlist
NINJA
    build() { ninja -C "$work" 2>&1; }
    ;;
  cmake-*)
    mkdir "$project/cmake"
    cat >"$project/cmake/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(failed_build NONE)
foreach(program instdeps instlist)
  add_executable(QuaviAssetTools::\${program} IMPORTED)
  set_target_properties(QuaviAssetTools::\${program} PROPERTIES
    IMPORTED_LOCATION "$prefix/bin/\${program}")
endforeach()
foreach(program vgi2qfm tfi2qfm pcm2qsm)
  add_executable(QuaviAssetTools::\${program} IMPORTED)
  set_target_properties(QuaviAssetTools::\${program} PROPERTIES
    IMPORTED_LOCATION "$prefix/lib/quavi-asset-tools/tool/\${program}")
endforeach()
include("$source/cmake/QuaviAssetToolsInstrumentList.cmake")
quavi_add_instrument_list(music ../song/instruments.txt out ../song
  SOX "$prefix/lib/quavi-asset-tools/tool/sox")
CMAKE
    generator=Ninja
    [[ $mode == cmake-make ]] && generator="Unix Makefiles"
    work=$tmp/build
    cmake -S "$project/cmake" -B "$work" -G "$generator" >/dev/null
    build() { cmake --build "$work" --target music 2>&1; }
    ;;
esac

pointer_list=$project/song/out/quavilist.68k
stamp() { stat -c %y "$pointer_list"; }

touch "$work/fail-converters"
for run in first second; do
  if log=$(build); then
    echo "$log"
    fail "the $run build with failing converters succeeded"
  fi
  [[ $log == *"instlist: list line 1 (vgi): tool\\vgi2qfm failed: exit status 1"* ]] ||
    { echo "$log"; fail "the $run build did not run instlist"; }
done

rm "$work/fail-converters"
log=$(build) || { echo "$log"; fail "the build after the fault was gone failed"; }
[[ -f $pointer_list ]] || fail "no pointer list"
before=$(stamp)
sleep 0.01
log=$(build) || { echo "$log"; fail "a build after a good one failed"; }
[[ $(stamp) == "$before" ]] || { echo "$log"; fail "a build after a good one ran instlist again"; }
echo "$mode runs a failed list again"
