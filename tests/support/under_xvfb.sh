#!/usr/bin/env bash
# under_xvfb.sh COMMAND...: runs a window test as a desktop shows it, on an X
# server of its own with a window manager (Xvfb and openbox, started here and
# stopped after), on Qt's X11 platform. The exit status is the command's.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/lib/sample-cycle.sh"
work=$(mktemp -d)
finish() {
    bm_cleanup
    rm -rf "$work"
}
trap finish EXIT
bm_start_xvfb "$work" || exit 1
openbox --sm-disable > "$work/openbox.log" 2>&1 &
bm_pids+=($!)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
"$@"
