#!/bin/sh
# Runs a test program inside a network namespace that has only loopback, so
# that no name lookup can leave the machine; where a namespace cannot be
# made (not root), runs it as it is, and the test leaves out what needs one.
if unshare -n true 2> /dev/null; then
    exec unshare -n -- sh -c 'ip link set lo up && exec "$@"' offline "$@"
fi
exec "$@"
