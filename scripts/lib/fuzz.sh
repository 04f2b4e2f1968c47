# Shared by scripts/test-fuzz and scripts/fuzz: the fuzz targets and how
# they are built and started.

source scripts/lib/suite.sh

# Each target as its directory and name, and the inputs the suite runs.
FUZZ_TARGETS=(
  "instlist/list_reader_fuzz:40000"
  "instlist/list_fields_fuzz:30000"
  "instlist/command_line_fuzz:25000"
  "sound/fm_instrument_fuzz:60000"
  "sound/driver_file_fuzz:60000"
  "sound/sample_fuzz:4000"
  "preview/preview_fuzz:20000"
  "celltranspose/transpose_stream_fuzz:25000"
  "sprite/png_file_fuzz:20000"
  "report/report_page_fuzz:20000"
)
# The targets are built in the sanitizer suite's tree (scripts/lib/suite.sh).
FUZZ_BUILD=$SANITIZER_SUITE_BUILD

# Builds every target with clang into $FUZZ_BUILD, and only the targets:
# scripts/test builds the rest of that tree for its sanitizer tests.
build_fuzz_targets() {
  ensure_packages "${TEST_PACKAGES[@]}" "${FUZZ_TEST_PACKAGES[@]}"
  ensure_fuzz_runtime
  quavi_generator
  echo "== fuzz: configure and build ($FUZZ_BUILD)"
  configure_sanitizer_tree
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
