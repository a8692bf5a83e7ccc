#!/usr/bin/env bash
# The set-up's apt calls wait for another package manager, as a fresh desktop's own updates may run
# in its first minutes: with dpkg's lock held by another process for 20 s, taken as apt takes it (an
# fcntl write lock), run.sh's install path says it waits, waits, and then goes on.
set -euo pipefail
source "$(dirname "$0")/../../scripts/packages.sh"
work=$(mktemp -d)
holder=
cleanup()
{
    [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$work/out" ] && sed 's/^/apt: /' "$work/out" >&2; exit 1; }

python3 - "$work/held" <<'PYTHON' &
import fcntl, os, sys, time

fd = os.open("/var/lib/dpkg/lock-frontend", os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
open(sys.argv[1], "w").close()
time.sleep(20)
PYTHON
holder=$!
for _ in $(seq 100); do [ -e "$work/held" ] && break; sleep 0.1; done
[ -e "$work/held" ] || fail "the lock was not taken"

start=$SECONDS
# What ensure_packages does for a missing package, with one that is always there: hostname.
(apt_get update -qq && apt_get install -y -qq --reinstall hostname) >"$work/out" 2>&1 ||
    fail "apt did not go on once the lock was free"
waited=$((SECONDS - start))
[ "$waited" -ge 15 ] || fail "apt went on after $waited s, while the lock was held for 20"
grep -q "^Waiting for another package manager to finish: /var/lib/dpkg/lock-frontend" "$work/out" ||
    fail "no line said why it waited"
echo "apt waited $waited s for the lock: 1 passed, 0 failed"
