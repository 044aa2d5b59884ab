#!/usr/bin/env bash
# A second launch while one runs ends at once with exit code 0 and shows no second window.
# An unattended run beside it ends with 2 and sends nothing; --list, --help and --version answer.
# A hang-up of its terminal leaves the window session running.
source "$(dirname "$0")/lib.sh"

start_zentrix "Vantorel MIDI 1"
main=$(wait_for_window "^Vantorel version")

started=$SECONDS
timeout 10 "$ZENTRIX" || fail "the second launch ended with exit code $?"
[ $((SECONDS - started)) -le 5 ] || fail "the second launch took $((SECONDS - started)) s"

# An unattended run cannot start beside it: exit code 2, nothing sent. --list, --help and
# --version still answer.
code=0
with_devices "Vantorel MIDI 1" timeout 10 "$ZENTRIX" --autoupdate --outputid 1 2>"$work/second.errors" || code=$?
[ "$code" -eq 2 ] || fail "the second unattended launch ended with exit code $code"
grep -q "another Zentrix is running" "$work/second.errors" || fail "the second unattended launch said: $(cat "$work/second.errors")"
nothing_sent
with_devices "Vantorel MIDI 1" timeout 10 "$ZENTRIX" --list >"$work/list" || fail "--list ended with exit code $?"
# The Windows program ends its lines with CR LF.
tr -d '\r' <"$work/list" | grep -qx "1 Vantorel MIDI 1" || fail "--list printed: $(cat "$work/list")"
timeout 10 "$ZENTRIX" --help | grep -q "^Usage: " || fail "--help printed no usage"
expect_version_line

windows=$(xdotool search --onlyvisible --name "^Vantorel version" | wc -l)
[ "$windows" -eq 1 ] || fail "$windows main windows are shown"
running || fail "the first instance ended"

# The terminal it was started from hanging up (SIGHUP) does not end the window session. A
# POSIX signal: not sent to the Windows program.
if [ "${ZENTRIX_UNDER_WINE:-0}" != 1 ]; then
    kill -HUP "$zpid"
    sleep 1
    running || fail "SIGHUP ended the window session"
fi

close_window "$main"
expect_exit 7
