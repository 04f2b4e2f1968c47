# Shared by scripts/test and scripts/demo: the Debian packages each needs,
# and one way of making sure they are there.

# Command or file that shows a package is installed, then the package.
TEST_PACKAGES=(
  "cmake:cmake"
  "g++:g++"
  "/usr/src/googletest/CMakeLists.txt:googletest"
  "sox:sox"
  "m68k-linux-gnu-as:binutils-m68k-linux-gnu"
)

# What the Windows build and its test run under Wine need besides.
WINDOWS_TEST_PACKAGES=(
  "x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64"
  "wine:wine"
  "/usr/lib/wine/wine64:wine64"
)

# What the fuzz targets need: clang and its libFuzzer runtime.
FUZZ_TEST_PACKAGES=(
  "clang++:clang"
  "/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a:libclang-rt-14-dev"
)

# ensure_packages "probe:package" ...  installs what is missing with apt-get
# when run as root; otherwise prints the one install line and exits 1.
ensure_packages() {
  local missing=() entry probe pkg
  for entry in "$@"; do
    probe=${entry%%:*}
    pkg=${entry#*:}
    if [[ $probe == /* ]]; then
      [[ -e $probe ]] && continue
    else
      command -v "$probe" >/dev/null 2>&1 && continue
    fi
    missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "== installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
  else
    echo "missing packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}
