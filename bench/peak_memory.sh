#!/usr/bin/env bash
# Peak resident memory of `veldra-cli sheets FILE` on the QuantStudio export
# re-saved by Excel (the first .xls by name in realdata/quantstudio-resaved/,
# 1.7 MB) above the program's baseline, as a multiple of the file size, against
# the goal "under 3x". The baseline is the lower of two runs that load nothing
# big: `veldra-cli sheets` on a two-row workbook that veldra-cli xls writes into
# a scratch folder, and `veldra-cli sheets` without a FILE (prints its usage).
# Each figure is the median of 3 runs; peak RSS from GNU time (-f %M), else from
# Python's resource.getrusage(RUSAGE_CHILDREN). The sheets text goes to /dev/null.
#
# Usage: bench/peak_memory.sh [BUILD_DIR]   (default: build)
set -euo pipefail
REPO="$(cd "$(dirname "$0")/.." && pwd)"
USAGE="bench/peak_memory.sh [BUILD_DIR]"
. "$REPO/bench/peers/common.sh"
[ $# -le 1 ] || die "usage: $USAGE"
case "${1:-}" in -h | --help) echo "$USAGE"; exit 0 ;; -*) die "usage: $USAGE" ;; esac
bench_args "$@"

cli="$BUILD/veldra-cli"
folder="$REPO/../shared/realdata/quantstudio-resaved"
[ -x "$cli" ] || die "no $cli: build the target veldra-cli first (bench/README.md)"
file="$(find "$folder" -maxdepth 1 -name '*.xls' 2> /dev/null | LC_ALL=C sort | head -n 1)"
[ -n "$file" ] || die "no .xls file in $folder"
bench_release_note

scratch="$(mktemp -d "${TMPDIR:-/tmp}/veldra-peak-memory.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
tiny="$scratch/tiny.xls"
printf 'Well\tCq\nA1\t21.37\n' | "$cli" xls "$tiny" || die "veldra-cli xls could not write $tiny"

if /usr/bin/time --version 2>&1 | grep -q 'GNU'; then
  how="GNU time -f %M"
else
  how="resource.getrusage(RUSAGE_CHILDREN).ru_maxrss"
fi

# Peak RSS in KiB of one run of veldra-cli ARGS...; its exit status must be $1.
peak_kib() {
  local want="$1" status=0
  shift
  if [ "$how" = "GNU time -f %M" ]; then
    /usr/bin/time -f '%x %M' -o "$scratch/time" "$cli" "$@" > /dev/null 2> "$scratch/stderr" || status=$?
    # GNU time writes "Command exited with non-zero status N" first in that case.
    read -r status kib < <(tail -n 1 "$scratch/time")
  else
    read -r status kib < <(/usr/bin/python3 - "$cli" "$@" 2> "$scratch/stderr" <<'PY'
import resource, subprocess, sys
status = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
)
  fi
  [ "$status" = "$want" ] || die "veldra-cli $* exited with $status, not $want: $(cat "$scratch/stderr")"
  echo "$kib"
}

median3() {  # exit status, then veldra-cli ARGS...
  local a b c
  a="$(peak_kib "$@")"
  b="$(peak_kib "$@")"
  c="$(peak_kib "$@")"
  printf '%s\n' "$a" "$b" "$c" | sort -n | sed -n 2p
}

usage_kib="$(median3 2 sheets)"
tiny_kib="$(median3 0 sheets "$tiny")"
file_kib="$(median3 0 sheets "$file")"
size="$(stat -c %s "$file")"

/usr/bin/python3 - "$file" "$size" "$usage_kib" "$tiny_kib" "$file_kib" "$how" <<'PY'
import os, sys
path, size, usage, tiny, peak, how = sys.argv[1], int(sys.argv[2]), *map(int, sys.argv[3:6]), sys.argv[6]
base = min(usage, tiny)
ratio = (peak - base) * 1024 / size
print("veldra-cli sheets, peak resident memory (median of 3 runs each; %s)" % how)
print("  baseline, no FILE (usage)    : %7.1f MiB" % (usage / 1024))
print("  baseline, two-row workbook   : %7.1f MiB" % (tiny / 1024))
print("  %s (%.2f MB)" % (os.path.basename(path), size / 1e6))
print("                               : %7.1f MiB" % (peak / 1024))
print("  above the lower baseline     : %7.1f MiB = %.2fx the file size" % ((peak - base) / 1024, ratio))
# The two-row workbook has loaded and run the reading code as well, so what
# lies above it is what this file's size costs.
print("  above the two-row workbook   : %7.1f MiB = %.2fx the file size"
      % ((peak - tiny) / 1024, (peak - tiny) * 1024 / size))
print('goal "under 3x the file size": %.2fx -> %s' % (ratio, "PASS" if ratio < 3 else "FAIL"))
PY
