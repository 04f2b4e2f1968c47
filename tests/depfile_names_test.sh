#!/usr/bin/env bash
# depfile_names_test.sh MODE INSTDEPS INSTLIST SOURCE_DIR: source files whose
# names hold a space, '$', '#' and brackets, listed by instdeps and read back
# by real make (MODE make: `-include`), Ninja (MODE ninja: `depfile =`) or
# CMake's quavi_add_instrument_list (MODE cmake-make, cmake-ninja: DEPFILE,
# with instdeps --cmake): a second build does nothing, touching any one of
# them runs instlist again, and so does deleting any file it copied into the
# output directory. Names that the reader would misread (one that makes make
# run a command; through CMake also '$' and '#', which CMake hands on to
# Ninja unescaped) are refused, and the builds around them run nothing else
# and go on.
# Exits 77 (skipped) when make, ninja or cmake is missing.
set -euo pipefail
mode=$1 instdeps=$2 instlist=$3 source=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "skipped: $1 is not installed"; exit 77; }; }
case $mode in
  make | ninja) need "$mode" ;;
  cmake-make) need cmake; need make ;;
  cmake-ninja) need cmake; need ninja ;;
  *) fail "unknown mode $mode" ;;
esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
mkdir "snd dir"
names=("a b.qsm" 'g (1) [2].qsm')
hostiles=('x!=touch${IFS}PWNED.qsm' 'a;b.qsm' "don't.qsm")
options=()
case $mode in
  make | ninja) names+=('c$d.qsm' 'e#f.qsm' 'h$$ #i.qsm') ;;
  cmake-*) hostiles+=('c$d.qsm' 'e#f.qsm' 'h$$ #i.qsm'); options=(--cmake) ;;
esac
: >list.txt
for name in "${names[@]}"; do
  printf '\0\0\0\0\0\0' >"snd dir/$name"  # a QSM file of no samples
  printf 'qsm "%s"\n' "$name" >>list.txt
done
target='snd dir/out/quavilist.68k'

case $mode in
  make)
    cat >Makefile <<'MAKE'
snd\ dir/out/quavilist.68k:
	"$(INSTDEPS)" list.txt out 'snd dir' deps.d
	"$(INSTLIST)" list.txt out 'snd dir' >/dev/null
-include deps.d
MAKE
    build() { make INSTDEPS="$instdeps" INSTLIST="$instlist"; }
    ;;
  ninja)
    cat >build.ninja <<NINJA
rule instlist
  command = "$instdeps" list.txt out 'snd dir' deps.d && "$instlist" list.txt out 'snd dir' >/dev/null
  depfile = deps.d
  deps = gcc
build snd\$ dir/out/quavilist.68k: instlist
NINJA
    build() { ninja; }
    ;;
  cmake-*)
    # The function lays out links to the converters; a list of qsm lines
    # starts none.
    none=$(command -v false)
    cat >CMakeLists.txt <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(depfile_names NONE)
foreach(program instdeps instlist)
  add_executable(QuaviAssetTools::\${program} IMPORTED)
endforeach()
set_target_properties(QuaviAssetTools::instdeps PROPERTIES IMPORTED_LOCATION "$instdeps")
set_target_properties(QuaviAssetTools::instlist PROPERTIES IMPORTED_LOCATION "$instlist")
foreach(program vgi2qfm tfi2qfm pcm2qsm)
  add_executable(QuaviAssetTools::\${program} IMPORTED)
  set_target_properties(QuaviAssetTools::\${program} PROPERTIES IMPORTED_LOCATION "$none")
endforeach()
include("$source/cmake/QuaviAssetToolsInstrumentList.cmake")
quavi_add_instrument_list(music list.txt out "snd dir" SOX "$none")
CMAKE
    generator=Ninja
    [[ $mode == cmake-make ]] && generator="Unix Makefiles"
    cmake -S . -B build -G "$generator" >/dev/null
    build() { cmake --build build --target music; }
    ;;
esac

stamp() { stat -c %y "$target"; }
# newer FILE: makes sure FILE was changed after the pointer list was last
# written, as make and Ninja see it. The file system stamps a change with a
# clock that moves in ticks of some milliseconds, so a file changed right
# after a build can carry the very stamp of that build's output, and the
# next build would rightly find nothing to do.
newer() {
  until [[ -n $(find "$1" -newer "$target") ]]; do
    sleep 0.01
    touch "$1"
  done
}
build >/dev/null || fail "first build failed"
[[ -f $target ]] || fail "no pointer list"
before=$(stamp)
build >/dev/null || fail "second build failed"
[[ $(stamp) == "$before" ]] || fail "a second build ran instlist again"
for name in "${names[@]}" list.txt; do
  [[ $name == list.txt ]] && file=list.txt || file="snd dir/$name"
  touch "$file"
  newer "$file"
  before=$(stamp)
  build >/dev/null || fail "build after touching $file failed"
  [[ $(stamp) != "$before" ]] || fail "touching '$file' did not run instlist again"
done
for name in "${names[@]}"; do
  rm "snd dir/out/$name"
  build >/dev/null || fail "build after deleting the copy of '$name' failed"
  [[ -f "snd dir/out/$name" ]] || fail "deleting the copy of '$name' did not run instlist again"
done
before=$(stamp)
build >/dev/null || fail "last build failed"
[[ $(stamp) == "$before" ]] || fail "a build after the copies were made anew ran instlist again"

# Names the reader would misread: instdeps refuses each with one line
# naming the list line, keeps the earlier file (the build's own too), and
# including that file runs nothing; once the list is put right the next
# build goes on. (Ninja takes deps.d into its own log and deletes it.)
sum() { if [[ -e $1 ]]; then cksum <"$1"; else echo none; fi; }
cp list.txt list.good
line=$((${#names[@]} + 1))
for hostile in "${hostiles[@]}"; do
  printf '\0\0\0\0\0\0' >"snd dir/$hostile"
  printf 'qsm "%s"\n' "$hostile" >>list.txt
  newer list.txt
  before=$(sum deps.d)
  status=0
  err=$("$instdeps" "${options[@]}" list.txt out 'snd dir' deps.d 2>&1) || status=$?
  [[ $status == 1 ]] || fail "instdeps took '$hostile' (status $status)"
  [[ $err == "instdeps: list line $line (qsm): "*" the name "*"; rename the file" &&
     $err != *$'\n'* ]] || fail "instdeps said for '$hostile': $err"
  [[ $(sum deps.d) == "$before" ]] || fail "instdeps replaced the dependency file for '$hostile'"
  before=$(sum build/music.quavilist.d)
  log=$(build 2>&1) && fail "a build with '$hostile' in the list succeeded"
  [[ $log == *"instdeps: list line $line (qsm): "*"; rename the file"* ]] ||
    { echo "$log"; fail "the build did not say why '$hostile' was refused"; }
  [[ $(sum build/music.quavilist.d) == "$before" ]] ||
    fail "the build replaced its dependency file for '$hostile'"
  compgen -G '*PWNED*' >/dev/null && fail "including the dependency file ran a command"
  cp list.good list.txt
  rm "snd dir/$hostile"
  build >/dev/null || fail "the build after '$hostile' was taken out failed"
done
echo "$mode reads back every name and is never handed one it would misread"
