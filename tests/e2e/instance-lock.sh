#!/usr/bin/env bash
# One Zentrix at a time, for every user: the lock file that root's run leaves (as after a sudo)
# still keeps a second run of another user out, beside a first one of that user; a lock file that
# cannot be had, one that user may not read or a link planted in its place, is refused with the
# reason and nothing is sent, never passed over in silence. Without a display: unattended runs.
source "$(dirname "$0")/lib.sh"
unset DISPLAY

lock_dir=/var/tmp
[ -d "$lock_dir" ] || lock_dir=/tmp
lock="$lock_dir/juceAppLock_Zentrix by Brannic"

# The lock file as it was before the test is put back at its end, whatever happens.
saved="$(mktemp -d)/saved"
if [ -e "$lock" ] || [ -L "$lock" ]; then
    mv "$lock" "$saved"
fi
restore_lock() {
    rm -f "$lock"
    if [ -e "$saved" ] || [ -L "$saved" ]; then
        mv "$saved" "$lock"
    fi
    rm -rf "$(dirname "$saved")"
}
trap 'restore_lock; cleanup' EXIT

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

# Root's run creates the lock file readable by every user, whatever its umask.
rm -f "$lock"
(umask 077 && with_devices "Pedal" "$ZENTRIX" --autoupdate --file "$work/small.syx" >/dev/null 2>&1) ||
    fail "root's run ended with exit code $?"
[ "$(stat -c '%U %a' "$lock")" = "root 644" ] || fail "root's run left the lock file as $(stat -c '%U %a' "$lock")"

# Then two runs of another user: the second is refused while the first updates.
rm -f "$capture"
as_nobody_with_devices exec "Pedal" --autoupdate >"$log" 2>"$errors" &
zpid=$!
wait_for_messages 5 10
code=0
as_nobody_with_devices "Pedal" --autoupdate >/dev/null 2>"$work/second.errors" || code=$?
[ "$code" -eq 2 ] || fail "the second run beside the first ended with exit code $code"
grep -q "another Zentrix is running" "$work/second.errors" || fail "the second run said: $(cat "$work/second.errors")"
kill -TERM "$zpid"
expect_exit 5 1
check_capture --mode fast --prefix

# A lock file that user may not read.
rm -f "$lock"
install -m 600 /dev/null "$lock"
expect_refused "an unreadable lock file" "cannot make sure that no other Zentrix is running: the lock file .* cannot be opened: Permission denied"

# A link planted in the lock file's place is not followed.
rm -f "$lock"
ln -s "$work/planted" "$lock"
expect_refused "a planted link" "is a symbolic link"
[ ! -e "$work/planted" ] || fail "the link was followed"
echo "PASS: one Zentrix at a time for every user; a lock that cannot be had is refused"
