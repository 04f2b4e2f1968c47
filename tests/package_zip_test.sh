#!/usr/bin/env bash
# The Windows zip as a user gets it: made with cpack from this (MinGW) build
# tree, twice, byte for byte the same (SOURCE_DATE_EPOCH), unpacked into a
# temporary folder, checked for the layout instlist.exe
# is run in, and its instlist.exe run under Wine in that folder on the example
# song, with a stand-in tool\sox.exe. Every converted file, the pointer list
# and the printed lines must be byte for byte those of a run of the Linux
# programs with the real sox.
#
# When the build has instpreview.exe and instreport.exe (WITH_PREVIEWS 1),
# their WAV files and the report page of the song must be byte for byte
# those of the Linux instpreview and instreport, and the page written under
# Wine must play every preview in a headless Chromium.
#
# package_zip_test.sh BUILD_DIR TOP_PROGRAMS EXAMPLES_DIR SOX_STAND_IN
#                     LINUX_BUILD_DIR WINE WITH_PREVIEWS
# TOP_PROGRAMS: the programs the build declares for the zip's top folder,
# comma-separated. LINUX_BUILD_DIR is a native build tree holding instlist
# and the converters (and instpreview and instreport, for WITH_PREVIEWS).
# Exits 77 (skipped) when something it needs is not there.
set -euo pipefail

build=$1 examples=$3 stand_in=$4 linux_build=$5 wine=$6 with_previews=${7:-0}
IFS=, read -ra top_programs <<<"$2"

skip() { echo "$*; skipping the zip test"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

for needed in cpack unzip sox "$wine"; do
  command -v "$needed" >/dev/null || skip "$needed is not installed"
done
linux_programs=("$linux_build/instlist/instlist" "$linux_build/sound/vgi2qfm"
                "$linux_build/sound/tfi2qfm" "$linux_build/sound/pcm2qsm")
linux_previews=("$linux_build/preview/instpreview" "$linux_build/report/instreport")
if ((with_previews)); then
  command -v chromium >/dev/null || skip "chromium is not installed"
  linux_programs+=("${linux_previews[@]}")
fi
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
            docs/formats.txt docs/celltranspose.txt docs/windows.txt \
            docs/instlist.txt docs/instdeps.txt; do
  [[ -f $top/$file ]] || fail "the zip has no $file in its top folder"
done
[[ $(cd "$top/tool" && echo *) == "pcm2qsm.exe tfi2qfm.exe vgi2qfm.exe" ]] ||
  fail "tool\\ holds $(cd "$top/tool" && echo *), not the three converters"
# The previewer and the report, with libgme.dll beside them and the licence
# texts of the libraries they hold.
if ((with_previews)); then
  for file in instpreview.exe instreport.exe libgme.dll licences/libgme.txt licences/libopus.txt \
              docs/instpreview.txt docs/instreport.txt; do
    [[ -f $top/$file ]] || fail "the zip has no $file"
  done
  grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$top/licences/libgme.txt" ||
    fail "licences\\libgme.txt is not libgme's licence"
  for said in 'libgme\.dll' 'licences\\libgme\.txt' 'licences\\libopus\.txt' \
              'pool/main/g/game-music-emu/game-music-emu_0\.6\.3\.orig' 'pool/main/o/opus/opus_1\.3\.1\.orig'; do
    grep -q -e "$said" "$top/README.txt" || fail "README.txt does not say $said"
  done
  # The DLL needs nothing that Windows does not have.
  if command -v x86_64-w64-mingw32-objdump >/dev/null; then
    imports=$(x86_64-w64-mingw32-objdump -p "$top/libgme.dll" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
    [[ $imports == "KERNEL32.dll msvcrt.dll " ]] || fail "libgme.dll imports $imports"
  fi
else
  [[ ! -e $top/instpreview.exe && ! -e $top/libgme.dll ]] || fail "previews in a zip built without them"
  grep -q 'instpreview and instreport .* are not in this zip' <(tr -d '\r\n' <"$top/README.txt") ||
    fail "README.txt does not say the zip has no instpreview"
fi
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
     "$top"/docs/*.txt "$top/README.txt"; then
  fail "the zip's docs speak of Linux or stop a batch file only on positive statuses"
fi
# Plain text that Notepad and `type` show as it is meant in any code page:
# ASCII with CR LF, no Markdown files or references to them, no Linux-only
# forms (slashed tool paths, a shell's VAR=value command, manual sections,
# Linux file systems, a CMake package the zip does not ship).
[[ -z $(find "$top" -name '*.md') ]] || fail "the zip holds .md files: $(find "$top" -name '*.md')"
for doc in "$top"/docs/*.txt "$top/README.txt"; do
  [[ $(grep -c $'\r$' "$doc") == "$(grep -c '' "$doc")" ]] || fail "$doc has lines without CR LF"
done
if LC_ALL=C grep -n -e '[^[:print:][:space:]]' -e '\.md\b' -e 'tool/' -e 'On Linux every backslash' \
     -e 'ext4' -e 'sox(1)' -e 'SOX_OPTS=-R sox' -e 'find_package' \
     "$top"/docs/*.txt "$top/README.txt"; then
  fail "the zip's docs hold bytes beyond ASCII, .md references or Linux-only forms"
fi
grep -q 'SOX_OPTS' "$top/docs/instlist.txt" && ! grep -q 'Nothing is read from the environment' "$top/docs/instlist.txt" ||
  fail "docs\\instlist.txt does not say that SOX_OPTS is read"
grep -q 'set SOX_OPTS=-R' "$top/docs/pcm2qsm.txt" || fail "docs\\pcm2qsm.txt has no cmd form of SOX_OPTS"
grep -q 'depfile = quavilist.d' "$top/docs/instdeps.txt" || fail "docs\\instdeps.txt shows no Ninja file"
# windows.txt is the user's, not the developer's build notes.
if grep -n -i -e 'apt-get' -e 'debian' -e 'wine' -e 'import only' "$top/docs/windows.txt"; then
  fail "the zip's windows.txt holds the developer's build notes"
fi
for said in 'if %errorlevel% neq 0 exit /b %errorlevel%' 'tmp\.raw\.lock' '--grid-colour' \
            '%~dp0snd\\"' 'code page' '260 characters'; do
  grep -q -e "$said" "$top/README.txt" || fail "README.txt does not say $said"
done

# The Linux run: the native programs and the system's sox.
linux=$work/linux
mkdir -p "$linux/tool"
cp -R "$examples/song" "$linux/song"
for program in "${linux_programs[@]:1:3}"; do ln -s "$program" "$linux/tool/"; done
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

((with_previews)) || exit 0
# The previews of the made files, rendered under Wine and on Linux.
for made in "$linux"/song/out/*.qfm "$linux"/song/out/*.qsm; do
  name=$(basename "$made")
  "${linux_previews[0]}" "$made" "$linux/$name.wav" --seconds 0.5 ||
    fail "the Linux instpreview failed on $name"
  (cd "$top" && "$wine" "$top/instpreview.exe" "song\\out\\$name" "$name.wav" --seconds 0.5) ||
    fail "instpreview.exe failed on $name"
  cmp "$top/$name.wav" "$linux/$name.wav" || fail "instpreview.exe rendered $name otherwise than Linux"
done
echo "same previews: $(cd "$linux/song/out" && echo *.q[fs]m)"

# The report page of the song: written under Wine, the same bytes as on Linux.
(cd "$linux" && "${linux_previews[1]}" 'song\instruments.txt' out song report.html) ||
  fail "the Linux instreport failed"
(cd "$top" && "$wine" "$top/instreport.exe" 'song\instruments.txt' out song report.html) ||
  fail "instreport.exe failed"
cmp "$top/report.html" "$linux/report.html" || fail "instreport.exe wrote another page than Linux"
# The browser plays every preview of the page written under Wine. A player
# is made when its button is pressed: a copy of the page without its policy
# presses them all.
export HOME=$work
sed -e '/Content-Security-Policy/d' "$top/report.html" >"$top/loaded.html"
echo "<script>for (const button of document.querySelectorAll('button.play')) button.click();</script>" \
  >>"$top/loaded.html"
timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --disable-dev-shm-usage --mute-audio --user-data-dir="$work/profile" \
  --virtual-time-budget=10000 --dump-dom "file://$top/loaded.html" \
  >"$work/dom.html" 2>>"$work/chromium.log" || fail "chromium could not open the page"
players=$(grep -o '<audio[^>]*>' "$work/dom.html" || true)
count=$(grep -c '<audio' <<<"$players" || true)
((count > 0)) || fail "the page has no player"
! grep -q 'data-error' <<<"$players" || fail "a player the browser cannot play"
[[ $(grep -c 'data-duration="[0-9]' <<<"$players") == "$count" ]] ||
  fail "a player whose sound the browser did not read"
echo "same report page; the browser plays its $count players"
