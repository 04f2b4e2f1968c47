#!/usr/bin/env bash
# The project on a machine without GoogleTest: it configures, says in one
# status line that the tests are left out, defines no test, and its
# programs build (one small program is built here).
#
# configure_without_gtest_test.sh SOURCE_DIR GENERATOR C_COMPILER CXX_COMPILER
set -euo pipefail
source=$1 generator=$2 cc=$3 cxx=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No installed GoogleTest, and no sources where they are looked for. What is
# checked here is the configuration, so the program is compiled as cheaply
# as it can be: a unity build, unoptimised and without debug information.
cmake -S "$source" -B "$work/build" -G "$generator" -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g0 -DCMAKE_CXX_FLAGS_DEBUG=-g0 \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DQUAVI_GTEST_SOURCE="$work/none" \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure failed"; }
lines=$(grep -c 'Tests are not built: GoogleTest not found' "$work/configure.log" || true)
((lines == 1)) || { cat "$work/configure.log"; fail "no single status line about the tests"; }
ctest --test-dir "$work/build" -N | grep -qx 'Total Tests: 0' || fail "tests are defined"
cmake --build "$work/build" --target celltranspose >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "celltranspose does not build"; }
echo "configured and built without GoogleTest"
