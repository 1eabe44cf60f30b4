#!/usr/bin/env bash
# Installs the build into a scratch prefix with DESTDIR and starts the
# installed viewer offscreen with a new HOME: a first start must write its
# settings into the user's configuration folder, root the tree at the installed
# demonstration runs, read the installed reference table and show no error.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d /tmp/veldra-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
prefix="$scratch/root/usr"
for f in bin/veldra-viewer bin/veldra-cli share/veldra-viewer/pnResult2.xls \
         share/applications/veldra-viewer.desktop \
         share/icons/hicolor/scalable/apps/veldra-viewer.svg share/man/man1/veldra-cli.1; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
ls "$prefix/share/veldra-viewer/demo-runs" | grep -q CFX96 || { echo "no demonstration runs"; exit 1; }
"$prefix/bin/veldra-cli" sheets "$prefix/share/veldra-viewer/pnResult2.xls" | grep -q CASE \
  || { echo "the installed reference table does not read"; exit 1; }

home="$scratch/home"
mkdir -p "$home" "$scratch/run"
chmod 700 "$scratch/run"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/veldra-viewer" > "$scratch/out" 2> "$scratch/err" &
viewer=$!
sleep 3
kill -TERM "$viewer"
# SIGTERM closes the window as CLOSE does; a modal error box would keep it open.
for _ in $(seq 50); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$viewer" 2>/dev/null; then
  kill -KILL "$viewer"; echo "the viewer did not close (an error box?)"; cat "$scratch/err"; exit 1
fi
wait "$viewer" || { echo "the viewer failed"; cat "$scratch/err"; exit 1; }
if grep -q "veldra-viewer:" "$scratch/err"; then echo "error shown:"; cat "$scratch/err"; exit 1; fi
ini="$home/.config/veldra-viewer/MORVEX.Ini"
[ -f "$ini" ] || { echo "no settings file in the configuration folder"; exit 1; }
[ ! -e "$prefix/bin/MORVEX.Ini" ] || { echo "settings written beside the installed program"; exit 1; }
grep -q $'CODE=0\r' "$ini" || { echo "the CFX96 is not chosen"; cat "$ini"; exit 1; }
grep -q "XLSX=.*demo-runs" "$ini" || { echo "the root is not the demonstration runs"; cat "$ini"; exit 1; }
# A copy in the user's data folder, though the scratch prefix is writable:
# exports never go into the installation.
grep -q "XLSX=$home/.local/share/veldra-viewer/demo-runs" "$ini" ||
  { echo "the root is not the user's copy of the demonstration runs"; cat "$ini"; exit 1; }
echo "installed and started: $(grep XLSX= "$ini" | tr -d '\r')"
