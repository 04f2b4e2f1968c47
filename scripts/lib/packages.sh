# Shared by scripts/test and scripts/demo: the Debian packages each needs,
# and one way of making sure they are there.

# Each entry: the command or file that shows a package is installed, then the
# package.

# What making the Debian package needs (scripts/package, and its test):
# libpng-dev, because png2cells and cells2png are built (and packaged) only
# with it, libgme-dev for instpreview and instreport's FM previews, and
# libopus-dev for the report page's compact FM previews.
DEB_PACKAGES=(
  "dpkg-shlibdeps:dpkg-dev"
  "file:file"
  "/usr/include/png.h:libpng-dev"
  "/usr/include/gme/gme.h:libgme-dev"
  "/usr/include/opus/opus.h:libopus-dev"
)

# What the tests of the manual pages and of the packages need besides.
PACKAGE_TEST_PACKAGES=(
  "${DEB_PACKAGES[@]}"
  "groff:groff"
  "lintian:lintian"
  "hardening-check:devscripts"
  "unzip:unzip"
)

# What the test suite needs: the build (Ninja is the suites' generator;
# GoogleTest installed, libgtest-dev, so the native builds need not compile
# it; its sources, googletest, for the MinGW build) and what the tests run
# (chromium opens the report page of instreport).
TEST_PACKAGES=(
  "cmake:cmake"
  "g++:g++"
  "ninja:ninja-build"
  "/usr/src/googletest/CMakeLists.txt:googletest"
  "/usr/include/gtest/gtest.h:libgtest-dev"
  "sox:sox"
  "m68k-linux-gnu-as:binutils-m68k-linux-gnu"
  "/usr/include/png.h:libpng-dev"
  "/usr/include/gme/gme.h:libgme-dev"
  "chromium:chromium"
  "make:make"
  "strace:strace"
  "${PACKAGE_TEST_PACKAGES[@]}"
)

# What the Windows build and its test run under Wine need besides (lld
# links the Windows programs ten times as fast as the GNU linker,
# cmake/mingw-w64-x86_64.cmake).
WINDOWS_TEST_PACKAGES=(
  "x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64"
  "ld.lld:lld"
  "wine:wine"
  "/usr/lib/wine/wine64:wine64"
  "/usr/share/i18n/locales/ja_JP:locales"
)

# What the fuzz targets and the sanitizer tree need: clang, lld (which
# links that tree) and then clang's libFuzzer runtime (ensure_fuzz_runtime).
FUZZ_TEST_PACKAGES=(
  "clang++:clang"
  "ld.lld:lld"
)

# ensure_fuzz_runtime: makes sure the libFuzzer runtime of the installed
# clang is there. Its place and package follow clang's version, so they are
# asked of clang itself rather than written down: Debian's package of the
# runtime is libclang-rt-MAJOR-dev.
ensure_fuzz_runtime() {
  local version runtime
  version=$(clang++ -dumpversion)
  runtime=$(clang++ -print-runtime-dir)/libclang_rt.fuzzer-$(uname -m).a
  ensure_packages "$runtime:libclang-rt-${version%%.*}-dev"
}

# packager_flags: sets PACKAGER_FLAGS to the CMake arguments of a Debian
# package build: the compiler and linker flags of dpkg-buildflags with every
# hardening feature on (fortified functions, the stack protector, format
# checks, read-only relocations bound at start-up; GCC makes
# position-independent executables by default), without its -g and -O (the
# build type sets those) and its file prefix maps. Its CPPFLAGS go with the
# C and C++ flags, as CMake has no flags of the preprocessor alone. Given as
# cache values, so that a build tree configured before takes them too.
packager_flags() {
  local kind flag
  local -A kept
  for kind in CPPFLAGS CFLAGS CXXFLAGS LDFLAGS; do
    kept[$kind]=
    for flag in $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$kind"); do
      [[ $flag == -g* || $flag == -O* || $flag == -f*-prefix-map=* ]] && continue
      kept[$kind]+=" $flag"
    done
  done
  local c=${kept[CPPFLAGS]}${kept[CFLAGS]} cxx=${kept[CPPFLAGS]}${kept[CXXFLAGS]}
  local ld=${kept[LDFLAGS]}
  PACKAGER_FLAGS=(
    "-DCMAKE_C_FLAGS=${c# }" "-DCMAKE_CXX_FLAGS=${cxx# }"
    "-DCMAKE_EXE_LINKER_FLAGS=${ld# }" "-DCMAKE_SHARED_LINKER_FLAGS=${ld# }"
  )
}

# The locale under which the Windows tests of a double-byte code page run
# (Wine takes code page 932 from it).
WINDOWS_TEST_LOCALE=ja_JP.UTF-8

# The suites build with Ninja unless told otherwise (CMAKE_GENERATOR); a build
# directory keeps the generator it was first configured with.
quavi_generator() {
  if [[ -z ${CMAKE_GENERATOR:-} ]] && command -v ninja >/dev/null 2>&1; then
    export CMAKE_GENERATOR=Ninja
  fi
}

# timed NAME COMMAND...: runs the command and prints, when it has ended, its
# wall-clock time and the processor time (user + system) it and its
# children used, so the suites' stages can be compared on a busy machine.
timed() {
  local name=$1 start=$SECONDS before after shell=$BASHPID
  shift
  before=$(quavi_cpu_ticks "$shell")
  "$@"
  after=$(quavi_cpu_ticks "$shell")
  printf '== time: %s: %d s wall, %d s processor\n' "$name" \
    $((SECONDS - start)) $(((after - before + 50) / $(getconf CLK_TCK)))
}

# quavi_cpu_ticks PID: the processor ticks (user + system) of the finished
# children of the shell PID (cutime and cstime: fields 16 and 17 of
# /proc/PID/stat, counted from 1). A subshell's own PID is $BASHPID.
quavi_cpu_ticks() {
  local stat fields
  stat=$(</proc/$1/stat)
  read -ra fields <<<"${stat##*) }"
  echo $((fields[13] + fields[14]))  # the name (field 2) is cut off
}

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

# ensure_locale NAME (such as ja_JP.UTF-8) generates the locale when the
# system lacks it, when run as root; otherwise prints the one command and
# exits 1. The locale's sources come from the locales package.
ensure_locale() {
  local name=$1
  local language=${name%%.*} charset=${name#*.}
  # locale -a lists ja_JP.UTF-8 as ja_JP.utf8.
  local listed="$language.$(tr -d -- - <<<"${charset,,}")"
  locale -a 2>/dev/null | grep -qx -- "$listed" && return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "== generating the locale $name"
    localedef -i "$language" -f "$charset" "$name"
  else
    echo "missing locale; generate it with:" >&2
    echo "  sudo localedef -i $language -f $charset $name" >&2
    exit 1
  fi
}
