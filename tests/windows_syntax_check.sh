#!/usr/bin/env bash
# Compiles every source of the platform seams, the core and veldra-cli with
# the MinGW-w64 cross compiler, syntax only, so the _WIN32 branches (narrow
# text, collation, single instance, atomic writes, folder listing, version
# data) and layout assumptions such as static_asserts on struct sizes hold
# on Windows too, before there is a Windows build to link them.
#   windows_syntax_check.sh SOURCE_DIR
# Exit 77 (skipped) without the cross compiler.
set -euo pipefail
src="$1/src"
cxx=x86_64-w64-mingw32-g++-posix
if ! command -v "$cxx" >/dev/null; then
  echo "SKIP: $cxx is not installed (Debian package g++-mingw-w64-x86-64-posix)"
  exit 77
fi

# The third-party headers the core includes; their declarations are the same
# for the Windows builds of these libraries.
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
for h in zip.h zipconf.h pugixml.hpp pugiconfig.hpp sqlite3.h; do
  found=$(find /usr/include -name "$h" -print -quit)
  if [ -z "$found" ]; then echo "missing header $h"; exit 1; fi
  ln -s "$found" "$inc/$h"
done
ln -s /usr/include/nlohmann "$inc/nlohmann"

export cxx src inc
find "$src/platform" "$src/core" "$src/cli" -name '*.cpp' -print0 | sort -z |
  xargs -0 -n 1 -P "$(nproc)" sh -c \
    '"$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -I"$src" -I"$inc" "$0" || { echo "FAILED: $0"; exit 255; }'
echo "every platform, core and veldra-cli source compiles for Windows"
