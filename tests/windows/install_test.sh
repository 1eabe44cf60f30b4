#!/usr/bin/env bash
# The setup program under Wine, in a fresh Wine prefix:
#   install_test.sh SETUP_EXE RUN_FOLDER
# installs silently into Program Files; the installed viewer starts as one
# window on a run named by a UNC path (\\labserver\runs\..., a Wine UNC
# mapping of a folder), a second start hands its run to the first, the window
# closed writes its settings in %APPDATA%\veldra-viewer\ (none beside the
# programs); the installed veldra-cli opens the run by drive letter and by UNC
# path and lists the share's runs; the uninstaller removes the programs and
# leaves the settings.
# Called by run_windows_tests.sh (LC_ALL, WINEDEBUG set there).
set -euo pipefail
setup=$1 run=$(cd "$2" && pwd)
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/wine
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

wineboot -i >/dev/null 2>&1
wineserver -w
program="$WINEPREFIX/drive_c/Program Files/VELDRA Viewer"
appdata=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path "*/AppData/Roaming" | grep -v Public | head -1)
[ -n "$appdata" ] || fail "no AppData\\Roaming in the Wine prefix"

echo "-- silent install"
timeout 300 wine "$setup" /S || fail "the setup program ended with $?"
wineserver -w
for f in bin/veldra-viewer.exe bin/veldra-cli.exe bin/platforms/qwindows.dll \
         share/veldra-viewer/pnResult2.xls uninstall.exe; do
  [ -f "$program/$f" ] || fail "not installed: $f"
done
[ -d "$program/share/veldra-viewer/demo-runs" ] || fail "no demonstration runs installed"
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VELDRA Viewer.lnk" ] ||
  fail "no Start-menu entry"
echo "installed into Program Files with a Start-menu entry"

# A network share as Wine gives one: \\labserver\runs is the folder of the run.
mkdir -p "$WINEPREFIX/dosdevices/unc/labserver"
ln -s "$(dirname "$run")" "$WINEPREFIX/dosdevices/unc/labserver/runs"
unc_run="\\\\labserver\\runs\\$(basename "$run")"
drive_run="Z:$(echo "$run" | tr / '\\')"

echo "-- the installed veldra-cli, by drive letter and by UNC path"
cli="C:\\Program Files\\VELDRA Viewer\\bin\\veldra-cli.exe"
a=$(wine "$cli" open --instrument cfx96 --csv - "$drive_run") || fail "cli by drive letter: $?"
b=$(wine "$cli" open --instrument cfx96 --csv - "$unc_run") || fail "cli by UNC path: $?"
[ -n "$a" ] && [ "$a" = "$b" ] || fail "the run read by UNC path differs from the run by drive letter"
echo "the same $(printf '%s\n' "$a" | wc -l) lines by drive letter and by UNC path"
h=$(wine "$cli" history "\\\\labserver\\runs" --csv -) || fail "history of \\\\labserver\\runs: $?"
printf '%s\n' "$h" | grep -qF "labserver\\runs\\$(basename "$run")" ||
  fail "history of the share \\\\labserver\\runs does not list the run"
echo "history of the share \\\\labserver\\runs lists $(($(printf '%s\n' "$h" | wc -l) - 1)) runs"

# The Wine session of the commands above has no display: the viewer starts a
# new one on the Xvfb screen.
wineserver -w
echo "-- the installed viewer"
viewer="C:\\Program Files\\VELDRA Viewer\\bin\\veldra-viewer.exe"
xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  set -u
  title() {
    for _ in $(seq 1 180); do
      xwininfo -root -tree 2>/dev/null | grep -F -- "$1" | grep -q "VELDRA Viewer" && return 0
      sleep 1
    done
    echo "no window titled \"$1\""; return 1
  }
  wine "$0" --instrument cfx96 "$1" >/dev/null 2>&1 &
  first=$!
  name=$(basename "$2"); title "${name##* }" || exit 1
  echo "the installed viewer shows the run named by its UNC path"
  timeout 120 wine "$0" --instrument cfx96 "$3" || { echo "second start: $?"; exit 1; }
  sleep 3
  windows=$(xwininfo -root -tree | grep -c "VELDRA Viewer\": (" || true)
  [ "$windows" = 1 ] || { echo "$windows main windows"; exit 1; }
  echo "a second start handed its run to the first window"
  wine taskkill /im veldra-viewer.exe >/dev/null 2>&1
  for _ in $(seq 1 60); do kill -0 "$first" 2>/dev/null || exit 0; sleep 1; done
  echo "the window did not close"; exit 1
' "$viewer" "$unc_run" "$run" "$drive_run" || fail "the installed viewer"
wineserver -w
[ -f "$appdata/veldra-viewer/MORVEX.Ini" ] || fail "no settings in %APPDATA%\\veldra-viewer"
[ ! -e "$program/bin/MORVEX.Ini" ] || fail "settings written beside the installed programs"
echo "settings written to %APPDATA%\\veldra-viewer\\MORVEX.Ini on close"

echo "-- silent uninstall"
timeout 120 wine "$program/uninstall.exe" /S || fail "the uninstaller ended with $?"
wineserver -w
for _ in $(seq 1 30); do [ -e "$program/bin" ] || break; sleep 1; done
[ ! -e "$program/bin" ] || fail "the programs are still there after the uninstaller"
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VELDRA Viewer.lnk" ] ||
  fail "the Start-menu entry is still there"
[ -f "$appdata/veldra-viewer/MORVEX.Ini" ] || fail "the uninstaller removed the user's settings"
echo "uninstalled; the user's settings kept"
