#!/usr/bin/env bash
# The report page of a game's whole sound table: for lists of 10, 100 and
# 256 lines (half FM instruments, copies of the example song's organ, half
# one-second samples at 8000 Hz of noise), the page's size and how long
# headless Chromium takes to load it against the same table without its
# players and waveforms, measured side by side in one run (the medians of
# ROUNDS alternating loads). Then instreport's peak memory for a list that
# names one 10-minute 44,100 Hz sample four times.
#
#   bench/report_page.sh [INSTREPORT...]
#
# Each INSTREPORT is measured in turn (for example an earlier build and this
# one); without one, instreport is built in Release. ROUNDS (default 5) sets
# the loads of each page.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
programs=("$@")
if ((${#programs[@]} == 0)); then
  build="$root/build/bench-report"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target instreport >/dev/null
  programs=("$build/report/instreport")
fi
rounds=${ROUNDS:-5}
command -v chromium >/dev/null || { echo "needs chromium" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs GNU time at /usr/bin/time" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/report-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work

# A QSM file: a big-endian rate and count, the samples, a pad to even.
qsm() {  # RATE COUNT FILE (noise)
  local rate=$1 count=$2
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x' \
    $((rate >> 8)) $((rate & 255)) $((count >> 24)) $((count >> 16 & 255)) \
    $((count >> 8 & 255)) $((count & 255)))" >"$3"
  head -c "$count" /dev/urandom >>"$3"
  ((count % 2 == 0)) || printf '\x80' >>"$3"
}

# The list of LINES lines in $work/LINES (made files in its out/): FM
# instruments are copies of the example song's organ.qfm.
make_list() {
  local lines=$1 dir=$work/$1 i
  mkdir -p "$dir/out"
  : >"$dir/list.txt"
  for ((i = 0; i < lines; i++)); do
    if ((i % 2 == 0)); then
      cp "$root/examples/song/organ.qfm" "$dir/out/fm$i.qfm"
      echo "qfm fm$i.qfm" >>"$dir/list.txt"
    else
      qsm 8000 8000 "$dir/out/s$i.qsm"
      echo "qsm s$i.qsm" >>"$dir/list.txt"
    fi
  done
}

# Seconds Chromium takes to load and lay out PAGE (wall clock, one start).
load() {
  local start end
  start=$(date +%s.%N)
  timeout 600 chromium --headless --no-sandbox --disable-gpu --mute-audio \
    --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --disable-dev-shm-usage --user-data-dir="$work/profile" \
    --dump-dom "file://$1" >/dev/null 2>>"$work/chromium.log"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for lines in 10 100 256; do make_list "$lines"; done

printf '%-40s %5s %12s %9s %9s %9s %7s\n' program lines "page bytes" "make s" "load s" "bare s" ratio
for program in "${programs[@]}"; do
  for lines in 10 100 256; do
    dir=$work/$lines
    start=$(date +%s.%N)
    (cd "$dir" && "$program" list.txt out . page.html)
    made=$(echo "$(date +%s.%N) - $start" | bc -l)
    # The same table without its players (or the buttons that make them)
    # and waveforms.
    sed -E -e 's#<audio[^>]*></audio>##g' \
      -e 's#<button type="button" class="play"[^>]*><span aria-hidden="true">[^<]*</span> Play</button>##g' \
      -e 's#<svg class="wave"[^>]*><path d="[^"]*"/></svg>##g' "$dir/page.html" >"$dir/bare.html"
    : >"$work/page.times"
    : >"$work/bare.times"
    for ((r = 0; r < rounds; r++)); do
      load "$dir/page.html" >>"$work/page.times"
      load "$dir/bare.html" >>"$work/bare.times"
    done
    page=$(median <"$work/page.times")
    bare=$(median <"$work/bare.times")
    printf '%-40s %5d %12d %9.2f %9.2f %9.2f %7.2f\n' "$(basename "$(dirname "$(dirname "$program")")")/${program##*/}" \
      "$lines" "$(stat -c %s "$dir/page.html")" "$made" "$page" "$bare" "$(echo "$page / $bare" | bc -l)"
  done
done

# Peak memory: one 10-minute sample at 44,100 Hz named by four lines.
dir=$work/memory
mkdir -p "$dir/out"
qsm 44100 $((600 * 44100)) "$dir/out/long.qsm"
printf 'qsm long.qsm\nqsm long.qsm long2\nqsm long.qsm long3\nqsm long.qsm long4\n' >"$dir/list.txt"
printf '\n%-40s %14s %12s\n' program "peak memory" "page bytes"
for program in "${programs[@]}"; do
  (cd "$dir" && /usr/bin/time -f %M -o "$work/peak" "$program" list.txt out . page.html)
  printf '%-40s %10d KiB %12d\n' "$(basename "$(dirname "$(dirname "$program")")")/${program##*/}" \
    "$(cat "$work/peak")" "$(stat -c %s "$dir/page.html")"
done
