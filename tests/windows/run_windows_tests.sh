#!/usr/bin/env bash
# The tests of the Windows build, under Wine, in code page 949:
#   run_windows_tests.sh BUILD_WINDOWS PORTABLE_FOLDER QT_PREFIX [SETUP_EXE]
#  1. core_tests.exe: the Windows seams, the readers and writers, with the run
#     fixtures made here on Linux;
#  2. veldra-cli.exe open --csv/--json on the demonstration runs, the fixtures,
#     a run with Korean folder, file and sample names, and ../shared/realdata:
#     the same outputs as the Linux veldra-cli (LINUX_CLI, default build/veldra-cli);
#  3. the portable veldra-viewer.exe on Xvfb with the windows platform plugin:
#     it opens a run from its command line and shows the plate (checked by the
#     colours of a screenshot), and a second start hands its run to the first;
#  4. the setup program (install_test.sh): a silent install into a fresh Wine
#     prefix, the installed programs on a UNC path, settings in %APPDATA% on
#     close, a silent uninstall.
# Called by scripts/build-windows --test, which sets WINEPATH.
set -euo pipefail
build=$(cd "$1" && pwd) dist=$(cd "$2" && pwd) qtprefix=$3 setup=${4:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
linux_cli=${LINUX_CLI:-$here/build/veldra-cli}
export LC_ALL=ko_KR.UTF-8   # Wine takes the ANSI code page (949) from LC_ALL
# The tests that make their fixtures with Python at run time skip under Wine;
# ./test's demand that every fixture be made holds for the Linux tests only.
unset VELDRA_REQUIRE_FIXTURES
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/wine
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
step() { printf '\n-- %s\n' "$*"; }
winpath() { echo "Z:$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }
status=0

step "a fresh Wine prefix"
wineboot -i >/dev/null 2>&1
wineserver -w

step "run fixtures (made on Linux)"
/usr/bin/python3 "$here/tools/make_run_fixtures.py" "$scratch/fixtures" >/dev/null
/usr/bin/python3 "$here/tests/fixtures/make_xls_fixtures.py" "$scratch/xls" >/dev/null
korean=$(/usr/bin/python3 "$here/tests/windows/make_korean_run.py" \
           "$build/demo-runs/CFX96 2024-05-20" "$scratch")

step "core_tests.exe"
(cd / && VELDRA_RUN_FIXTURES=$(winpath "$scratch/fixtures") \
   VELDRA_XLS_FIXTURES=$(winpath "$scratch/xls") VELDRA_EXPECT_ACP=949 \
   wine "$build/tests/core_tests.exe" --gtest_brief=1) || status=1

step "veldra-cli.exe against the Linux veldra-cli"
runs=("cfx96:$scratch/fixtures/cfx-xlsx" "cfx96:$scratch/fixtures/cfx-xls"
      "ab7500:$scratch/fixtures/ab7500/run7500.xls" "cfx96:$korean")
for d in "$build"/demo-runs/*/; do
  d=${d%/}
  case "$(basename "$d")" in
    CFX96*) runs+=("cfx96:$d") ;;
    *) for f in "$d"/*.xls; do runs+=("ab7500:$f"); done ;;
  esac
done
for folder in steponeplus quantstudio quantstudio-resaved; do
  for f in "$here/../shared/realdata/$folder"/*.xls; do
    [ -f "$f" ] && runs+=("ab7500:$f")
  done
done
/usr/bin/python3 "$here/tests/windows/compare_cli.py" "$linux_cli" "$dist/veldra-cli.exe" \
  "${runs[@]}" || status=1

step "veldra-viewer.exe on Xvfb"
portable=$scratch/portable
cp -r "$dist" "$portable"
cfx_run=$(winpath "$portable/demo-runs/CFX96 2024-05-20")
ab_run=$(ls "$portable"/demo-runs/*/*.xls | head -1)
ab_name=$(basename "$ab_run")
ab_run=$(winpath "$ab_run")
screenshot=$build/screenshot-windows.png
# The plate's brushes of a positive control, a negative control and a negative
# sample, and the RdRp curve's pen (core/views/Palette.h).
colours="166,35,39:300 67,103,161:300 95,130,190:1000 255,0,0:40"
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  set -u
  title() {  # waits until a window title holds $1
    for _ in $(seq 1 180); do
      xwininfo -root -tree 2>/dev/null | grep -F -- "$1" | grep -q "VELDRA Viewer" && return 0
      sleep 1
    done
    echo "no window titled \"$1\""; xwininfo -root -tree | grep "\"" | head; return 1
  }
  wine "$0/veldra-viewer.exe" --instrument cfx96 "$1" >"$0/../viewer.log" 2>&1 &
  title "2024-05-20" || exit 1
  sleep 5
  python3 "$3" "$4" $5 || exit 1
  # A second start hands its run to the window and ends.
  timeout 120 wine "$0/veldra-viewer.exe" --instrument ab7500 "$2" || { echo "second start: $?"; exit 1; }
  title "$6" || exit 1
  windows=$(xwininfo -root -tree | grep -c "\" - VELDRA Viewer\"\|VELDRA Viewer\": (" || true)
  [ "$windows" = 1 ] || { echo "$windows main windows"; exit 1; }
  echo "the second start handed its run to the first window"
' "$portable" "$cfx_run" "$ab_run" "$here/tests/windows/screen_check.py" "$screenshot" \
  "$colours" "$ab_name" || status=1
echo "screenshot: $screenshot"

if [ -n "$setup" ]; then
  step "the setup program"
  "$here/tests/windows/install_test.sh" "$setup" "$build/demo-runs/CFX96 2024-05-20" || status=1
fi

exit "$status"
