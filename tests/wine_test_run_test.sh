#!/usr/bin/env bash
# wine_test_run_test.sh RUNNER: the Windows test runner
# (scripts/lib/wine-test-run) starts a program once more only when Wine did
# not start it (a failed run with nothing on standard output), never a run
# whose program started or one that succeeded, and hands on the program's
# output, arguments and exit status unchanged. A stand-in for Wine does, run
# after run, what a plan says: one line per run, "STATUS [OUTPUT LINE]".
set -euo pipefail
runner=$1

fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/wine" <<'WINE'
#!/usr/bin/env bash
runs=$(($(cat "$FAKE_DIR/runs" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$FAKE_DIR/runs"
printf '%s\n' "$@" >"$FAKE_DIR/args.$runs"
read -r status text < <(sed -n "${runs}p" "$FAKE_DIR/plan")
[[ -n $text ]] && printf '%s\n' "$text"
exit "$status"
WINE
chmod +x "$tmp/wine"
export FAKE_DIR=$tmp

started='test program started'
# plan (runs separated by |) ; exit status ; runs ; standard output ; note
cases=(
  "1|0 $started;0;2;$started;once more"
  "1|1;1;2;;a second time either"
  "3 $started|0 $started;3;1;$started;"
  "0|1;0;1;;"
  "139 x|0;139;1;x;"
)
for case in "${cases[@]}"; do
  IFS=';' read -r plan want_status want_runs want_out want_note <<<"$case"
  rm -f "$tmp"/runs "$tmp"/args.*
  tr '|' '\n' <<<"$plan" >"$tmp/plan"
  set +e
  "$runner" "$tmp/wine" 'Z:\build\unit tests.exe' --gtest_filter='a b' \
    >"$tmp/out" 2>"$tmp/err"
  status=$?
  set -e
  what="plan [$plan]"
  ((status == want_status)) || fail "$what: exit status $status, not $want_status"
  [[ $(cat "$tmp/runs") == "$want_runs" ]] ||
    fail "$what: $(cat "$tmp/runs") runs, not $want_runs"
  [[ $(cat "$tmp/out") == "$want_out" ]] ||
    fail "$what: standard output [$(cat "$tmp/out")], not [$want_out]"
  if [[ -n $want_note ]]; then
    grep -q "note: Wine did not start unit tests.exe.*$want_note" "$tmp/err" ||
      fail "$what: no note in [$(cat "$tmp/err")]"
  else
    [[ ! -s $tmp/err ]] || fail "$what: unexpected [$(cat "$tmp/err")]"
  fi
  for ((run = 1; run <= want_runs; ++run)); do
    [[ $(cat "$tmp/args.$run") == $'Z:\\build\\unit tests.exe\n--gtest_filter=a b' ]] ||
      fail "$what: run $run got [$(cat "$tmp/args.$run")]"
  done
done
echo "ok"
