#!/usr/bin/env bash
# The Debian package as a user gets it: made from this build tree by
# scripts/package (--tree), which must end with status 0 and list it, and
# once more with cpack, byte for byte the same (SOURCE_DATE_EPOCH); checked
# by lintian, which may report no tag at all, also no informational or
# pedantic one; every program passing hardening-check (the tree is built
# with the packager's flags, as scripts/test builds it); unpacked with
# dpkg-deb -x into a temporary root, and its instlist run on the example
# song through the package's tool links. It must print the same lines and
# make the same files as the build tree's programs do.
#
# package_deb_test.sh SOURCE_DIR BUILD_DIR PROGRAMS INSTLIST NAME=PATH...
# PROGRAMS: the build's programs, comma-separated, which the package must
# hold in /usr/bin with their manual pages; each NAME=PATH a converter that
# instlist starts from tool/, and the build tree's program of that name.
# Exits 77 (skipped) when a tool it needs is not installed.
set -euo pipefail

source_dir=$1 build=$2 instlist=$4
IFS=, read -ra programs <<<"$3"
examples=$source_dir/examples
converters=()
declare -A built=()
for pair in "${@:5}"; do
  converters+=("${pair%%=*}")
  built[${pair%%=*}]=${pair#*=}
done

for needed in cpack dpkg-deb dpkg-shlibdeps lintian hardening-check sox; do
  if ! command -v "$needed" >/dev/null; then
    echo "$needed is not installed; skipping the package test"
    exit 77
  fi
done

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
again=
trap '[[ -z $again ]] || kill "$again" 2>/dev/null; wait; rm -rf "$work"' EXIT

export SOURCE_DATE_EPOCH=1700000000
status=0
"$source_dir/scripts/package" --deb --tree "$build" --out "$work/package" \
  >"$work/package.log" 2>&1 || status=$?
((status == 0)) || { cat "$work/package.log"; fail "scripts/package exited with status $status"; }
debs=("$work"/package/*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "scripts/package made no single .deb: ${debs[*]}"
deb=${debs[0]}
grep -qx "$deb  $(stat -c %s "$deb") bytes" "$work/package.log" ||
  { cat "$work/package.log"; fail "scripts/package does not list $deb"; }

# The second package is made while the first one is checked.
sleep 1  # a time taken from the clock would differ now
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/again" >"$work/again.log" 2>&1 &
again=$!

# Every file has the time of SOURCE_DATE_EPOCH.
if dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | grep -v ' 2023-11-14 22:13:20 '; then
  fail "files whose time is not SOURCE_DATE_EPOCH's"
fi

status=0
lintian -I --pedantic --fail-on error,warning,info,pedantic --tag-display-limit 0 \
  "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
((status == 0)) || fail "lintian reports tags (exit status $status)"

status=0
wait "$again" || status=$?
again=
((status == 0)) || { cat "$work/again.log"; fail "cpack -G DEB failed"; }
cmp "$deb" "$work/again/${deb##*/}" || fail "two packages of one build differ"
echo "package: $(basename "$deb"), reproducible"

package=$(dpkg-deb -f "$deb" Package)
depends=$(dpkg-deb -f "$deb" Depends)
[[ ", $depends," == *", sox,"* || ", $depends," == *", sox ("* ]] ||
  fail "Depends has no sox: $depends"

root=$work/root
dpkg-deb -x "$deb" "$root"

# The declared programs, and only they, each with its manual page.
[[ $(cd "$root/usr/bin" && ls | sort) == $(printf '%s\n' "${programs[@]}" | sort) ]] ||
  fail "usr/bin holds $(cd "$root/usr/bin" && echo *), not ${programs[*]}"
for program in "${programs[@]}"; do
  [[ -f $root/usr/share/man/man1/$program.1.gz ]] || fail "no manual page of $program"
done

# instpreview and instreport play FM instruments through libgme, which the
# package must name; the packaged instpreview renders one.
if [[ -e $root/usr/bin/instpreview ]]; then
  [[ ", $depends," == *", libgme0 ("* || ", $depends," == *", libgme0,"* ]] ||
    fail "Depends has no libgme0: $depends"
  "$root/usr/bin/instpreview" "$examples/song/organ.qfm" "$work/organ.wav"
  [[ $(head -c 4 "$work/organ.wav") == RIFF ]] || fail "the packaged instpreview wrote no WAV file"
  [[ -e $root/usr/bin/instreport ]] || fail "instpreview is packaged without instreport"
fi

# Every program passes hardening-check. Control flow integrity is not among
# the features dpkg-buildflags turns on here (nor can it be marked while the
# C library's start files are not).
hardening-check --nocfprotection "$root"/usr/bin/* >"$work/hardening.log" ||
  { cat "$work/hardening.log"
    fail "hardening-check fails (is the tree configured with the packager's" \
         "flags? see configure_native_tree in scripts/lib/suite.sh)"; }

# The user's documents: a README, and every document over 4 kB gzipped.
doc=$root/usr/share/doc/$package
[[ -f $doc/README.md || -f $doc/README.md.gz ]] || fail "no README in $doc"
for file in "$doc"/*; do
  # The Linux copies show no marks of what only one system's copy holds.
  ! zcat -f "$file" | grep -n -e '<!-- /\?posix -->' -e '<!-- windows' -e 'windows -->' ||
    fail "${file##*/} shows the marks of the system copies"
  [[ $file == *.gz || ${file##*/} == copyright ]] && continue
  (($(stat -c %s "$file") <= 4096)) || fail "${file##*/} is over 4 kB and not compressed"
done

# The installed README and changelog name every program the package holds.
for program in "${programs[@]}"; do
  for file in README.md changelog.gz; do
    zcat -f "$doc/$file"* | grep -qw -- "$program" || fail "$file does not name $program"
  done
done

tool=$root/usr/lib/$package/tool
# The tool links must lead to the package's own programs, which only relative
# links do in an unpacked root: an absolute /usr/bin/vgi2qfm would run
# whatever the machine has there, or nothing.
for program in "${converters[@]}"; do
  [[ -L $tool/$program ]] || fail "$tool/$program is not a link"
  [[ $(readlink -f "$tool/$program") == "$root/usr/bin/$program" ]] ||
    fail "$tool/$program leads to $(readlink -f "$tool/$program"), not the package's $program"
done
# sox comes from the sox package, which the dependency installs as
# /usr/bin/sox: linked into the root where that package would put it.
[[ $(readlink "$tool/sox") == ../../../bin/sox ]] ||
  fail "tool/sox links to $(readlink "$tool/sox"), not Debian's sox"
[[ ! -e $root/usr/bin/sox ]] || fail "the package holds its own usr/bin/sox"
ln -s "$(command -v sox)" "$root/usr/bin/sox"

# run NAME INSTLIST TOOLDIR: the example song in a fresh project directory
# whose tool/ is TOOLDIR, as `ln -s .../tool tool` sets it up.
run() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp -R "$examples/song" "$dir/song"
  ln -s "$3" "$dir/tool"
  local status=0
  (cd "$dir" && "$2" 'song\instruments.txt' out song >stdout.txt 2>stderr.txt) || status=$?
  cat "$dir/stderr.txt" >&2
  ((status == 0)) || fail "$1: instlist exited with status $status"
}

mkdir "$work/built-tool"
for program in "${converters[@]}"; do
  ln -s "${built[$program]}" "$work/built-tool/$program"
done
ln -s "$(command -v sox)" "$work/built-tool/sox"

# sox dithers with fresh random noise on every run unless told to repeat
# itself; instlist hands its environment to the programs it starts.
export SOX_OPTS=-R
run packaged "$root/usr/bin/instlist" "$tool"
run built "$instlist" "$work/built-tool"

[[ -s $work/packaged/song/out/quavilist.68k ]] || fail "the package's run wrote no pointer list"
cmp "$work/packaged/stdout.txt" "$work/built/stdout.txt" ||
  fail "the package's instlist printed other lines than the build tree's"
diff -r "$work/packaged/song/out" "$work/built/song/out" ||
  fail "the package's run made other files than the build tree's"
cmp "$work/packaged/tmp.raw" "$work/built/tmp.raw" || fail "tmp.raw differs"
echo "same pointer list and files: $(cd "$work/packaged/song/out" && echo *)"
