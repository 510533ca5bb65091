#!/bin/sh
# Runs a test program on a D-Bus session of its own with gnome-keyring's
# Secret Service unlocked in it, in a fresh home: the keyring a desktop
# gives, without touching the user's own. Where dbus-run-session or
# gnome-keyring-daemon is missing, runs the program as it is; the keyring
# tests then skip themselves.
if ! command -v dbus-run-session > /dev/null || ! command -v gnome-keyring-daemon > /dev/null; then
    exec "$@"
fi
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
    dbus-run-session -- sh -c '
        printf "test-keyring-unlock" | gnome-keyring-daemon --unlock --components=secrets > /dev/null &&
        BM_KEYRING_SESSION=1 "$@"' keyring "$@"
