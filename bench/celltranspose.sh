#!/usr/bin/env bash
# Builds celltranspose and its bench in Release and times it against cp on a
# small and a 256 MiB input (pass another size in MiB and a round count to
# change them).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench-celltranspose"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUAVI_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target celltranspose_bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/celltranspose-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/celltranspose_bench" "$work" "${1:-256}" "${2:-7}"
