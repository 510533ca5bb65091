#!/bin/sh
# Runs a test program inside a network namespace that has only loopback, with
# the given addresses added to its loopback device, so a test can serve from
# addresses other than 127.0.0.1 while nothing leaves the machine. Where a
# namespace cannot be made (not root), runs the program as it is, and the
# test skips what needs the addresses.
#   with_addresses.sh ADDRESS/PREFIX... -- PROGRAM [ARGUMENT...]
addresses=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    addresses="$addresses $1"
    shift
done
shift
if unshare -n true 2> /dev/null; then
    exec unshare -n -- sh -c '
        ip link set lo up || exit 1
        for address in $0; do ip addr add "$address" dev lo || exit 1; done
        exec "$@"' "$addresses" "$@"
fi
exec "$@"
