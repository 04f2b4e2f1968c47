#!/usr/bin/env bash
# man_page_test.sh PAGE VERSION: renders a manual page as man does, with
# every groff warning on, and fails on any warning. Also fails when
#   - the .TH line does not carry VERSION;
#   - the NAME line loses characters in the whatis database (only \- is kept
#     there: other escapes vanish), checked with lexgrog when it is there;
#   - at 78 or 80 columns (what man gives an 80-column terminal) a word is
#     hyphenated, or a path, an identifier, an option or a program name is
#     broken after a hyphen it holds.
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

# No word is hyphenated (the pages turn hyphenation off), at the widths man
# gives an 80-column terminal: a hyphenated word ends its line in U+2010 at
# -Tutf8. A line may still break after a hyphen a word holds (rendered as
# "-"), but not inside a path, a name or an option.
programs=$(cd "$(dirname "$page")" && ls -- *.1 | sed 's/\.1$//' | paste -sd '|')
for width in 78 80; do
  while read -r kind word; do
    if [[ $kind == hyphenated ]]; then
      fail "\"$word\" is hyphenated across lines at $width columns"
    elif [[ $word =~ ^- || $word =~ [/_\\] || $word =~ [a-z][A-Z] || $word =~ ^($programs)- ]]; then
      fail "\"$word\" is broken across lines at $width columns"
    fi
  done < <(LC_ALL=C.UTF-8 groff -man -Tutf8 -rLL=${width}n -P-c -P-b -P-u "$page" 2>/dev/null |
    awk '{ sub(/^ +/, "") }
         broken { split($0, w, " "); print kind, part w[1]; broken = 0 }
         /‐$/ { n = split($0, w, " "); part = substr(w[n], 1, length(w[n]) - length("‐"))
                kind = "hyphenated"; broken = 1; next }
         /[^ ]-$/ { n = split($0, w, " "); part = w[n]; kind = "hyphen"; broken = 1 }')
done
exit "$failed"
