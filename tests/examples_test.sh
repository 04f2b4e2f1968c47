#!/usr/bin/env bash
# examples_test.sh MODE BUILD_DIR SOURCE_DIR
#
# Installs the build tree BUILD_DIR into a temporary prefix and builds the
# example game (SOURCE_DIR/examples/game) from it, as a user's project would:
#
#   ninja     CMake (find_package, quavi_add_instrument_list) with Ninja
#   make      CMake with Unix Makefiles
#   makefile  the plain Makefile that includes instdeps' dependency file
#
# Each build must give the demo's binary; a second build must do nothing;
# touching a sample, editing the list, replacing a converter or deleting a
# converted file must run instlist again. Prints the times of the first and second build.
#
#   strace    runs instdeps and instlist in the demo's layout and checks that
#             the dependency file names exactly the files that existed
#             before the run and that the run opened for reading or started
#             (strace -f, every process).
#
# Exits 77 (skipped) when a tool the mode needs is missing.
set -euo pipefail
mode=$1 build=$2 source=$3

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || skip "$1 is not installed (Debian package $2)"; }

need sox sox
if [[ $mode != strace ]]; then
  need m68k-linux-gnu-as binutils-m68k-linux-gnu
fi
case $mode in
  ninja) need ninja ninja-build ;;
  make | makefile) need make make ;;
  strace)
    need strace strace
    strace -f -o /dev/null true 2>/dev/null ||
      skip "strace cannot trace here (ptrace not permitted)"
    ;;
  *) fail "unknown mode $mode" ;;
esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/png2cells ]] || skip "png2cells was not built (libpng-dev)"
# sox dithers with a fresh seed unless asked to repeat itself, which
# instlist asks it to: the game's binary and the demo's must be the same
# without SOX_OPTS.
unset SOX_OPTS

# The demo's layout: tool/ with the converters and sox, the song, the
# sprite sheet and the main file, in the directory $1.
lay_out_demo() {
  mkdir -p "$1/tool" "$1/sprite"
  for program in vgi2qfm tfi2qfm pcm2qsm; do
    ln -s "$prefix/bin/$program" "$1/tool/$program"
  done
  ln -s "$(command -v sox)" "$1/tool/sox"
  cp -R "$source/examples/song" "$1/song"
  cp "$source/examples/sprite/sheet.png" "$1/sprite/sheet.png"
  cp "$source/examples/main.68k" "$1/main.68k"
}

if [[ $mode == strace ]]; then
  dir=$tmp/run
  lay_out_demo "$dir"
  cd "$dir"
  "$prefix/bin/instdeps" 'song\instruments.txt' out song "$tmp/deps.d"
  find . \( -type f -o -type l \) | sed 's|^\./||' | sort >"$tmp/before"
  # LeakSanitizer cannot run under ptrace: a sanitizer build is traced
  # without it.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  strace -f -qq -e trace=open,openat,execve -o "$tmp/trace" \
    "$prefix/bin/instlist" 'song\instruments.txt' out song >/dev/null
  # Relative names opened read-only or started with success; absolute ones
  # are the system's (libraries, /usr/bin/sox behind tool/sox).
  {
    grep -E 'open(at)?\(' "$tmp/trace" | grep -vE 'O_WRONLY|O_RDWR|O_DIRECTORY' |
      grep -E '\) = [0-9]+$' | sed -E 's/^[^"]*"([^"]*)".*/\1/'
    grep -E 'execve\(' "$tmp/trace" | grep -E '\) = 0$' |
      sed -E 's/^[^"]*"([^"]*)".*/\1/'
  } | grep -v '^/' | sort -u | comm -12 - "$tmp/before" >"$tmp/opened"
  # The prerequisites of the dependency file's first rule.
  sed -n '1,/^$/p' "$tmp/deps.d" | sed -n '2,$p' | sed -E 's/^ //; s/ \\$//' |
    grep -v '^$' | sort >"$tmp/listed"
  if ! diff -u "$tmp/listed" "$tmp/opened"; then
    fail "the dependency file (-) and the files instlist's run opened (+) differ"
  fi
  echo "the dependency file lists exactly the $(wc -l <"$tmp/listed") files the run opened or started"
  exit 0
fi

# The demo's binary, made as scripts/demo makes it.
demo=$tmp/demo
lay_out_demo "$demo"
(
  cd "$demo"
  "$prefix/bin/instlist" 'song\instruments.txt' out song >/dev/null
  "$prefix/bin/png2cells" --sprites --palette-out sprite/palette.bin \
    sprite/sheet.png sprite/cells.bin
  "$prefix/bin/celltranspose" sprite/cells.bin sprite/sprites.bin
  tr '\\' '/' <song/out/quavilist.68k >quavilist.68k
  m68k-linux-gnu-as -M -o song.o main.68k
  m68k-linux-gnu-ld -Ttext=0 -e 0 --oformat binary -o song.bin song.o
)

project=$tmp/project
cp -R "$source/examples" "$project"
pointer_list=$project/song/out/quavilist.68k
case $mode in
  ninja | make)
    game=$tmp/game-build
    generator=Ninja
    [[ $mode == make ]] && generator="Unix Makefiles"
    cmake -S "$project/game" -B "$game" -G "$generator" \
      -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    build_game() { cmake --build "$game" 2>&1; }
    binary=$game/song.bin
    ;;
  makefile)
    build_game() { make -C "$project/game" QUAVI_PREFIX="$prefix" 2>&1; }
    binary=$project/game/song.bin
    ;;
esac

now() { date +%s.%N; }
stamp() { stat -c %Y.%y "$pointer_list"; }

start=$(now)
build_game >"$tmp/log" || { cat "$tmp/log"; fail "first build failed"; }
first=$(awk "BEGIN { print $(now) - $start }")
cmp "$binary" "$demo/song.bin" || fail "the game's binary differs from the demo's"

before=$(stamp)
start=$(now)
build_game >"$tmp/log" || { cat "$tmp/log"; fail "second build failed"; }
second=$(awk "BEGIN { print $(now) - $start }")
[[ $(stamp) == "$before" ]] || { cat "$tmp/log"; fail "a second build ran instlist again"; }
if [[ $mode == ninja ]]; then
  grep -q 'ninja: no work to do' "$tmp/log" || { cat "$tmp/log"; fail "a second build did work"; }
fi

# Each change must run instlist again.
reruns() {  # what changed
  sleep 0.01
  local before
  before=$(stamp)
  build_game >"$tmp/log" || { cat "$tmp/log"; fail "build after $1 failed"; }
  [[ $(stamp) != "$before" ]] || fail "$1 did not run instlist again"
}
touch "$project/song/kick.wav"
reruns "touching a sample"
echo >>"$project/song/instruments.txt"
reruns "editing the list"
cp "$prefix/bin/pcm2qsm" "$tmp/pcm2qsm" && mv -f "$tmp/pcm2qsm" "$prefix/bin/pcm2qsm"
reruns "replacing a converter"
rm "$project/song/out/kick.qsm"
reruns "deleting a converted file"
[[ -f $project/song/out/kick.qsm ]] || fail "deleting a converted file did not make it anew"
cmp "$binary" "$demo/song.bin" || fail "the game's binary differs from the demo's after the rebuilds"

printf 'first build: %.2f s, second build: %.2f s\n' "$first" "$second"
