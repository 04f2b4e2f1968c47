#!/usr/bin/env bash
# man_page_test.sh PAGE: renders a manual page as man does, with every groff
# warning on, and fails on any warning. Exits 77 (skipped) without groff.
set -euo pipefail
if ! command -v groff >/dev/null; then
  echo "groff is not installed; skipping"
  exit 77
fi
status=0
warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$1" 2>&1) || status=$?
if [[ -n $warnings || $status -ne 0 ]]; then
  echo "$warnings"
  echo "groff exit status $status"
  exit 1
fi
