#!/usr/bin/env bash
# What a plain `cmake --install` of this build tree puts into a staging
# prefix: the programs, their manual pages as they are, the tool directory
# and the CMake package; nothing that only the Debian package holds
# (gzipped pages, documents, copyright, changelog, lintian files). Every
# file is listed by its installed name in install_manifest.txt, the tool
# links too; the converters' links lead to the installed programs and sox's
# to /usr/bin/sox.
#
# package_install_test.sh BUILD_DIR PROGRAMS TOOLS
# PROGRAMS: the build's programs, comma-separated; TOOLS: the converters
# among them that instlist starts from tool/.
set -euo pipefail

build=$1
IFS=, read -ra programs <<<"$2"
IFS=, read -ra converters <<<"$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix=/opt/quavi
expected=()
for program in "${programs[@]}"; do
  expected+=("$prefix/bin/$program" "$prefix/share/man/man1/$program.1")
done
for program in "${converters[@]}" sox; do
  expected+=("$prefix/lib/quavi-asset-tools/tool/$program")
done
for file in QuaviAssetToolsConfig.cmake QuaviAssetToolsConfigVersion.cmake \
            QuaviAssetToolsInstrumentList.cmake; do
  expected+=("$prefix/share/cmake/QuaviAssetTools/$file")
done
printf '%s\n' "${expected[@]}" | sort >"$work/expected.txt"

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }

(cd "$stage" && find . ! -type d | sed 's/^\.//' | sort) >"$work/installed.txt"
diff "$work/expected.txt" "$work/installed.txt" ||
  fail "the install holds other files than expected (- missing, + extra)"
sort "$build/install_manifest.txt" | diff "$work/expected.txt" - ||
  fail "install_manifest.txt lists other files than were installed"

tool=$stage$prefix/lib/quavi-asset-tools/tool
for program in "${converters[@]}"; do
  [[ -L $tool/$program && $(readlink -f "$tool/$program") == "$stage$prefix/bin/$program" ]] ||
    fail "tool/$program does not lead to the installed $program"
done
[[ $(readlink "$tool/sox") == /usr/bin/sox ]] ||
  fail "tool/sox links to $(readlink "$tool/sox"), not /usr/bin/sox"
echo "installed: ${#expected[@]} files, as listed"
