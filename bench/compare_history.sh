#!/usr/bin/env bash
# veldra-cli history over a generated archive of 96-well runs (a third each of
# CFX96 .xlsx, CFX96 .xls and AB 7500 .xls), with an empty and a full run index,
# against SheetJS merely reading the same workbooks in one process; peak memory
# at a quarter of the runs and at all of them; and a veldra-cli open process on
# one run against the open inside a process. Prints PASS/FAIL for each goal.
#
#   compare_history.sh [--archive-runs N] [BUILD_DIR]     (N defaults to 1000)
set -euo pipefail
REPO="$(cd "$(dirname "$0")/.." && pwd)"
USAGE="compare_history.sh [--archive-runs N] [BUILD_DIR]"
# shellcheck source=peers/common.sh
source "$REPO/bench/peers/common.sh"

archive_runs=1000
if [ "${1:-}" = --archive-runs ]; then
  [ $# -ge 2 ] || die "--archive-runs needs a number"
  archive_runs="$2"
  shift 2
fi
bench_args "$@"
bench_release_note
cli="$BUILD/veldra-cli"
bench="$BUILD/bench/veldra_bench"
[ -x "$cli" ] || die "no $cli; build the target veldra-cli"
[ -x "$bench" ] || die "no $bench; build the target veldra_bench"
sheetjs_setup

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$REPO/tools/make_run_fixtures.py" "$scratch/generated" --full > /dev/null
/usr/bin/python3 "$REPO/bench/peers/history_bench.py" "$cli" "$bench" "$scratch/generated" \
  "$scratch" "$archive_runs" "${SHEETJS_ARGS[@]}"
