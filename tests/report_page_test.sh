#!/usr/bin/env bash
# report_page_test.sh SOURCE_DIR WORK_DIR INSTLIST INSTREPORT INSTPREVIEW
#                     VGI2QFM TFI2QFM PCM2QSM
# Converts the example song (examples/song, with lines added: a file that
# is missing, a mistyped kind, a long name, a Latin-1 name and a file named
# twice) with instlist, writes its report with instreport and opens the
# page in a headless Chromium, checking what a user sees: a row per list
# line with its slot, a play button for every made file that has a preview
# that, pressed, makes a player of a playable sound of the length the page
# states (the page's script running under its own Content-Security-Policy),
# no player before one is asked for, a sound the browser cannot play said
# so, a sample and an FM preview decoded whole to their stated lengths, the
# missing file shown as missing, no request leaving the page, and at 1000
# and 1400 px a table that fits the window with no length broken across
# lines. The screenshots stay as
# WORK_DIR/report-1000.png and report-1400.png. First, instpreview's
# command line (a WAV file from a QFM file, standard output, a refusal),
# and instreport's refusal of a made file it cannot read.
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
[[ $status -eq 1 && ! -e none.html && $err == "instreport: no-list.txt: cannot open: "* ]] ||
  fail "a missing list was not refused as it should be (status $status): $err"

# The list, with a line whose file is missing, one mistyped kind word, a
# long name, a name in Latin-1 and a file named a second time.
long=$(printf 'x%.0s' {1..150})
printf 'qfm gone.qfm\nTfi bass.tfi\nqfm %s.qfm\nqfm b\xe4ss.qfm\nqfm organ.qfm organ2\n' \
  "$long" >>song/instruments.txt
lines=$(wc -l <song/instruments.txt)
"$instlist" 'song\instruments.txt' out song >instlist.log 2>&1 || true
cp song/out/bass.qfm "$(printf 'song/out/b\xe4ss.qfm')"
# instreport fails where instlist fails: here for the mistyped kind word.
status=0
"$instreport" 'song\instruments.txt' out song report.html 2>instreport.log || status=$?
[[ $status -eq 1 ]] || fail "instreport did not fail on the mistyped kind word (status $status)"

# A made file that cannot be read fails the run with one line, and a FIFO
# is refused without being opened (opening it would wait for a writer).
mkdir -p bad/out
mkfifo bad/out/pipe.qsm
printf 'qsm pipe.qsm\nqfm gone.qfm\n' >bad/list.txt
status=0
err=$(timeout 60 "$instreport" bad/list.txt out bad bad.html 2>&1) || status=$?
[[ $status -eq 1 && $err == "instreport: bad/out/pipe.qsm: is a FIFO, not a made file: not opened" ]] ||
  fail "a FIFO named by a line was not refused as it should be (status $status): $err"
grep -q 'is a FIFO, not a made file' bad.html || fail "the FIFO's row does not say why"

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
for width in 1000 1400; do
  browser "shot-$width" --virtual-time-budget=10000 --window-size=$width,1400 \
    --hide-scrollbars --screenshot="$work/report-$width.png" \
    "file://$work/report.html" >/dev/null
  [[ -s report-$width.png ]] || fail "no screenshot at $width px"
done
# The page as the browser holds it, without the sounds.
sed -E 's/base64,[^"]*/base64,/g' dom.html >dom.txt

# A row per list line, numbered, with the slots of the pointer list.
expected_slots=(0 1 2 3 4 "" 5 6 7 8 9 "" 10 11 12)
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

# Every player: pressing its button makes it, and the browser reads from it
# a sound as long as the page says. A copy of the page keeps its policy and
# lets a script of the test's run beside the page's own (its hash added):
# it presses every play button, and one of its own whose sound is broken,
# and marks the page once every player has found its length or failed.
! grep -q '<audio' dom.txt || fail "the page holds a player before one is asked for"
press=$(cat <<'EOF_SCRIPT'
addEventListener('load', () => {
  const buttons = [...document.querySelectorAll('.play')];
  const odd = buttons.filter(b => b.tagName !== 'BUTTON' || b.tabIndex !== 0 ||
                                  !/^Play ./.test(b.getAttribute('aria-label')));
  const broken = document.createElement('div');
  broken.innerHTML = '<button type="button" class="play" data-expected="broken" ' +
    'data-src="data:audio/wav;base64,UklGRgAAAAA="></button><span class="decoded"></span>';
  document.body.append(broken);
  buttons.push(broken.firstChild);
  const heard = buttons.map(button => {
    const cell = button.parentElement;
    button.focus();
    button.click();
    const audio = cell.querySelector('audio');
    if (!audio) return Promise.resolve();
    return new Promise(done => {
      if (audio.readyState >= 1 || audio.error) done();
      audio.addEventListener('loadedmetadata', done);
      audio.addEventListener('error', done);
    });
  });
  const focused = document.activeElement.tagName;
  Promise.all(heard).then(() => {
    document.body.dataset.focused = focused;
    document.body.dataset.odd = odd.length;
    document.body.dataset.broken = broken.querySelector('.decoded').textContent;
    document.body.dataset.left = document.querySelectorAll('.play').length;
    document.body.dataset.played = 'all';
  });
});
EOF_SCRIPT
)
hash=$(printf '%s' "$press" | sha256sum | cut -c1-64 | sed 's/../\\x&/g')
hash=$(printf "$hash" | base64)
sed -e "s#script-src '#script-src 'sha256-$hash' '#" report.html >played.html
printf '<script>%s</script>\n' "$press" >>played.html
browser played --virtual-time-budget=30000 --log-net-log="$work/net-played.json" \
  --dump-dom "file://$work/played.html" | sed -E 's/base64,[^"]*/base64,/g' >played.txt
grep -q 'data-played="all"' played.txt || fail "not every player found its length or failed"
grep -q 'data-odd="0"' played.txt ||
  fail "a play control that is not a focusable button named for what it plays"
grep -q 'data-focused="AUDIO"' played.txt || fail "a player made is not given the focus"
grep -q 'data-broken="this browser cannot play it"' played.txt ||
  fail "a sound the browser cannot play is not said to be so"
grep -q '<audio[^>]*data-expected="broken"[^>]*data-error="yes"' played.txt ||
  fail "the player of a broken sound is not marked as failed"
players=$(grep -o '<audio[^>]*>' played.txt | grep -v 'data-expected="broken"')
count=$(grep -c '<audio' <<<"$players" || true)
((count == 9)) || fail "$count players, not one per made file that sounds and a copy for the line naming one again (9)"
! grep -q 'data-error' <<<"$players" || fail "a player the browser cannot play"
grep -q 'data-left="0"' played.txt || fail "a play button was left after it was pressed"
while read -r audio; do
  expected=$(sed -n 's/.*data-expected="\([^"]*\)".*/\1/p' <<<"$audio")
  duration=$(sed -n 's/.*data-duration="\([^"]*\)".*/\1/p' <<<"$audio")
  if [[ -z $duration ]]; then
    fail "a player without a length: $audio"
  # The element's length of an Ogg Opus sound counts the encoder's delay,
  # 312 samples at 48 kHz; what it plays is decoded below.
  elif ! awk -v a="$expected" -v b="$duration" 'BEGIN { d = b - a; exit !(d < 0.0087 && d > -0.002) }'; then
    fail "a player of $duration s where the page says $expected s"
  fi
done <<<"$players"
grep -q 'class="decoded">[0-9.]\+' played.txt || fail "no length shown beside a player"
# The page's own script ran under its policy: it put a copy of line 10's
# play button in the row that names its file again.
grep -q 'data-line="10"><button type="button" class="play" aria-label="Play the preview of line 10"' dom.txt ||
  fail "the line naming organ.qfm again does not play line 10's preview"
grep -q "$(printf 'b\xc3\xa4ss.qfm</span>')" dom.txt || fail "the Latin-1 name is not shown in UTF-8"
grep -q 'not UTF-8: shown as Latin-1' dom.txt || fail "the page does not say how it shows a Latin-1 name"

# What a sample player and an FM player play, decoded whole by the browser,
# is as long as the page says (to a sample of 48 kHz or of the sample's
# rate). A page of its own (no policy) decodes them.
sound_of() {  # the first player of a media type: its length and its data
  grep -o "<button[^>]*data-expected=\"[^\"]*\" data-src=\"data:$1;base64,[^\"]*" report.html |
    head -1 | sed -E 's/.*data-expected="([^"]*)" data-src="(data:[^"]*)/\1 \2/'
}
{
  echo '<!DOCTYPE html><html><body><pre id="out"></pre><script>'
  echo 'const sounds = ['
  for type in audio/wav audio/ogg; do
    read -r seconds uri < <(sound_of "$type")
    echo "  ['$type', $seconds, '$uri'],"
  done
  cat <<'EOF_SCRIPT'
];
const out = document.getElementById('out');
(async () => {
  for (const [type, seconds, uri] of sounds) {
    const bytes = Uint8Array.from(atob(uri.split(',')[1]), c => c.charCodeAt(0));
    try {
      const sound = await new OfflineAudioContext(1, 1, 48000).decodeAudioData(bytes.buffer);
      out.textContent += type + ' ' + seconds + ' ' + sound.duration.toFixed(5) + '\n';
    } catch (error) {
      out.textContent += type + ' ' + seconds + ' failed\n';
    }
  }
})();
EOF_SCRIPT
  echo '</script></body></html>'
} >decode.html
browser decode --virtual-time-budget=10000 --dump-dom "file://$work/decode.html" >decoded.html
for type in audio/wav audio/ogg; do
  read -r _ seconds decoded < <(grep -o "$type [0-9.]* [0-9a-z.]*" decoded.html || echo "- - none")
  awk -v a="$seconds" -v b="$decoded" 'BEGIN { d = a - b; exit !(b != "" && d < 0.0006 && d > -0.0006) }' ||
    fail "a $type player plays $decoded s where the page says $seconds s"
done

# The layout at 1000 and 1400 px: the table fits the window (the notes are
# seen whole) and no length or number is broken across lines. A copy of the
# page without its policy lets a check of the test's run beside its own.
sed -e '/Content-Security-Policy/d' report.html >layout.html
cat >>layout.html <<'EOF_SCRIPT'
<script>
addEventListener('load', () => setTimeout(() => {
  const found = [];
  const table = document.querySelector('table.rows').getBoundingClientRect();
  if (table.right > innerWidth) found.push('the table is ' + table.right + ' px wide');
  for (const cell of document.querySelectorAll('td.number, .decoded')) {
    const range = document.createRange();
    range.selectNodeContents(cell.firstChild || cell);  // a note below may wrap
    const tops = new Set([...range.getClientRects()].map(r => Math.round(r.top)));
    if (tops.size > 1) found.push('broken: ' + cell.textContent);
  }
  document.body.dataset.layout = found.length ? found.join('; ') : 'fine';
}, 500));
</script>
EOF_SCRIPT
for width in 1000 1400; do
  layout=$(browser "layout-$width" --virtual-time-budget=10000 --window-size=$width,1400 \
             --dump-dom "file://$work/layout.html" | grep -o 'data-layout="[^"]*"' || true)
  [[ $layout == 'data-layout="fine"' ]] || fail "at $width px: ${layout:-no layout checked}"
done

# No request came from the page: the browser's own (update checks and the
# like) have no page as their initiator.
if cat net.json net-played.json | grep -o '"initiator":"[^"]*"' | grep -v '"not an origin"'; then
  fail "the page made a request"
fi

((failed == 0)) && echo "report page: $rows rows, $count players; screenshots $work/report-1000.png, $work/report-1400.png"
exit "$failed"
