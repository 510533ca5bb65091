#!/bin/sh
# Runs a test program in network and mount namespaces of its own:
# - the network has only loopback, plus 203.0.113.5 (TEST-NET-3, never routed)
#   on it, so a test can listen at an address that is not loopback and see
#   whether anything connects, and nothing can leave the machine;
# - a read-only tmpfs, named by BM_READ_ONLY_FOLDER, stands for a device
#   mounted read-only (as root, file modes alone refuse nothing), and a
#   writable one of 64 KiB, BM_SMALL_DEVICE_FOLDER, for a device that fills up.
# Where namespaces cannot be made (not root), runs the program as it is; the
# tests then leave out what needs them.
if unshare -n -m true 2> /dev/null; then
    exec unshare -n -m -- sh -c '
        ip link set lo up &&
        ip addr add 203.0.113.5/32 dev lo &&
        read_only=$(mktemp -d) && small=$(mktemp -d) &&
        mount -t tmpfs -o ro,size=64k brindlemark-read-only "$read_only" &&
        mount -t tmpfs -o size=64k brindlemark-small "$small" &&
        BM_READ_ONLY_FOLDER=$read_only BM_SMALL_DEVICE_FOLDER=$small \
            BM_OFF_LOOPBACK_ADDRESS=203.0.113.5 "$@"
        status=$?
        umount "$read_only" "$small"; rmdir "$read_only" "$small"
        exit $status' isolated "$@"
fi
exec "$@"
