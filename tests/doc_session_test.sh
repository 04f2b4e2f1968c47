#!/usr/bin/env bash
# doc_session_test.sh DOC BUILD_DIR EXAMPLES_DIR: replays the example
# session of instlist in DOC (README.md, or the manual page instlist.1) and
# fails when what instlist prints or writes differs from what DOC shows.
# The session is the block that starts with "$ cat": a "$ cat FILE" of a
# file that does not exist yet writes the lines after it into FILE, one of an
# existing file compares FILE with them, "$ instlist ARGS" compares its
# standard output with them (CR LF taken as LF). The sources the list names
# are example files of the same kind. The manual page's session converts a
# WAV file: without sox it is skipped (77); roff drops a line's trailing
# blanks, so they are not compared there.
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
  session=$(awk '/^\$ cat /{on=1} on && /^```/{exit} on' "$doc")
fi
[[ -n $session ]] || { echo "FAIL: no example session in $doc"; exit 1; }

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
        sources "$file"
      fi ;;
    "instlist "*)
      local args
      eval "args=(${cmd#instlist })"
      check "the output of $cmd" "$expected" "$("$build/instlist/instlist" "${args[@]}" | tr -d '\r')" ;;
    *) echo "FAIL: no replay of \"$cmd\""; failed=1 ;;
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
exit "$failed"
