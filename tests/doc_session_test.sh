#!/usr/bin/env bash
# doc_session_test.sh DOC BUILD_DIR EXAMPLES_DIR: replays the example
# sessions of instlist in DOC (README.md, or the manual page instlist.1) and
# fails when what instlist prints or writes differs from what DOC shows.
# A session is a block that starts with "$ cat": a "$ cat FILE" of a
# file that does not exist yet writes the lines after it into FILE, one of an
# existing file compares FILE with them, "$ instlist ARGS" compares its
# standard output with them (CR LF taken as LF), and any other command is
# run as printed (by bash) and must succeed, printing what follows it. The
# sources a list (*.txt) names are example files of the same kind. The
# sessions run one after the other in one directory: the one that assembles
# the pointer list on Linux uses the first one's. What it assembles must
# hold the driver's list and every file the pointer list includes. The
# manual page's session converts a WAV file: without sox it is skipped (77),
# as is every DOC without the assembler; roff drops a line's trailing blanks,
# so they are not compared there.
set -euo pipefail
doc=$1 build=$2 examples=$3 trim=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ $doc == *.1 ]]; then
  command -v sox >/dev/null || { echo "sox is not installed; skipping"; exit 77; }
  # The Linux rendering of the page's EX block after "$ cat", as text.
  trim=1
  # Lines that differ on Windows come as an .ie (Windows) and .el (Linux)
  # pair: the .el form is the Linux line.
  session=$(sed -e '/^\.ie \\n(QW/d' -e 's/^\.el //' "$doc" |
    sed -n '/^\$ cat /,/^\.EE/p' | sed -e '/^\.EE/d' -e '/^\.if /d' \
    -e 's/\\e/\\/g' -e 's/\\-/-/g' -e "s/\\\\(aq/'/g")
else
  session=$(awk '/^\$ cat /{on=1} on && /^```/{on=0} on' "$doc")
fi
[[ -n $session ]] || { echo "FAIL: no example session in $doc"; exit 1; }
command -v m68k-linux-gnu-as >/dev/null ||
  { echo "m68k-linux-gnu-as is not installed (binutils-m68k-linux-gnu); skipping"; exit 77; }

mkdir -p "$work/tool"
ln -s "$build/sound/vgi2qfm" "$build/sound/tfi2qfm" "$build/sound/pcm2qsm" "$work/tool/"
if command -v sox >/dev/null; then ln -s "$(command -v sox)" "$work/tool/sox"; fi
cd "$work"

failed=0
check() {  # what, expected, actual
  local actual=$3
  if ((trim)); then actual=$(sed 's/ *$//' <<< "$actual"); fi
  if [[ $2 != "$actual" ]]; then
    echo "FAIL: $1 differs from $doc:"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$actual") || true
    failed=1
  fi
}
sources() {  # every file the list FILE names gets an example file of its kind
  local kind name
  while read -r kind name _; do
    [[ -n $name && $kind != nul ]] || continue
    local from
    from=$(ls "$examples"/song/*."${name##*.}" | head -n1)
    cp "$from" "$(dirname "$1")/$name"
  done < "$1"
}
run() {  # command, expected lines
  local cmd=$1 expected=$2
  case $cmd in
    "cat "*)
      local file=${cmd#cat }
      if [[ -e $file ]]; then
        check "$file" "$expected" "$(tr -d '\r' < "$file")"
      else
        mkdir -p "$(dirname "$file")"
        printf '%s\n' "$expected" > "$file"
        [[ $file != *.txt ]] || sources "$file"
      fi ;;
    "instlist "*)
      local args
      eval "args=(${cmd#instlist })"
      check "the output of $cmd" "$expected" "$("$build/instlist/instlist" "${args[@]}" | tr -d '\r')" ;;
    *)
      local output status=0
      output=$(bash -c "$cmd" 2>&1) || status=$?
      ((status == 0)) || { echo "FAIL: \"$cmd\" exited with status $status"; failed=1; }
      check "the output of $cmd" "$expected" "$output" ;;
  esac
}
cmd="" expected=""
while IFS= read -r line; do
  if [[ $line == '$ '* ]]; then
    [[ -z $cmd ]] || run "$cmd" "$expected"
    cmd=${line#\$ } expected=""
  else
    expected+=${expected:+$'\n'}$line
  fi
done <<< "$session"
run "$cmd" "$expected"

# The assembled object holds the driver's list, a long word per entry and 0
# at its end, then every file the pointer list includes, each padded to an
# even length.
if [[ -e game.o ]]; then
  m68k-linux-gnu-ld -Ttext=0 -e 0 --oformat binary -o game.bin game.o
  expected_data() {
    local file
    while read -r file; do
      cat "$file"
      (($(stat -c %s "$file") % 2 == 0)) || printf '\0'
    done < <(sed -n 's/^ *incbin "\(.*\)"\r*$/\1/p' quavilist.68k)
  }
  entries=$(grep -c 'Quavi_ListEntry' quavilist.68k)
  cmp <(tail -c +$((4 * (entries + 1) + 1)) game.bin) <(expected_data) ||
    { echo "FAIL: the assembled data is not every included file in order"; failed=1; }
else
  echo "FAIL: no session of $doc assembles the pointer list (game.o)"
  failed=1
fi
exit "$failed"
