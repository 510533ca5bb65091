#!/usr/bin/env bash
# One unattended cycle of the real program against the sample site, under its
# own Xvfb, with the stand-in converter; checks what the user would get.
# "epub" writes the book itself, with no display at all; "firstrun" starts on
# an empty data folder, where nobody may be asked anything.
#   run_cycle.sh BUILD_DIR plain|retry|proxy|epub|firstrun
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

# /auto on a data folder not there yet, with a display a box could wait on:
# it ends at once, and the greeting is in the log instead. The program makes
# the folder, its owner's alone however open the umask.
run_first_run() {
    bm_start_xvfb "$work" || { echo "no X server"; return 1; }
    local status=0
    (umask 022 && BRINDLEMARK_HOME="$work/empty-home" QT_QPA_PLATFORM=xcb timeout 60 \
        "$build/src/app/brindlemark" /auto) > "$work/status.log" 2> "$work/program.err" || status=$?
    [ "$(stat -c %a "$work/empty-home" 2> /dev/null)" = 700 ] ||
        fail "data folder modes $(stat -c %a "$work/empty-home" 2>&1), expected 700"
    sed 's/^/  status: /' "$work/status.log"
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1 (124 is a wait that never ended)"
    grep -qx "It seems you are running this program for the first time." "$work/status.log" ||
        fail "no greeting in the log"
    grep -qx "Also, set your options and news preferences." "$work/status.log" ||
        fail "the greeting's last line is missing"
    [ "$(tail -n 1 "$work/status.log")" = "Configuration incomplete: Output File or Paperback location" ] ||
        fail "last line '$(tail -n 1 "$work/status.log")'"
    if [ "$failures" -ne 0 ]; then
        cat "$work/program.err"
        return 1
    fi
    echo "e2e firstrun: ok"
}

# /auto with an EPUB output: no X server, no converter, a valid book.
run_epub_cycle() {
    bm_start_site "$build" "$work" || { echo "no sample site"; return 1; }
    local home="$work/home" books="$work/books" status=0
    bm_write_home "$home" "$BM_SITE_PORT" "" "$books" "" epub
    (umask 022 && env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY BRINDLEMARK_HOME="$home" timeout 150 \
        "$build/src/app/brindlemark" /auto) > "$work/status.log" 2> "$work/program.err" || status=$?
    sed 's/^/  status: /' "$work/status.log"
    local book="$books/news$(date +%m%d).epub"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    [[ "$(tail -n 2 "$work/status.log" | head -n 1)" =~ ^Process\ on\ .*\ complete\ in\ [0-9.]+\ \ seconds\;\ the\ book\ is\ $book\.$ ]] ||
        fail "no success report before the summary"
    [[ "$(tail -n 1 "$work/status.log")" =~ ^Book:\ 6\ articles\ from\ 2\ sites\;\ 4\ images\;\ 2\ failed\;\ 0\ skipped\ as\ delivered\ before\;\ package\ $book$ ]] ||
        fail "last line '$(tail -n 1 "$work/status.log")'"
    [ ! -e "$home/temp.dat" ] || fail "temp.dat left behind"
    # What the built book leaves in the data folder is the owner's alone.
    for file in history.txt validators.txt; do
        [ "$(stat -c %a "$home/$file" 2> /dev/null)" = 600 ] ||
            fail "$file modes $(stat -c %a "$home/$file" 2>&1), expected 600"
    done
    if [ -f "$book" ]; then
        # A copy to look at, rendered as a reader shows it.
        [ -z "${BM_E2E_BOOK_COPY:-}" ] || cp "$book" "$BM_E2E_BOOK_COPY"
        java -jar /usr/share/java/epubcheck.jar "$book" > "$work/epubcheck.log" 2>&1 ||
            fail "epubcheck: $(cat "$work/epubcheck.log")"
        if grep -E "^(WARNING|ERROR|FATAL)" "$work/epubcheck.log"; then fail "epubcheck complained"; fi
        python3 - "$book" <<'PY' || fail "the book lacks an article"
import sys, zipfile
text = "".join(zipfile.ZipFile(sys.argv[1]).read(n).decode() for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.endswith(".xhtml"))
book = zipfile.ZipFile(sys.argv[1])
for needle in ["Spring tide expected", "Ferry timetable changes", "Choir wins regional prize", "The Harbour Post", "Valley Courier",
               "log, 1998.", 'properties="cover-image"']:
    if needle not in text + book.read("OEBPS/content.opf").decode():
        print("missing:", needle)
        sys.exit(1)
# The photo, the transparent PNG, and the GIF and WebP converted; the cut photo left out.
images = [n for n in book.namelist() if n.startswith("OEBPS/images/i")]
if len(images) != 4 or not all(n.endswith((".jpg", ".png")) for n in images):
    print("images:", images)
    sys.exit(1)
PY
    else
        fail "no book at $book"
    fi
    # One story as its own book, images included.
    local story="http://127.0.0.1:$BM_SITE_PORT/harbour/$(date +%Y/%m/%d)/lighthouse.html"
    env -u QT_QPA_PLATFORM BRINDLEMARK_HOME="$home" timeout 60 "$build/src/app/brindlemark" \
        --article "$story" --epub "$work/one.epub" 2>> "$work/program.err" ||
        fail "--article --epub failed"
    java -jar /usr/share/java/epubcheck.jar "$work/one.epub" > "$work/epubcheck-one.log" 2>&1 ||
        fail "epubcheck of the one-article book: $(cat "$work/epubcheck-one.log")"
    if grep -E "^(WARNING|ERROR|FATAL)" "$work/epubcheck-one.log"; then fail "epubcheck complained"; fi
    python3 -c 'import sys, zipfile; sys.exit(sum(n.startswith("OEBPS/images/i") for n in zipfile.ZipFile(sys.argv[1]).namelist()) != 4)' \
        "$work/one.epub" || fail "the one-article book lacks its images"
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
if [ "$mode" = firstrun ]; then
    run_first_run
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
# This morning's book is never replaced: the new one takes the next free name.
morning="$books/news$(date +%m%d).pkg"
echo "this morning's package" > "$morning"

status=0
BRINDLEMARK_HOME="$home" QT_QPA_PLATFORM=xcb timeout 150 "$build/src/app/brindlemark" /auto \
    > "$work/status.log" 2> "$work/program.err" || status=$?
sed 's/^/  status: /' "$work/status.log"

today_title=$(date +%d.%m.%Y)
package="$books/news$(date +%m%d)-2.pkg"

[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
success=$(tail -n 2 "$work/status.log" | head -n 1)
[[ "$success" =~ ^Process\ on\ $today_title\ complete\ in\ [0-9.]+\ \ seconds\;\ the\ book\ is\ $package\.$ ]] ||
    fail "success report '$success'"
summary="Book: 6 articles from 2 sites; 0 images; 2 failed; 0 skipped as delivered before; package $package"
[ "$(tail -n 1 "$work/status.log")" = "$summary" ] || fail "last line '$(tail -n 1 "$work/status.log")'"
# One line an article, in book order, the failed one with its reason.
articles=$(grep -E '^\[[0-9]+/8\] ' "$work/status.log")
[ "$(printf '%s\n' "$articles" | wc -l)" -eq 8 ] || fail "article lines: $articles"
# Here-strings, not pipes: grep -q ends at its match, and under pipefail the
# writer's broken pipe would fail a check that held.
grep -qx "\[1/8\] Spring tide expected" <<< "$articles" || fail "first article line"
grep -q "^\[8/8\] failed: http://.*/oops.html: HTTP 500" <<< "$articles" ||
    fail "no failed line for oops.html"
grep -q "Looking up host" "$work/status.log" && fail "transfer states logged without --verbose"
[ ! -e "$home/temp.dat" ] || fail "temp.dat left behind"
[ -f "$package" ] || fail "no package at $package"
[ "$(cat "$morning")" = "this morning's package" ] || fail "this morning's package was changed"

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
plain)
    # The second run of the day finds the index pages unchanged (the site
    # answers 304 to the tags it gave the first run).
    status=0
    BRINDLEMARK_HOME="$home" QT_QPA_PLATFORM=xcb timeout 150 "$build/src/app/brindlemark" /auto \
        > "$work/again.log" 2>> "$work/program.err" || status=$?
    sed 's/^/  again: /' "$work/again.log"
    [ "$status" -eq 1 ] || fail "second run: exit status $status, expected 1"
    grep -qx "No news to report." "$work/again.log" || fail "second run: no 'No news to report.'"
    grep -qx "No change on The Harbour Post since the last cycle." "$work/again.log" ||
        fail "second run: the Harbour Post's index page was not found unchanged"
    grep -q "An error occurred" "$work/again.log" && fail "second run: an unchanged page is no error"
    [ "$(tail -n 1 "$work/again.log")" = "Book: 0 articles from 0 sites; 0 images; 0 failed; 0 skipped as delivered before; no package built" ] ||
        fail "second run: last line '$(tail -n 1 "$work/again.log")'"
    ;;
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
