#!/usr/bin/env bash
# Checks that two builds of veldra-cli give byte-identical outputs on every
# workbook and run this machine has: the real exports in ../shared, the
# demonstration runs and every test fixture (generated into a scratch folder).
# For each workbook: `sheets` (every cell's displayed text of every sheet);
# for each run, with each instrument that opens it: `open` with --csv,
# --summary, --json and --xls.
#
# Usage: bench/same_outputs.sh OLD_CLI NEW_CLI
# Prints one line per difference and a count; exits 1 when anything differs.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: $0 OLD_CLI NEW_CLI" >&2; exit 2; }
old="$(realpath "$1")"
new="$(realpath "$2")"
for cli in "$old" "$new"; do [ -x "$cli" ] || { echo "no program $cli" >&2; exit 2; }; done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/in/xls" "$scratch/in/xlsx" "$scratch/in/runs" "$scratch/in/full" \
         "$scratch/in/demo" "$scratch/out"
/usr/bin/python3 tests/fixtures/make_xls_fixtures.py "$scratch/in/xls" > /dev/null
/usr/bin/python3 tests/fixtures/make_xlsx_fixtures.py "$scratch/in/xlsx" > /dev/null
/usr/bin/python3 tools/make_run_fixtures.py "$scratch/in/runs" > /dev/null
/usr/bin/python3 tools/make_run_fixtures.py "$scratch/in/full" --full > /dev/null
/usr/bin/python3 tools/make_run_fixtures.py "$scratch/in/demo" --demo > /dev/null

roots=("$scratch/in")
[ -d ../shared ] && roots+=("$(realpath ../shared)")

differ=0
checked=0
# Runs a command with both programs and compares what they print and write.
same() {  # label, then the arguments; the word OUT in them is a file per side
  local label="$1"; shift
  local side args a
  for side in old new; do
    args=()
    for a in "$@"; do args+=("${a//OUT/$scratch/out/$side}"); done
    rm -f "$scratch/out/$side".*
    local cli="$old"; [ "$side" = new ] && cli="$new"
    set +e
    "$cli" "${args[@]}" > "$scratch/out/$side.stdout" 2> "$scratch/out/$side.stderr"
    echo "$?" > "$scratch/out/$side.status"
    set -e
  done
  checked=$((checked + 1))
  local f base
  for f in "$scratch/out/old".*; do
    base="${f##*/old.}"
    if ! cmp -s "$f" "$scratch/out/new.$base"; then
      echo "DIFFERS ($base): $label"
      differ=$((differ + 1))
      return
    fi
  done
  for f in "$scratch/out/new".*; do
    [ -e "$scratch/out/old.${f##*/new.}" ] || { echo "DIFFERS (only new writes ${f##*/new.}): $label"; differ=$((differ + 1)); return; }
  done
}

while IFS= read -r -d '' book; do
  same "sheets ${book#"$scratch"/}" sheets "$book"
done < <(find "${roots[@]}" -type f \( -iname '*.xls' -o -iname '*.xlsx' -o -iname '*.xlsb' \) -print0 | LC_ALL=C sort -z)

# Runs: every folder holding workbooks (CFX96) and every .xls (AB 7500 and Fast).
while IFS= read -r -d '' folder; do
  same "open cfx96 ${folder#"$scratch"/}" open --instrument cfx96 --csv OUT.csv --xls OUT.xls \
    --json OUT.json --summary "$folder"
done < <(find "${roots[@]}" -type f \( -iname '*.xls' -o -iname '*.xlsx' \) -printf '%h\0' | LC_ALL=C sort -zu)
while IFS= read -r -d '' book; do
  for instrument in ab7500 ab7500fast; do
    same "open $instrument ${book#"$scratch"/}" open --instrument "$instrument" --csv OUT.csv \
      --xls OUT.xls --json OUT.json --summary "$book"
  done
done < <(find "${roots[@]}" -type f -iname '*.xls' -print0 | LC_ALL=C sort -z)

echo "$checked comparisons, $differ differ"
[ "$differ" -eq 0 ]
