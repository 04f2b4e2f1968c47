#!/usr/bin/env bash
# The Windows zip as a user gets it: made with cpack from this (MinGW) build
# tree, twice, byte for byte the same (SOURCE_DATE_EPOCH), unpacked into a
# temporary folder, checked for the layout instlist.exe
# is run in, and its instlist.exe run under Wine in that folder on the example
# song, with a stand-in tool\sox.exe. Every converted file, the pointer list
# and the printed lines must be byte for byte those of a run of the Linux
# programs with the real sox.
#
# package_zip_test.sh BUILD_DIR TOP_PROGRAMS EXAMPLES_DIR SOX_STAND_IN LINUX_BUILD_DIR WINE
# TOP_PROGRAMS: the programs the build declares for the zip's top folder,
# comma-separated. LINUX_BUILD_DIR is a native build tree holding instlist
# and the converters.
# Exits 77 (skipped) when something it needs is not there.
set -euo pipefail

build=$1 examples=$3 stand_in=$4 linux_build=$5 wine=$6
IFS=, read -ra top_programs <<<"$2"

skip() { echo "$*; skipping the zip test"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

for needed in cpack unzip sox "$wine"; do
  command -v "$needed" >/dev/null || skip "$needed is not installed"
done
linux_programs=("$linux_build/instlist/instlist" "$linux_build/sound/vgi2qfm"
                "$linux_build/sound/tfi2qfm" "$linux_build/sound/pcm2qsm")
for program in "${linux_programs[@]}"; do
  [[ -x $program ]] || skip "no Linux program $program to compare with (QUAVI_LINUX_BUILD_DIR)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_zip DIR: the zip made into DIR; prints its path.
make_zip() {
  cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$1" >"$1.log" 2>&1 ||
    { cat "$1.log" >&2; fail "cpack -G ZIP failed"; }
  local zips=("$1"/*.zip)
  ((${#zips[@]} == 1)) && [[ -f ${zips[0]} ]] || fail "cpack made no single .zip: ${zips[*]}"
  echo "${zips[0]}"
}
# Zip entries hold local times: one zone for making and reading them.
export TZ=UTC SOURCE_DATE_EPOCH=1700000000
zip=$(make_zip "$work/package")
sleep 2  # a time taken from the clock would differ now (zip times step by 2 s)
cmp "$zip" "$(make_zip "$work/again")" || fail "two zips of one build differ"
echo "package: $(basename "$zip"), reproducible"
# Every entry has the time of SOURCE_DATE_EPOCH (zip times are even seconds).
if unzip -Z -T "$zip" | grep -E '^[-d]' | grep -v ' 20231114\.221320 '; then
  fail "entries whose time is not SOURCE_DATE_EPOCH's"
fi
unzip -q "$zip" -d "$work/unpacked"
tops=("$work"/unpacked/*)
((${#tops[@]} == 1)) && [[ -d ${tops[0]} ]] || fail "the zip has no single top folder"
top=${tops[0]}

# The layout instlist.exe is run in.
for file in "${top_programs[@]/%/.exe}" README.txt \
            docs/formats.md docs/instlist.txt docs/instdeps.txt; do
  [[ -f $top/$file ]] || fail "the zip has no $file in its top folder"
done
[[ $(cd "$top/tool" && echo *) == "pcm2qsm.exe tfi2qfm.exe vgi2qfm.exe" ]] ||
  fail "tool\\ holds $(cd "$top/tool" && echo *), not the three converters"
# README.txt: every line ends in CR LF, and it says where sox.exe goes.
lines=$(tr -cd '\n' <"$top/README.txt" | wc -c)
crlf_lines=$(grep -c $'\r$' "$top/README.txt" || true)
[[ $lines -gt 0 && $lines == "$crlf_lines" && $(tail -c 1 "$top/README.txt" | od -An -c) == *'\n'* ]] ||
  fail "README.txt has lines that do not end in CR LF"
grep -q 'tool\\sox\.exe' "$top/README.txt" || fail "README.txt does not say where sox.exe goes"
grep -q 'sox-14\.4\.2-win32\.zip' "$top/README.txt" || fail "README.txt does not say which sox release to get"
# The docs speak to a Windows user: no Linux set-up, paths, files or shell
# forms in them (a single-quoted name keeps its quote marks in cmd), and the
# batch files stop on every status but 0 ("if errorlevel 1" lets negative
# ones through).
if grep -n -e 'ln -s' -e '/usr/lib' -e '/usr/share' -e '\$TMPDIR' -e '/tmp\b' \
     -e '/dev/' -e '/proc/' -e 'symbolic link' -e 'FIFO' -e 'LC_ALL' -e 'LC_CTYPE' -e '\bLANG\b' \
     -e '|| exit' -e "instlist '" -e 'if errorlevel [0-9] exit' \
     "$top"/docs/*.txt "$top"/docs/*.md "$top/README.txt"; then
  fail "the zip's docs speak of Linux or stop a batch file only on positive statuses"
fi
# windows.md is the user's, not the developer's build notes.
if grep -n -i -e 'apt-get' -e 'debian' -e 'wine' -e 'import only' "$top/docs/windows.md"; then
  fail "the zip's windows.md holds the developer's build notes"
fi
for said in 'if %errorlevel% neq 0 exit /b %errorlevel%' 'tmp\.raw\.lock' '--grid-colour' \
            '%~dp0snd\\"' 'code page' '260 characters'; do
  grep -q -e "$said" "$top/README.txt" || fail "README.txt does not say $said"
done

# The Linux run: the native programs and the system's sox.
linux=$work/linux
mkdir -p "$linux/tool"
cp -R "$examples/song" "$linux/song"
for program in "${linux_programs[@]:1}"; do ln -s "$program" "$linux/tool/"; done
ln -s "$(command -v sox)" "$linux/tool/sox"
status=0
(cd "$linux" && "${linux_programs[0]}" 'song\instruments.txt' out song >stdout.txt) || status=$?
((status == 0)) || fail "the Linux instlist exited with status $status"

# The Windows run, in the unpacked folder: the song beside instlist.exe, each
# of its wav files replaced by the samples the Linux sox made of it (read back
# from the Linux run's QSM file: a 6-byte header, then the count of samples
# in bytes 2 to 5), which the stand-in sox.exe hands on as they are.
cp -R "$examples/song" "$top/song"
cp "$stand_in" "$top/tool/sox.exe"
while read -r kind name _; do
  [[ $kind == wav ]] || continue
  qsm=$linux/song/out/${name%????}.qsm
  count=$(od -An -tu1 -j2 -N4 "$qsm" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }')
  tail -c +7 "$qsm" | head -c "$count" >"$top/song/$name"
done < <(tr -d '\r' <"$examples/song/instruments.txt")
status=0
(cd "$top" && "$wine" "$top/instlist.exe" 'song\instruments.txt' out song >stdout.txt) || status=$?
((status == 0)) || fail "instlist.exe exited with status $status"

[[ -s $top/song/out/quavilist.68k ]] || fail "the Windows run wrote no pointer list"
cmp "$top/stdout.txt" "$linux/stdout.txt" || fail "instlist.exe printed other lines than the Linux instlist"
diff -r "$top/song/out" "$linux/song/out" || fail "the Windows run made other files than the Linux run"
cmp "$top/tmp.raw" "$linux/tmp.raw" || fail "tmp.raw differs"
echo "same pointer list and files: $(cd "$top/song/out" && echo *)"

# The sprite tools of the zip cut the example sheet into the same cells and
# palette words as the Linux png2cells, and the picture cells2png.exe draws
# of them reads back as the same cells on Linux.
linux_png2cells=$linux_build/sprite/png2cells
[[ -x $linux_png2cells ]] || skip "no Linux program $linux_png2cells to compare with"
sheet=$examples/sprite/sheet.png
mkdir "$linux/sprite" "$top/sprite"
cp "$sheet" "$top/sprite/sheet.png"
"$linux_png2cells" --sprites --palette-out "$linux/sprite/palette.bin" "$sheet" "$linux/sprite/cells.bin" ||
  fail "the Linux png2cells failed on the example sheet"
(cd "$top" && "$wine" "$top/png2cells.exe" --sprites --palette-out 'sprite\palette.bin' \
  'sprite\sheet.png' 'sprite\cells.bin') || fail "png2cells.exe failed on the example sheet"
cmp "$top/sprite/cells.bin" "$linux/sprite/cells.bin" || fail "png2cells.exe made other cells than Linux"
cmp "$top/sprite/palette.bin" "$linux/sprite/palette.bin" || fail "png2cells.exe made other palette words"
(cd "$top" && "$wine" "$top/cells2png.exe" --palette 'sprite\sheet.png' 'sprite\cells.bin' \
  'sprite\drawn.png' 4) || fail "cells2png.exe failed"
"$linux_png2cells" "$top/sprite/drawn.png" "$linux/sprite/drawn.bin" ||
  fail "the Linux png2cells cannot read the picture cells2png.exe drew"
cmp "$linux/sprite/drawn.bin" "$linux/sprite/cells.bin" || fail "the drawn picture holds other cells"
echo "same sprite cells and palette words"
