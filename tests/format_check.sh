#!/usr/bin/env bash
# Every C++ file of the project follows .clang-format (clang-format --dry-run
# -Werror): prints each file that does not, and how to fix it.
#   format_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if ! command -v clang-format >/dev/null; then
  echo "SKIP: clang-format is not installed (scripts/install-deps installs it)"
  exit 77
fi
mapfile -d '' files < <(find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${bad[@]}"
  echo "${#bad[@]} of ${#files[@]} files differ from .clang-format; run: clang-format -i FILE"
  exit 1
fi
echo "${#files[@]} files follow .clang-format"
