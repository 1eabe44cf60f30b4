#!/usr/bin/env bash
# Runs a test program as a user without root rights: file permissions bind
# such a user only. Run as root, a copy of the program runs as "nobody" (the
# build folder may be out of that user's reach); otherwise the program runs
# as the user it is.
#   run-unprivileged.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
program=$1
shift
scratch=$(mktemp -d /tmp/veldra-unprivileged-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
cp "$program" "$scratch/"
chmod 755 "$scratch/$(basename "$program")"
cd "$scratch"
setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME="$scratch" \
  "$scratch/$(basename "$program")" "$@"
