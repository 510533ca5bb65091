#!/usr/bin/env bash
# One unattended cycle of the real program against the sample site, under its
# own Xvfb, with the stand-in converter; checks what the user would get.
# "epub" writes the book itself, with no display at all.
#   run_cycle.sh BUILD_DIR plain|retry|proxy|epub
set -uo pipefail
build=$(cd "$1" && pwd)
mode=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/lib/sample-cycle.sh"

work=$(mktemp -d /tmp/bm-e2e-$mode.XXXXXX)
cleanup() {
    # The converter of a built package is left running by design; end it here.
    if [ -s "$work/converter.pids" ]; then
        while read -r pid; do kill "$pid" 2>/dev/null || true; done < "$work/converter.pids"
    fi
    bm_cleanup
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# /auto with an EPUB output: no X server, no converter, a valid book.
run_epub_cycle() {
    bm_start_site "$build" "$work" || { echo "no sample site"; return 1; }
    local home="$work/home" books="$work/books" status=0
    bm_write_home "$home" "$BM_SITE_PORT" "" "$books" "" epub
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY BRINDLEMARK_HOME="$home" timeout 150 \
        "$build/src/app/brindlemark" /auto > "$work/status.log" 2> "$work/program.err" || status=$?
    sed 's/^/  status: /' "$work/status.log"
    local book="$books/news$(date +%m%d).epub"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    [[ "$(tail -n 1 "$work/status.log")" =~ ^Process\ on\ .*\ complete\ in\ [0-9.]+\ \ seconds\.$ ]] ||
        fail "last status '$(tail -n 1 "$work/status.log")'"
    [ ! -e "$home/temp.dat" ] || fail "temp.dat left behind"
    if [ -f "$book" ]; then
        java -jar /usr/share/java/epubcheck.jar "$book" > "$work/epubcheck.log" 2>&1 ||
            fail "epubcheck: $(cat "$work/epubcheck.log")"
        if grep -E "^(WARNING|ERROR|FATAL)" "$work/epubcheck.log"; then fail "epubcheck complained"; fi
        python3 - "$book" <<'PY' || fail "the book lacks an article"
import sys, zipfile
text = "".join(zipfile.ZipFile(sys.argv[1]).read(n).decode() for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.endswith(".xhtml"))
for needle in ["Spring tide expected", "Ferry timetable changes", "Choir wins regional prize", "The Harbour Post", "Valley Courier"]:
    if needle not in text:
        print("missing:", needle)
        sys.exit(1)
PY
    else
        fail "no book at $book"
    fi
    if [ "$failures" -ne 0 ]; then
        echo "--- program stderr"; cat "$work/program.err"
        return 1
    fi
    echo "e2e epub: ok"
}

unset DISPLAY
if [ "$mode" = epub ]; then
    run_epub_cycle
    exit $?
fi
bm_start_xvfb "$work" || { echo "no X server"; exit 1; }
# The site logs each request with the proxy it came through.
bm_start_site "$build" "$work" "$work/requests.log" || { echo "no sample site"; exit 1; }

proxy=""
if [ "$mode" = proxy ]; then
    proxyPort=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    {
        echo "Port $proxyPort"
        echo "Listen 127.0.0.1"
        echo "Allow 127.0.0.1"
        echo "Timeout 60"
        echo "LogFile \"$work/tinyproxy.log\""
        echo "PidFile \"$work/tinyproxy.pid\""
        if [ "$(id -u)" -eq 0 ]; then echo "User nobody"; echo "Group nogroup"; fi
    } > "$work/tinyproxy.conf"
    chmod 777 "$work"
    /usr/bin/tinyproxy -d -c "$work/tinyproxy.conf" > "$work/tinyproxy.out" 2>&1 &
    bm_pids+=($!)
    for _ in $(seq 50); do
        (exec 3<> "/dev/tcp/127.0.0.1/$proxyPort") 2> /dev/null && break
        sleep 0.1
    done
    proxy="127.0.0.1:$proxyPort"
fi

ignore=0
[ "$mode" = retry ] && ignore=1
# The converter setting names this wrapper, so the test sees the command line
# the program starts and can tell the stand-in to ignore scripts.
cat > "$work/converter" <<WRAP
#!/bin/sh
echo \$\$ >> "$work/converter.pids"
printf '%s\n' "\$0" "\$@" >> "$work/cmdline.log"
exec "$build/tools/standin-converter/standin-converter" --log "$work/standin.log" \
    --ignore-scripts $ignore --counter "$work/counter" "\$@"
WRAP
chmod +x "$work/converter"

home="$work/home"
books="$work/books"
bm_write_home "$home" "$BM_SITE_PORT" "$work/converter" "$books" "$proxy"
echo "stale package" > "$books/news$(date +%m%d).pkg"

status=0
BRINDLEMARK_HOME="$home" QT_QPA_PLATFORM=xcb timeout 150 "$build/src/app/brindlemark" /auto \
    > "$work/status.log" 2> "$work/program.err" || status=$?
sed 's/^/  status: /' "$work/status.log"

today_title=$(date +%d.%m.%Y)
package="$books/news$(date +%m%d).pkg"

[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
last=$(tail -n 1 "$work/status.log")
[[ "$last" =~ ^Process\ on\ $today_title\ complete\ in\ [0-9.]+\ \ seconds\.$ ]] ||
    fail "last status '$last'"
[ ! -e "$home/temp.dat" ] || fail "temp.dat left behind"
[ -f "$package" ] || fail "no package at $package"

# The command line: the converter and the book source, nothing else.
expected_cmd=$(printf '%s\n' "$work/converter" "$home/temp.dat")
attempts=$((ignore + 1))
for i in $(seq "$attempts"); do
    got=$(sed -n "$((2 * i - 1)),$((2 * i))p" "$work/cmdline.log")
    [ "$got" = "$expected_cmd" ] || fail "command line of attempt $i: $got"
done
[ "$(wc -l < "$work/cmdline.log")" -eq $((2 * attempts)) ] || fail "$(wc -l < "$work/cmdline.log") command-line lines"

# The typed script, as the stand-in's fields received it.
expected_fields=$(printf '%s\n' "title: $today_title" "subtitle: $today_title" \
    "author: $today_title:ZARN" "notes: ACreated on $(date +%m-%d-%Y)" "package: $package")
got_fields=$(grep -E '^(title|subtitle|author|notes|package): ' "$work/standin.log" | tail -n 5)
[ "$got_fields" = "$expected_fields" ] || fail "typed fields:
$got_fields"

# The book: the package ends with the book source, byte for byte.
if [ -f "$package" ]; then
    python3 - "$package" "$here/expected_book.txt" <<'PY' || fail "book source differs"
import sys
package = open(sys.argv[1], "rb").read()
expected = open(sys.argv[2], "rb").read()
book = package.split(b"\n\n", 1)[1] if b"\n\n" in package else b""
if book != expected:
    print("book:", repr(book[:400]))
    sys.exit(1)
PY
fi

case "$mode" in
retry)
    grep -qx ignored "$work/standin.log" || fail "the first script was not ignored"
    first=$(head -n 1 "$work/converter.pids")
    if [ -n "$first" ] && kill -0 "$first" 2> /dev/null &&
        ! grep -q '^State:.*Z' "/proc/$first/status" 2> /dev/null; then
        fail "the first converter's window was not closed"
    fi
    [ "$(wc -l < "$work/converter.pids")" -eq 2 ] || fail "expected two attempts"
    ;;
proxy)
    [ -s "$work/requests.log" ] || fail "the site saw no request"
    if grep -v 'via=.*tinyproxy' "$work/requests.log"; then
        fail "requests above went around the proxy"
    fi
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "--- program stderr"; cat "$work/program.err"
    echo "--- stand-in log"; cat "$work/standin.log" 2> /dev/null
    exit 1
fi
echo "e2e $mode: ok"
