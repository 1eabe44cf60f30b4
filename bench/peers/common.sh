# shellcheck shell=bash disable=SC2034  # RUNS, BUILD, SHEETJS_ARGS are for the sourcing script
# Sourced by the bench/*.sh comparison scripts (bash, set -euo pipefail).
#
#   bench_args "$@"      parses [--runs N] [BUILD_DIR]; sets RUNS and BUILD (absolute);
#                        BUILD_DIR is taken from the caller's folder, default build/ of the repo
#   bench_release_note   says so on stderr when BUILD is no Release build
#   sheetjs_setup        installs SheetJS (npm package xlsx) once into BUILD/bench-peers/sheetjs;
#                        sets SHEETJS_ARGS for compare.py (the modules folder, or why it is skipped)
#
# The caller sets REPO (the repository root) and USAGE before sourcing.

die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

bench_args() {
  RUNS=1
  local build=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --runs)
        [ $# -ge 2 ] || die "--runs needs a number"
        RUNS="$2"
        shift 2
        ;;
      --runs=*)
        RUNS="${1#--runs=}"
        shift
        ;;
      -h | --help)
        echo "$USAGE"
        exit 0
        ;;
      -*) die "unknown option '$1'; usage: $USAGE" ;;
      *)
        [ -z "$build" ] || die "one BUILD_DIR only; usage: $USAGE"
        build="$1"
        shift
        ;;
    esac
  done
  [[ "$RUNS" =~ ^[1-9][0-9]*$ ]] || die "--runs wants a whole number of at least 1, not '$RUNS'"
  [ -n "$build" ] || build="$REPO/build"
  [ -d "$build" ] || die "no build folder '$build'; make a Release build first:
  cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRA_BUILD_APP=OFF
  cmake --build build-rel --target veldra_bench veldra-cli"
  BUILD="$(cd "$build" && pwd)"
}

bench_release_note() {
  local type
  type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt" 2> /dev/null || true)"
  [ "$type" = Release ] ||
    echo "note: $BUILD is a '${type:-unknown}' build, not Release: its figures say little" >&2
}

# The last SheetJS release on the npm registry (later ones are published elsewhere only);
# pinned so that every machine times the same peer.
SHEETJS_VERSION=0.18.5

sheetjs_setup() {
  local dir="$BUILD/bench-peers/sheetjs" have
  if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
    SHEETJS_ARGS=(--sheetjs-note "node or npm not found")
    return
  fi
  have="$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' \
    "$dir/node_modules/xlsx/package.json" 2> /dev/null || true)"
  if [ "$have" != "$SHEETJS_VERSION" ]; then
    mkdir -p "$dir"
    echo "installing SheetJS (npm package xlsx@$SHEETJS_VERSION) into $dir" >&2
    if ! npm install --prefix "$dir" --no-audit --no-fund --ignore-scripts --loglevel=error \
      "xlsx@$SHEETJS_VERSION" > "$dir/npm-install.log" 2>&1; then
      SHEETJS_ARGS=(--sheetjs-note "npm install xlsx@$SHEETJS_VERSION failed, see $dir/npm-install.log")
      return
    fi
  fi
  SHEETJS_ARGS=(--sheetjs "$dir/node_modules")
}
