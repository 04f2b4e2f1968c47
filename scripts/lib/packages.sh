# Shared by scripts/test and scripts/demo: the Debian packages each needs,
# and one way of making sure they are there.

# Each entry: the command or file that shows a package is installed, then the
# package.

# What making the Debian package needs (scripts/package, and its test):
# libpng-dev, because png2cells and cells2png are built (and packaged) only
# with it.
DEB_PACKAGES=(
  "dpkg-shlibdeps:dpkg-dev"
  "file:file"
  "/usr/include/png.h:libpng-dev"
)

# What the tests of the manual pages and of the packages need besides.
PACKAGE_TEST_PACKAGES=(
  "${DEB_PACKAGES[@]}"
  "groff:groff"
  "lintian:lintian"
  "unzip:unzip"
)

# What the test suite needs.
TEST_PACKAGES=(
  "cmake:cmake"
  "g++:g++"
  "/usr/src/googletest/CMakeLists.txt:googletest"
  "sox:sox"
  "m68k-linux-gnu-as:binutils-m68k-linux-gnu"
  "/usr/include/png.h:libpng-dev"
  "${PACKAGE_TEST_PACKAGES[@]}"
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
