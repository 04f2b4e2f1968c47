#!/usr/bin/env bash
# short_sample_test.sh INSTLIST PCM2QSM: instlist runs in a directory on a
# tmpfs of 32 KiB, where the real sox writes a 5-second sound's 40,000
# samples into tmp.raw, exits 0 with tmp.raw cut short, and instlist must
# see it: the line is reported, pcm2qsm is not started and the earlier .qsm
# stays. Exits 77 (skipped) without sox or a mount namespace to make the
# file system in.
set -euo pipefail
instlist=$1 pcm2qsm=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "skipped: $*"; exit 77; }
command -v sox >/dev/null || skip "sox is not installed"
unshare -rm true 2>/dev/null || skip "no user and mount namespace to mount a small tmpfs in"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/snd" "$tmp/snd/out" "$tmp/work"
sox -n -r 8000 -b 16 -c 1 "$tmp/snd/kick.wav" synth 5 sine 440
printf 'wav kick.wav 8000\n' >"$tmp/snd/list.txt"
printf 'earlier' >"$tmp/snd/out/kick.qsm"

status=0
err=$(unshare -rm bash -c '
  set -e
  mount -t tmpfs -o size=32k tmpfs "$1/work"
  cd "$1/work"
  mkdir tool
  ln -s "$(command -v sox)" tool/sox
  ln -s "$2" tool/pcm2qsm
  "$3" "$1/snd/list.txt" out "$1/snd" >/dev/null
' _ "$tmp" "$pcm2qsm" "$instlist" 2>&1) || status=$?

[[ $status == 1 ]] || fail "instlist exited $status: $err"
[[ $err == *"left too few samples: tmp.raw holds "*" where $tmp/snd"?"kick.wav gives 40000 (is the disk full?)"* ]] ||
  fail "no report of the short sample: $err"
[[ $(cat "$tmp/snd/out/kick.qsm") == earlier ]] || fail "the earlier kick.qsm was replaced"
echo "a short tmp.raw is reported and the earlier .qsm kept"
