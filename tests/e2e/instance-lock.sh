#!/usr/bin/env bash
# One Zentrix at a time, for every user: the lock file that root's run leaves (as after a sudo)
# still keeps a second run of another user out, beside a first one of that user; a lock file that
# cannot be had, one that user may not read or a link planted in its place, is refused with the
# reason and nothing is sent, never passed over in silence. A window launch beside its user's own
# Zentrix ends quietly; beside another user's it says why (in a box with a display) and ends with
# 2. Without a display but for that box: unattended runs, and window launches that end at once.
source "$(dirname "$0")/lib.sh"
display=${DISPLAY:-}
unset DISPLAY
[ -n "$display" ] || fail "this test needs the test run's X display, for a box"

lock_dir=/var/tmp
[ -d "$lock_dir" ] || lock_dir=/tmp
lock="$lock_dir/juceAppLock_Zentrix by Brannic"
nobody_uid=$(id -u nobody)
root_own="$lock.uid0" nobody_own="$lock.uid$nobody_uid"   # each user's own lock file

# The lock files as they were before the test are put back at its end, whatever happens.
saved="$(mktemp -d)"
for file in "$lock" "$root_own" "$nobody_own"; do
    if [ -e "$file" ] || [ -L "$file" ]; then
        mv "$file" "$saved/$(basename "$file")"
    fi
done
restore_locks() {
    local file
    for file in "$lock" "$root_own" "$nobody_own"; do
        rm -f "$file"
        if [ -e "$saved/$(basename "$file")" ] || [ -L "$saved/$(basename "$file")" ]; then
            mv "$saved/$(basename "$file")" "$file"
        fi
    done
    rm -rf "$saved"
}
first=""   # the first run's id, while zpid is another's
trap '[ -z "$first" ] || kill "$first" 2>/dev/null || true; restore_locks; cleanup' EXIT

chmod 1777 "$work"
prepare_as_nobody
head -c 329 "$ZENTRIX_IMAGE" >"$work/small.syx"
chmod 644 "$work/small.syx"

# as_nobody_with_devices [exec] OUTPUTS ARGS...: the program as the user nobody (exec: in place
# of the calling shell, for a background job whose id is the program's).
as_nobody_with_devices() {
    local run=()
    [ "$1" != exec ] || { run=(exec); shift; }
    local outputs=$1
    shift
    HOME="$work" ZENTRIX_VMIDI_OUTPUTS="$outputs" ZENTRIX_VMIDI_CAPTURE="$capture" \
        LD_PRELOAD="$nobody_preload" "${run[@]}" "${as_nobody[@]}" "$nobody_zentrix" "$@"
}

# expect_refused CASE MESSAGE-REGEX: a run as nobody ends with 2, says why and sends nothing.
expect_refused() {
    local code=0
    echo "case: $1"
    rm -f "$capture"
    as_nobody_with_devices "Pedal" --autoupdate >/dev/null 2>"$work/refused.errors" || code=$?
    [ "$code" -eq 2 ] || fail "$1: the run ended with exit code $code"
    grep -q -- "$2" "$work/refused.errors" || fail "$1: it said: $(cat "$work/refused.errors")"
    nothing_sent
}

# Root's run creates the lock file readable by every user, whatever its umask, and its own lock
# file readable by root alone.
rm -f "$lock" "$root_own"
(umask 077 && with_devices "Pedal" "$ZENTRIX" --autoupdate --file "$work/small.syx" >/dev/null 2>&1) ||
    fail "root's run ended with exit code $?"
[ "$(stat -c '%U %a' "$lock")" = "root 644" ] || fail "root's run left the lock file as $(stat -c '%U %a' "$lock")"
[ "$(stat -c '%U %a' "$root_own" 2>&1)" = "root 600" ] || fail "root's run left its own lock file as $(stat -c '%U %a' "$root_own" 2>&1)"

# Then, while a run of another user updates (slowly, on a MIDI cable's speed): that user's second
# run is refused, that user's window launch ends quietly with 0, and root's window launch says
# why it cannot start and ends with 2.
rm -f "$capture"
ZENTRIX_VMIDI_BYTES_PER_SECOND=3125 as_nobody_with_devices exec "Pedal" --autoupdate >"$work/first.log" 2>"$work/first.errors" &
zpid=$!
wait_for_messages 5 10
code=0
as_nobody_with_devices "Pedal" --autoupdate >/dev/null 2>"$work/second.errors" || code=$?
[ "$code" -eq 2 ] || fail "the second run beside the first ended with exit code $code"
grep -q "another Zentrix is running" "$work/second.errors" || fail "the second run said: $(cat "$work/second.errors")"

code=0
as_nobody_with_devices "Pedal" >/dev/null 2>"$work/window.errors" || code=$?
[ "$code" -eq 0 ] || fail "the same user's window launch ended with exit code $code"
! grep -q "Zentrix" "$work/window.errors" || fail "the same user's window launch said: $(cat "$work/window.errors")"

code=0
with_devices "Pedal" "$ZENTRIX" >/dev/null 2>"$work/root.errors" || code=$?
[ "$code" -eq 2 ] || fail "root's window launch beside nobody's run ended with exit code $code"
grep -q "started by another user.* Nothing was sent\." "$work/root.errors" || fail "root's window launch said: $(cat "$work/root.errors")"

first=$zpid
export DISPLAY=$display
start_zentrix "Pedal"
box=$(wait_for_window "^Zentrix cannot start$")
screenshot "$box" box-another-users-zentrix
dismiss_box "$box"
expect_exit 10 2
grep -q "started by another user" "$errors" || fail "root's window launch with a display said: $(cat "$errors")"
unset DISPLAY
zpid=$first first=""

running || fail "nobody's run ended before the launches beside it were done"
kill -TERM "$zpid"
expect_exit 5 1
check_capture --mode fast --prefix

# A lock file of nobody's own that another user made: it could be held to pass for nobody's
# own Zentrix.
rm -f "$lock" "$nobody_own"
install -m 644 /dev/null "$nobody_own"
expect_refused "nobody's own lock file made by root" "the lock file .*uid$nobody_uid belongs to another user"
rm -f "$nobody_own"

# nobody's own lock file that others may read, or a hard link planted under its name to a file of
# nobody's: refused, and the file is left as it was.
install -o nobody -m 644 /dev/null "$nobody_own"
expect_refused "nobody's own lock file readable by others" "the lock file .*uid$nobody_uid may be read by other users"
rm -f "$nobody_own"
linked="$lock_dir/zentrix-test-linked.$$"   # beside it: a hard link stays on its file system
install -o nobody -m 664 /dev/null "$linked"
ln "$linked" "$nobody_own"
expect_refused "a hard link as nobody's own lock file" "the lock file .*uid$nobody_uid has other names"
mode=$(stat -c %a "$linked")
rm -f "$nobody_own" "$linked"
[ "$mode" = 664 ] || fail "the linked file's mode was changed to $mode"

# A lock file that user may not read.
rm -f "$lock"
install -m 600 /dev/null "$lock"
expect_refused "an unreadable lock file" "cannot make sure that no other Zentrix is running: the lock file .* cannot be opened: Permission denied"

# A link planted in the lock file's place is not followed.
rm -f "$lock"
ln -s "$work/planted" "$lock"
expect_refused "a planted link" "is a symbolic link"
[ ! -e "$work/planted" ] || fail "the link was followed"
echo "PASS: one Zentrix at a time for every user, and a launch beside another user's says why; a lock that cannot be had is refused"
