# Shared by scripts/test-fuzz and scripts/fuzz: the fuzz targets and how
# they are built and started.

source scripts/lib/suite.sh

# Each target as its directory and name, and the inputs the suite runs.
FUZZ_TARGETS=(
  "instlist/list_reader_fuzz:40000"
  "instlist/list_fields_fuzz:30000"
  "instlist/command_line_fuzz:25000"
  "sound/fm_instrument_fuzz:60000"
  "sound/sample_fuzz:4000"
  "celltranspose/transpose_stream_fuzz:25000"
)
FUZZ_BUILD=build/fuzz

# Builds every target with clang into $FUZZ_BUILD, and only the targets:
# the programs, unit tests and benchmarks are the other suites'.
build_fuzz_targets() {
  ensure_packages "${TEST_PACKAGES[@]}" "${FUZZ_TEST_PACKAGES[@]}"
  quavi_generator
  echo "== fuzz: configure and build ($FUZZ_BUILD)"
  suite_configure "$FUZZ_BUILD" "-O1 -g1" "$SUITE_UNITY_BUILD" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUAVI_FUZZ=ON \
    -DBUILD_TESTING=OFF
  local entry targets=()
  for entry in "${FUZZ_TARGETS[@]}"; do
    targets+=("$(basename "${entry%%:*}")")
  done
  cmake --build "$FUZZ_BUILD" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"
}

# fuzz_dictionary_option NAME: the -dict= option of a target that has one.
fuzz_dictionary_option() {
  [[ -f fuzz/$1.dict ]] && echo "-dict=fuzz/$1.dict"
  return 0
}

# print_findings DIR: shows every input libFuzzer saved in DIR, byte by byte.
print_findings() {
  local file
  for file in "$1"/*; do
    [[ -f $file ]] || continue
    echo "== finding $file ($(wc -c <"$file") bytes):"
    od -A d -t x1z -v "$file"
  done
}
