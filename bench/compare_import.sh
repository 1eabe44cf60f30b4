#!/usr/bin/env bash
# Opens full 96-well runs end to end with the viewer's core (read, assemble,
# interpret: veldra_bench's BM_OpenCfx96XlsxRun, BM_OpenCfx96XlsRun and
# BM_OpenAb7500Run, median of 5 repetitions) and, in the same run, only reads the
# same files with the peers: xlrd 1.2 (raw values), openpyxl (raw values; it
# cannot open .xls, and refuses the CFX .xlsx part names: the script says why and
# also times it on a repackaged copy) and SheetJS (displayed texts .w; when node
# and npm are present, npm package xlsx installed once into BUILD_DIR/bench-peers/).
# The runs come from tools/make_run_fixtures.py --full into a scratch
# folder; veldra_bench opens that very folder (VELDRA_BENCH_RUNS).
# Prints each side's median, peer / veldra ratios and a pass/fail line against
# the goal "under 10 ms per instrument"; --runs N repeats the whole comparison.
#
# Usage: bench/compare_import.sh [--runs N] [BUILD_DIR]   (default: build)
set -euo pipefail
REPO="$(cd "$(dirname "$0")/.." && pwd)"
USAGE="bench/compare_import.sh [--runs N] [BUILD_DIR]"
. "$REPO/bench/peers/common.sh"
bench_args "$@"

bench="$BUILD/bench/veldra_bench"
[ -x "$bench" ] || die "no $bench: build the target veldra_bench first (bench/README.md)"
/usr/bin/python3 -c 'import xlrd, xlwt, openpyxl' 2> /dev/null ||
  die "/usr/bin/python3 lacks xlrd, xlwt or openpyxl (scripts/install-deps)"
bench_release_note
sheetjs_setup

scratch="$(mktemp -d "${TMPDIR:-/tmp}/veldra-compare-import.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$REPO/tools/make_run_fixtures.py" "$scratch/runs" --full > /dev/null ||
  die "the fixture generator failed"

/usr/bin/python3 -u "$REPO/bench/peers/compare.py" import --bench "$bench" --runs "$RUNS" \
  --fixtures "$scratch/runs" --scratch "$scratch" "${SHEETJS_ARGS[@]}"
