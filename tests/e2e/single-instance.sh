#!/usr/bin/env bash
# A second launch while one runs ends at once with exit code 0 and shows no second window.
source "$(dirname "$0")/lib.sh"

start_zentrix "Vantorel MIDI 1"
main=$(wait_for_window "^Vantorel version")

started=$SECONDS
timeout 10 "$ZENTRIX" || fail "the second launch ended with exit code $?"
[ $((SECONDS - started)) -le 5 ] || fail "the second launch took $((SECONDS - started)) s"

windows=$(xdotool search --onlyvisible --name "^Vantorel version" | wc -l)
[ "$windows" -eq 1 ] || fail "$windows main windows are shown"
running || fail "the first instance ended"

close_window "$main"
expect_exit 7
