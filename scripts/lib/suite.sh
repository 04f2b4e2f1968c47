# Shared by scripts/test, scripts/test-windows and scripts/test-fuzz: how a
# test suite configures its build tree.
#
# The suites build in RelWithDebInfo with the build type's flags replaced:
#   - line tables only (-g1): enough for sanitizer reports and backtraces,
#     and a third cheaper to compile than full debug information; the
#     Windows build, whose programs no debugger reads under Wine, goes
#     without (-g0);
#   - the sanitizer and Windows trees are unity builds
#     (SUITE_UNITY_BUILD): each target's sources compiled as one or two
#     files, so the headers are read once per target, not once per file.
#     The native tree is built file by file, as the packages are, so that it
#     shows every file compiles on its own. (The test executables are unity
#     builds in every tree, see cmake/tests.cmake.)
#   - the native tree gets the packager's flags besides (packager_flags in
#     scripts/lib/packages.sh), as the Debian package does: its package
#     test makes the .deb from it and checks its hardening.
# A compiler warning fails a suite's build: the code stays clean under
# -Wall -Wextra with every compiler the suites use (g++, clang, MinGW g++).
# Release builds of what users install (scripts/package, scripts/demo) keep
# their own flags.

# suite_configure BUILD_DIR OPTIMISATION [cmake arguments...]
# OPTIMISATION is the build type's -O and -g flags, such as "-O2 -g1".
suite_configure() {
  local dir=$1 flags="$2 -DNDEBUG"
  shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" \
    "$@" >/dev/null
}

# The native suite's build tree and flags, which scripts/test-windows reuses
# for the Linux programs its zip test compares with (configured alike, so
# the tree is not rebuilt).
NATIVE_SUITE_BUILD=build/test
NATIVE_SUITE_FLAGS="-O2 -g1"
configure_native_tree() {
  packager_flags
  suite_configure "$NATIVE_SUITE_BUILD" "$NATIVE_SUITE_FLAGS" "${PACKAGER_FLAGS[@]}"
}
SUITE_UNITY_BUILD=-DCMAKE_UNITY_BUILD=ON

# The sanitizer suite's tree, which also holds the fuzz targets: compiled
# with clang, under AddressSanitizer and UndefinedBehaviorSanitizer and with
# libFuzzer's coverage instrumentation, so that one compile of the project
# serves both the sanitizer tests (scripts/test) and the fuzz targets
# (scripts/test-fuzz, scripts/fuzz). -O1, the level the sanitizers are made
# for, keeps the fuzz targets fast; the tests' own sources stay unoptimised.
# It links with lld, three times as fast as the GNU linker with the
# sanitizer runtimes (some forty executables).
SANITIZER_SUITE_BUILD=build/test-sanitize
configure_sanitizer_tree() {
  suite_configure "$SANITIZER_SUITE_BUILD" "-O1 -g1" "$SUITE_UNITY_BUILD" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
    -DQUAVI_SANITIZE=ON -DQUAVI_FUZZ=ON
}

# suite_phases [--build | --run]: sets SUITE_BUILD and SUITE_RUN, 1 or 0,
# from a suite script's one optional argument (none: both).
suite_phases() {
  SUITE_BUILD=1 SUITE_RUN=1
  case ${1:-} in
    "") ;;
    --build) SUITE_RUN=0 ;;
    --run) SUITE_BUILD=0 ;;
    *) echo "usage: $0 [--build | --run]" >&2; exit 2 ;;
  esac
}
