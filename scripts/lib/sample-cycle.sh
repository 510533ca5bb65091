# Shared by scripts/demo, scripts/screenshots and the end-to-end test: a
# private X server, the sample news site and a data folder that points at
# them. Source it; call bm_cleanup on exit (the callers trap it).

bm_pids=()

bm_cleanup() {
    local pid
    for pid in "${bm_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${bm_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    bm_pids=()
}

# bm_wait_file FILE SECONDS: waits until FILE is not empty.
bm_wait_file() {
    local file=$1 tries=$(($2 * 10))
    while [ ! -s "$file" ]; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            echo "timed out waiting for $file" >&2
            return 1
        fi
        sleep 0.1
    done
}

# bm_start_xvfb WORKDIR [XVFB ARGUMENTS...]: starts Xvfb on a free display
# and exports DISPLAY.
bm_start_xvfb() {
    local work=$1
    shift
    : > "$work/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 "$@" 3> "$work/display" 2> "$work/xvfb.log" &
    bm_pids+=($!)
    bm_wait_file "$work/display" 20 || return 1
    export DISPLAY=":$(head -n1 "$work/display" | tr -d '[:space:]')"
}

# bm_start_site BUILDDIR WORKDIR [REQUESTLOG [SITE ARGUMENTS...]]: starts the
# sample site, which logs each request to REQUESTLOG when given; sets
# BM_SITE_PORT.
bm_start_site() {
    local build=$1 work=$2 log=()
    [ -n "${3:-}" ] && log=(--log "$3")
    shift $(($# < 3 ? $# : 3))
    rm -f "$work/port"
    "$build/tools/sample-site/sample-site" --port-file "$work/port" "${log[@]}" "$@" \
        > /dev/null 2> "$work/site.log" &
    bm_pids+=($!)
    bm_wait_file "$work/port" 20 || return 1
    BM_SITE_PORT=$(tr -d '[:space:]' < "$work/port")
}

# bm_crlf: writes its arguments as lines ended by CR LF.
bm_crlf() {
    printf '%s\r\n' "$@"
}

# bm_write_home HOME PORT CONVERTER OUTDIR [PROXY] [EXTENSION]: a data folder
# with the two sample sites queued and settings that build newsMMDD.EXTENSION
# (pkg unless given) into OUTDIR with CONVERTER.
bm_write_home() {
    local home=$1 port=$2 converter=$3 out=$4 proxy=${5:-} extension=${6:-pkg}
    local base="http://127.0.0.1:$port" useProxy=" 0 "
    [ -n "$proxy" ] && useProxy=" 1 "
    mkdir -p "$home" "$out"
    bm_crlf "The Harbour Post" "$base/harbour/index.html" "$base/harbour/YYYY/MM/DD/" \
        "Valley Courier" "$base/valley/news/YYYY-MM-DD.html" "$base/valley/YYYYMMDD/" \
        > "$home/news.txt"
    bm_crlf "The Harbour Post" "Valley Courier" > "$home/user.txt"
    # Title, Newton 2.0 only, include reader, close after cycle, error
    # dialogs, proxy, proxy server, output file, converter, folder, name.
    bm_crlf "DD.MM.YYYY" " 1 " " 1 " " 1 " " 0 " "$useProxy" "$proxy" \
        "$out/newsMMDD.$extension" "$converter" "$out/" "newsMMDD.$extension" > "$home/options.dat"
}
