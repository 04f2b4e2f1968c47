#!/usr/bin/env bash
# report_page_test.sh SOURCE_DIR WORK_DIR INSTLIST INSTREPORT INSTPREVIEW
#                     VGI2QFM TFI2QFM PCM2QSM
# Converts the example song (examples/song, with one line added whose file
# is missing and one of a mistyped kind) with instlist, writes its report
# with instreport and opens the page in a headless Chromium, checking what a
# user sees: a row per list line with its slot, a player with a playable
# sound of the length the page states for every made file that has a
# preview, the missing file shown as missing, and no request leaving the
# page. The screenshot stays as WORK_DIR/report.png. First, instpreview's
# command line: a WAV file from a QFM file, standard output, a refusal.
# Exits 77 (skipped) without chromium or sox.
set -euo pipefail
source_dir=$1 work=$2 instlist=$3 instreport=$4 instpreview=$5
converters=("$6" "$7" "$8")
for program in chromium sox; do
  if ! command -v "$program" >/dev/null; then
    echo "$program is not installed; skipping"
    exit 77
  fi
done
failed=0
fail() { echo "FAIL: $*"; failed=1; }

rm -rf "$work"
mkdir -p "$work/tool"
cp "${converters[@]}" "$work/tool/"
ln -s "$(command -v sox)" "$work/tool/sox"
cp -R "$source_dir/examples/song" "$work/song"
cd "$work"

# instpreview: a QFM note as a 44,100 Hz mono 16-bit WAV file.
"$instpreview" song/organ.qfm organ.wav --note A4 --seconds 0.5
header=$(head -c 44 organ.wav | od -An -tx1 | tr -d ' \n')
[[ $header == 52494646*57415645666d7420100000000100010044ac000088580100020010006461746* ]] ||
  fail "instpreview wrote no 16-bit mono 44100 Hz WAV header: $header"
size=$(stat -c %s organ.wav)
((size > 44 + 2 * 22050)) || fail "organ.wav holds less than the held half second: $size bytes"
"$instpreview" song/organ.qfm - --seconds=0.1 >stdout.wav
[[ $(head -c 4 stdout.wav) == RIFF ]] || fail "instpreview to standard output wrote no WAV file"
status=0
err=$("$instpreview" song/bass.tfi bass.wav 2>&1) || status=$?
[[ $status -eq 1 && ! -e bass.wav &&
   $err == "instpreview: song/bass.tfi: is neither a QFM nor a QSM file: it looks like a TFI instrument by its size"* ]] ||
  fail "a TFI file was not refused as it should be (status $status): $err"

# instreport: a list that cannot be read writes no page.
status=0
err=$("$instreport" no-list.txt out song none.html 2>&1) || status=$?
[[ $status -eq 1 && ! -e none.html && $err == "instreport: no-list.txt: cannot read the list: "* ]] ||
  fail "a missing list was not refused as it should be (status $status): $err"

# The list, with a line whose file is missing and one mistyped kind word.
printf 'qfm gone.qfm\nTfi bass.tfi\n' >>song/instruments.txt
lines=$(wc -l <song/instruments.txt)
"$instlist" 'song\instruments.txt' out song >instlist.log 2>&1 || true
# instreport fails where instlist fails: here for the mistyped kind word.
status=0
"$instreport" 'song\instruments.txt' out song report.html 2>instreport.log || status=$?
[[ $status -eq 1 ]] || fail "instreport did not fail on the mistyped kind word (status $status)"

# Nothing in the page names a place to fetch from.
if grep -o -E '(src|href)="[^d"][^"]{0,40}|https?:[^"]{0,40}|url\(' report.html |
     grep -v '^http-equiv'; then
  fail "the page names something outside itself"
fi

browser() {
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic \
    --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --disable-dev-shm-usage --mute-audio \
    --user-data-dir="$work/profile-$1" "${@:2}" 2>>"$work/chromium.log"
}
export HOME=$work
browser dom --virtual-time-budget=10000 --log-net-log="$work/net.json" \
  --dump-dom "file://$work/report.html" >dom.html
browser shot --virtual-time-budget=10000 --window-size=1500,1400 \
  --hide-scrollbars --screenshot="$work/report.png" "file://$work/report.html" >/dev/null
[[ -s report.png ]] || fail "no screenshot"
# The page as the browser holds it, without the sounds.
sed -E 's/base64,[^"]*/base64,/g' dom.html >dom.txt

# A row per list line, numbered, with the slots of the pointer list.
expected_slots=(0 1 2 3 4 "" 5 6 7 8 9 "")
rows=$(grep -c '<td class="number line">' dom.txt || true)
[[ $rows == "$lines" ]] || fail "$rows rows for $lines list lines"
for ((i = 0; i < lines; i++)); do
  want="<td class=\"number line\">$((i + 1))</td><td class=\"number slot\">${expected_slots[i]}</td>"
  grep -qF "$want" dom.txt || fail "line $((i + 1)) shows no slot \"${expected_slots[i]}\""
done
grep -q '<td class="number slot">9</td><td class="label">gone</td>' dom.txt ||
  fail "the missing file's line has not its label"
grep -q 'class="failure">missing: ' dom.txt || fail "the missing file is not shown as missing"
grep -q 'it resembles tfi' dom.txt || fail "the mistyped kind word has no warning"

# Every player: the browser read a sound from it, as long as the page says.
players=$(grep -o '<audio[^>]*>' dom.txt)
count=$(grep -c '<audio' <<<"$players" || true)
((count == 7)) || fail "$count players, not one per made file that sounds (7)"
! grep -q 'data-error' <<<"$players" || fail "a player the browser cannot play"
while read -r audio; do
  expected=$(sed -n 's/.*data-expected="\([^"]*\)".*/\1/p' <<<"$audio")
  duration=$(sed -n 's/.*data-duration="\([^"]*\)".*/\1/p' <<<"$audio")
  if [[ -z $duration ]]; then
    fail "a player without a length: $audio"
  elif ! awk -v a="$expected" -v b="$duration" 'BEGIN { d = a - b; exit !(d < 0.002 && d > -0.002) }'; then
    fail "a player of $duration s where the page says $expected s"
  fi
done <<<"$players"
grep -q 'class="decoded">[0-9.]* s<' dom.txt || fail "no length shown beside a player"

# No request came from the page: the browser's own (update checks and the
# like) have no page as their initiator.
if grep -o '"initiator":"[^"]*"' net.json | grep -v '"not an origin"'; then
  fail "the page made a request"
fi

((failed == 0)) && echo "report page: $rows rows, $count players; screenshot $work/report.png"
exit "$failed"
