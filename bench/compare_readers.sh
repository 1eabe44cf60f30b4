#!/usr/bin/env bash
# Times the .xls reader against peers on the same real exports, in one run:
#   veldra  : veldra_bench's BM_ReadXlsStepOnePlus / BM_ReadXlsQuantStudioResaved
#             (the whole workbook to displayed texts), median of 5 repetitions
#   xlrd 1.2: open_workbook + every cell's raw value (no number formats)
#   openpyxl: tried too; it cannot open .xls files, and the script says so
#   SheetJS : XLSX.readFile + every cell's displayed text .w, when node and npm are
#             present (npm package xlsx, installed once into BUILD_DIR/bench-peers/)
# Each peer runs in its own process: one warm-up, then the median of 5 passes.
# Prints each side's median and peer / veldra ratios; --runs N repeats the whole
# comparison N times (the machine is noisy) and sums the ratios up.
#
# Usage: bench/compare_readers.sh [--runs N] [BUILD_DIR]   (default: build)
set -euo pipefail
REPO="$(cd "$(dirname "$0")/.." && pwd)"
USAGE="bench/compare_readers.sh [--runs N] [BUILD_DIR]"
. "$REPO/bench/peers/common.sh"
bench_args "$@"

bench="$BUILD/bench/veldra_bench"
realdata="$REPO/../shared/realdata"
[ -x "$bench" ] || die "no $bench: build the target veldra_bench first (bench/README.md)"
[ -d "$realdata" ] || die "no $realdata: nothing to compare"
/usr/bin/python3 -c 'import xlrd, openpyxl' 2> /dev/null ||
  die "/usr/bin/python3 lacks xlrd or openpyxl (scripts/install-deps)"
bench_release_note
sheetjs_setup

/usr/bin/python3 -u "$REPO/bench/peers/compare.py" readers --bench "$bench" --runs "$RUNS" \
  --realdata "$realdata" "${SHEETJS_ARGS[@]}"
