#!/usr/bin/env bash
# windows_sources_test.sh SOURCE_DIR WORK_DIR
# How the Windows build finds the source tarballs of libgme and libopus
# (cmake/mingw_sources.cmake, run as a script): the mirrors read from apt's
# sources, and what it says when a tarball is neither cached nor fetched, or
# a cached one is not the pinned file. No request leaves the machine: the
# only mirror named for fetching refuses connections on the loopback.
set -euo pipefail
source_dir=$1 work=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }
rm -rf "$work"
mkdir -p "$work/apt/sources.list.d" "$work/cache"

sources() {  # apt dir, cache; prints what the script says, then its status
  local status=0
  cmake -DQUAVI_APT_DIR="$1" -DQUAVI_SOURCE_CACHE="$2" \
    -P "$source_dir/cmake/mingw_sources.cmake" >"$work/out.txt" 2>&1 || status=$?
  cat "$work/out.txt"
  echo "status $status"
}

# Mirrors: one-line and deb822 files, options, several URIs, deb-src; no
# file that apt ignores, no other scheme, each mirror once.
apt=$work/apt-many
mkdir -p "$apt/sources.list.d"
cat >"$apt/sources.list" <<'LIST'
# deb http://commented.example/debian bookworm main
deb [arch=amd64 signed-by=/k.gpg] http://one.example/debian/ bookworm main
deb-src http://two.example/debian bookworm main
deb cdrom:[Debian]/ bookworm main
LIST
cat >"$apt/sources.list.d/b.sources" <<'LIST'
Types: deb deb-src
URIs: https://three.example/debian http://one.example/debian
Suites: bookworm
LIST
echo 'deb http://ignored.example/debian bookworm main' >"$apt/sources.list.d/c.list.disabled"
out=$(sources "$apt" "$work/unused-cache")
grep -qx 'mirrors: http://one.example/debian http://two.example/debian https://three.example/debian' <<<"$out" ||
  fail "the mirrors read from apt's sources: $(grep mirrors: <<<"$out")"

# Neither cached nor fetched: one line for each library, and a failure.
echo 'Types: deb
URIs: http://127.0.0.1:9/debian' >"$work/apt/sources.list.d/local.sources"
# A cached tarball that is not the pinned file is removed, and said so.
echo 'not opus' >"$work/cache/opus_1.3.1.orig.tar.gz"
out=$(sources "$work/apt" "$work/cache")
grep -q 'status [1-9]' <<<"$out" || fail "missing tarballs did not fail: $out"
grep -q "^gme: missing: game-music-emu_0.6.3.orig.tar.xz or game-music-emu_0.6.3.orig.tar.gz is not in $work/cache and could not be fetched (http://127.0.0.1:9/debian/pool/main/g/game-music-emu/game-music-emu_0.6.3.orig.tar.gz: " <<<"$out" ||
  fail "no plain line on libgme's missing tarball: $out"
grep -q "^opus: missing: opus_1.3.1.orig.tar.gz is not in .*; the cached opus_1.3.1.orig.tar.gz was removed: its SHA-256 was [0-9a-f]\{64\}, not 65b58e1e" <<<"$out" ||
  fail "no plain line on the wrong cached opus tarball: $out"
[[ ! -e $work/cache/opus_1.3.1.orig.tar.gz && -z $(ls "$work/cache") ]] ||
  fail "the cache keeps a wrong or partial file: $(ls "$work/cache")"

exit "$failed"
