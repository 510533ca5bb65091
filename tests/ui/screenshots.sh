#!/usr/bin/env bash
# Pictures of the main window and the catalogue dialog for the README, taken
# on a private Xvfb. Usage: tests/ui/screenshots.sh <build dir> [<out dir>]
set -euo pipefail
build=${1:?build dir}
out=${2:-$(cd "$(dirname "$0")/../.." && pwd)/docs}
mkdir -p "$out"
cmake --build "$build" --target ui_screenshots >/dev/null

fd_file=$(mktemp)
exec 3<>"$fd_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fd_file"' EXIT
for _ in $(seq 100); do
  [ -s "$fd_file" ] && break
  sleep 0.1
done
display=$(head -n1 "$fd_file")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }

DISPLAY=":$display" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
  "$build/tests/ui/ui_screenshots" "$out"
