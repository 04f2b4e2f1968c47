#!/usr/bin/env bash
# Peak memory of pcm2qsm for inputs of 1 MiB to 1 GiB, read from a file and
# from a pipe, beside cat copying the same input (the floor of a program that
# only moves bytes). Builds pcm2qsm in Release unless PCM2QSM names a built
# one; pass other sizes in MiB as arguments.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -z "${PCM2QSM:-}" ]]; then
  build="$root/build/bench-pcm2qsm"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUAVI_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target pcm2qsm >/dev/null
  PCM2QSM="$build/sound/pcm2qsm"
fi
[[ -x /usr/bin/time ]] || { echo "needs GNU time at /usr/bin/time" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pcm2qsm-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Peak resident set in KiB of the command run by "$@".
peak() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null
  cat "$work/peak"
}

sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1 16 256 1024)
printf '%10s  %14s  %14s  %14s\n' "input" "pcm2qsm file" "pcm2qsm pipe" "cat pipe"
for mib in "${sizes[@]}"; do
  head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/in.raw"
  file=$(peak "$PCM2QSM" "$work/in.raw" "$work/out.qsm")
  pipe=$(cat "$work/in.raw" | peak "$PCM2QSM" /dev/stdin "$work/out.qsm")
  floor=$(cat "$work/in.raw" | peak cat)
  printf '%7s MiB  %10s KiB  %10s KiB  %10s KiB\n' "$mib" "$file" "$pipe" "$floor"
  rm -f "$work/in.raw" "$work/out.qsm"
done
