#!/usr/bin/env bash
# man_page_test.sh PAGE VERSION: renders a manual page as man does, with
# every groff warning on, and fails on any warning. Also fails when
#   - the .TH line does not carry VERSION;
#   - the NAME line loses characters in the whatis database (only \- is kept
#     there: other escapes vanish), checked with lexgrog when it is there;
#   - at 80 columns a path, an identifier or a program name is hyphenated
#     across lines (such words are marked \% so they never break).
# Exits 77 (skipped) without groff.
set -euo pipefail
page=$1 version=$2
if ! command -v groff >/dev/null; then
  echo "groff is not installed; skipping"
  exit 77
fi
failed=0
fail() { echo "FAIL: $*"; failed=1; }

status=0
warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1) || status=$?
if [[ -n $warnings || $status -ne 0 ]]; then
  echo "$warnings"
  fail "groff exit status $status, or warnings"
fi

th=$(grep -m1 '^\.TH ' "$page")
[[ $th == *"$version"* ]] || fail ".TH does not carry the version $version: $th"

name_line=$(sed -n '/^\.SH NAME/{n;p;q}' "$page")
plain=${name_line//\\-/-}
[[ $plain != *\\* ]] || fail "the NAME line holds an escape the whatis database loses: $name_line"
if command -v lexgrog >/dev/null; then
  entry=$(lexgrog "$page" | sed -n 's/^[^:]*: "\(.*\)"$/\1/p')
  [[ $entry == "$plain" ]] || fail "whatis entry \"$entry\", not \"$plain\""
fi

# A word broken at the end of a line ends in U+2010 (hyphen) at -Tutf8.
programs=$(cd "$(dirname "$page")" && ls -- *.1 | sed 's/\.1$//' | paste -sd '|')
while read -r word; do
  if [[ $word =~ [/_\\] || $word =~ [a-z][A-Z] || $word =~ ^($programs)$ ]]; then
    fail "\"$word\" is hyphenated across lines"
  fi
done < <(LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -rLL=78n -P-c -P-b -P-u "$page" 2>/dev/null |
  awk '{ sub(/^ +/, "") }
       broken { n = split($0, w, " "); print part w[1]; broken = 0 }
       /‐$/ { n = split($0, w, " "); part = substr(w[n], 1, length(w[n]) - length("‐")); broken = 1 }')
exit "$failed"
