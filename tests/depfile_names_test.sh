#!/usr/bin/env bash
# depfile_names_test.sh MODE INSTDEPS INSTLIST: source files whose names hold
# a space, '$', '#' and brackets, listed by instdeps and read back by real
# make (MODE make: `-include`) or Ninja (MODE ninja: `depfile =`): a second
# build does nothing, touching any one of them runs instlist again, and so
# does deleting any file it copied into the output directory. Names that
# make or Ninja would misread (one that makes make run a command) are
# refused, and the builds around them run nothing else and go on.
# Exits 77 (skipped) when make or ninja is missing.
set -euo pipefail
mode=$1 instdeps=$2 instlist=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v "$mode" >/dev/null || { echo "skipped: $mode is not installed"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
mkdir "snd dir"
names=("a b.qsm" 'c$d.qsm' 'e#f.qsm' 'g (1) [2].qsm' 'h$$ #i.qsm')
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
esac

stamp() { stat -c %y "$target"; }
build >/dev/null || fail "first build failed"
[[ -f $target ]] || fail "no pointer list"
before=$(stamp)
build >/dev/null || fail "second build failed"
[[ $(stamp) == "$before" ]] || fail "a second build ran instlist again"
for name in "${names[@]}" list.txt; do
  [[ $name == list.txt ]] && file=list.txt || file="snd dir/$name"
  sleep 0.01
  touch "$file"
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

# Names make or Ninja would misread: instdeps refuses each with one line
# naming the list line, keeps the earlier file, and including that file
# runs nothing; once the list is put right the next build goes on.
# (Ninja takes deps.d into its own log and deletes it.)
sum() { if [[ -e deps.d ]]; then cksum <deps.d; else echo none; fi; }
cp list.txt list.good
for hostile in 'x!=touch${IFS}PWNED.qsm' 'a;b.qsm' "don't.qsm"; do
  printf '\0\0\0\0\0\0' >"snd dir/$hostile"
  printf 'qsm %s\n' "$hostile" >>list.txt
  before=$(sum)
  status=0
  err=$("$instdeps" list.txt out 'snd dir' deps.d 2>&1) || status=$?
  [[ $status == 1 ]] || fail "instdeps took '$hostile' (status $status)"
  [[ $err == "instdeps: list line 6 (qsm): make and Ninja cannot read the name"*"; rename the file" ]] ||
    fail "instdeps said for '$hostile': $err"
  [[ $(sum) == "$before" ]] || fail "instdeps replaced the dependency file for '$hostile'"
  build >/dev/null 2>&1 && fail "a build with '$hostile' in the list succeeded"
  compgen -G '*PWNED*' >/dev/null && fail "including the dependency file ran a command"
  cp list.good list.txt
  rm "snd dir/$hostile"
  build >/dev/null || fail "the build after '$hostile' was taken out failed"
done
echo "$mode reads back every name and is never handed one it would misread"
