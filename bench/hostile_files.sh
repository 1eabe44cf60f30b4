#!/usr/bin/env bash
# Time and peak memory of veldra-cli on small hostile workbooks (written by
# bench/hostile_files.py into a scratch folder): each must end within about
# 3 s and under 512 MB, with its output or a clear message. One line a file
# and program: wall time, processor time (user + system, which a busy machine
# does not inflate), peak resident memory and exit status, from GNU time -v;
# a run is stopped after 300 s of wall time (shown as "stopped").
#
#   formats.xls       2,000 XF records on one FORMAT of 65,000 characters   sheets
#   formats.xlsx      3,000 cell formats on one numFmt of 100 KB            sheets
#   far-cells/        a CFX96 run, Summary of 20 sheets, cells at A1048576  open --instrument cfx96
#   shared-texts.xls  70,000 shared texts, one CONTINUE record each         sheets
#   row-heights.xlsx  heights of 1,048,576 rows, last row first             sheets
#   long-format.xlsx  100,000 cells in a number format of 8,000 characters  sheets
#   many-sheets/      a CFX96 run, Summary of 15,000 sheets                 open --instrument cfx96
#
# The CFX96 runs hold no wells (their Summary has no "Well" header): `open`
# prints the header of an empty result table.
#
# Usage: bench/hostile_files.sh [VELDRA_CLI ...]   (default: build/veldra-cli)
# Give main's veldra-cli and this one to compare: e.g.
#   bench/hostile_files.sh /work/main/build/veldra-cli build/veldra-cli
set -euo pipefail
REPO="$(cd "$(dirname "$0")/.." && pwd)"
die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}
case "${1:-}" in -h | --help) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
[ $# -gt 0 ] || set -- "$REPO/build/veldra-cli"
for cli in "$@"; do [ -x "$cli" ] || die "no veldra-cli at $cli"; done
/usr/bin/time --version 2>&1 | grep -q GNU || die "GNU time (/usr/bin/time) is needed"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/veldra-hostile.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
status=0
/usr/bin/python3 "$REPO/bench/hostile_files.py" "$scratch" || status=$?
[ "$status" -ne 77 ] || die "python3 with xlwt is needed to write the files"
[ "$status" -eq 0 ] || die "bench/hostile_files.py failed"

size() { du -k --apparent-size -s "$1" | cut -f1; }

printf '%-18s %8s  %-28s %9s %9s %10s %8s\n' file KB program seconds 'cpu s' 'peak MB' exit
for name in formats.xls formats.xlsx far-cells shared-texts.xls row-heights.xlsx \
  long-format.xlsx many-sheets; do
  path="$scratch/$name"
  if [ -d "$path" ]; then args=(open --instrument cfx96 "$path"); else args=(sheets "$path"); fi
  for cli in "$@"; do
    report="$scratch/time.txt"
    code=0
    /usr/bin/time -v -o "$report" timeout 300 "$cli" "${args[@]}" > /dev/null 2> "$scratch/err.txt" ||
      code=$?
    wall="$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$report")"
    seconds="$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }')"
    peak="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")"
    cpu="$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.2f", s }' "$report")"
    shown="$code"
    [ "$code" -ne 124 ] || shown=stopped
    shortcli="$cli"
    [ "${#cli}" -le 28 ] || shortcli="...${cli: -25}"
    printf '%-18s %8s  %-28s %9s %9s %10s %8s\n' "$name" "$(size "$path")" "$shortcli" "$seconds" \
      "$cpu" "$((peak / 1024))" "$shown"
    if [ "$code" -ne 0 ] && [ "$code" -ne 124 ]; then sed -n '1,2s/^/    /p' "$scratch/err.txt"; fi
  done
done
