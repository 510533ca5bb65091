#!/usr/bin/env bash
# Installs the packaged component of BUILD_DIR into a scratch root and checks
# it: the program is the only executable, the desktop entry, AppStream
# metadata and manual page pass Debian's validators, the page documents every
# option the program knows, and the installed program keeps its data in the
# user's XDG folder.
# Usage: installed_files_test.sh BUILD_DIR MAJOR.MINOR
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build" --component program --prefix /usr >/dev/null

program=$root/usr/bin/brindlemark
executables=$(cd "$root" && find . -type f -perm /111 | sort)
[ "$executables" = "./usr/bin/brindlemark" ] ||
  fail "the program should be the only executable installed, found: $executables"
# The window, the unattended cycle, the book commands and the commands that
# fetch are libraries of the program's own, in a folder of the library folder
# (multiarch or not).
libraries=$(cd "$root" && find . -path './usr/lib/*brindlemark/*' -type f -printf '%f\n' | sort)
[ "$libraries" = "$(printf '%s\n' libbrindlemark-book.so libbrindlemark-cycle.so libbrindlemark-fetch.so \
  libbrindlemark-window.so)" ] ||
  fail "the program's libraries in usr/lib: $libraries"
# The commands the program runs itself start without QtGui, the keyring or
# libcurl: those come with the libraries it loads when asked for them.
needed=$(readelf -d "$program" | grep NEEDED || true)
for library in libQt6Gui libQt6Widgets libqt6keychain libQt6DBus libX11 libcurl; do
  if grep -q "\[$library\." <<<"$needed"; then
    fail "the program links $library itself"
  fi
done
outside=$(cd "$root" && find . -type f ! -path './usr/bin/*' ! -path './usr/share/*' \
  ! -path './usr/lib/*brindlemark/*')
[ -z "$outside" ] || fail "files outside usr/bin, the program's library folder and usr/share: $outside"

desktop-file-validate "$root/usr/share/applications/brindlemark.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "$root"/usr/share/metainfo/*.xml)"
grep -qx "Icon=brindlemark" "$root/usr/share/applications/brindlemark.desktop" &&
  [ -f "$root/usr/share/icons/hicolor/64x64/apps/brindlemark.png" ] ||
  fail "the desktop entry's icon is not in the hicolor theme"

page=$root/usr/share/man/man1/brindlemark.1.gz
gzip -t "$page" || fail "the manual page is not gzipped"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"
# Without hyphenation or justification, so every option name stays whole.
rendered=$(LC_ALL=C MANWIDTH=200 man --nh --nj -l "$page" 2>/dev/null)
help=$("$program" --help)
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  grep -q -- "$option\b" <<<"$rendered" || fail "the manual page does not name $option"
done

[ -f "$root/usr/share/doc/brindlemark/copyright" ] || fail "no copyright file"
gzip -t "$root/usr/share/doc/brindlemark/changelog.gz" || fail "no gzipped changelog"

# The installed program runs from a folder it could write to but that is no
# portable install: its data folder is the user's, wherever XDG puts it.
home=$scratch/home
mkdir -p "$home"
datafolder() {
  env -u BRINDLEMARK_HOME "$@" HOME="$home" "$program" --help | sed -n 's/^Data folder in use: //p'
}
[ "$(datafolder -u XDG_DATA_HOME)" = "$home/.local/share/brindlemark" ] ||
  fail "data folder without XDG_DATA_HOME: $(datafolder -u XDG_DATA_HOME)"
[ "$(datafolder XDG_DATA_HOME="$scratch/xdg")" = "$scratch/xdg/brindlemark" ] ||
  fail "data folder with XDG_DATA_HOME: $(datafolder XDG_DATA_HOME="$scratch/xdg")"
[ -z "$(ls -A "$home")" ] || fail "--help wrote into the home folder"

line=$(env -u DISPLAY -u QT_QPA_PLATFORM "$program" --version)
[[ "$line" == "Brindlemark $version"* ]] || fail "--version printed: $line"

[ "$failures" -eq 0 ] || exit 1
echo "installed files: all checks passed"
