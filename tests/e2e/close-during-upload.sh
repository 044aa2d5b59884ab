#!/usr/bin/env bash
# Closing the window during an upload ends the program within the close wait and the thread's
# own stop, never by force, and what reached the pedal is whole messages of the image. The
# unattended run ends with exit code 1: the update started and did not complete.
source "$(dirname "$0")/lib.sh"

start_zentrix "Vantorel MIDI 1" --autoupdate --outputid 1
main=$(wait_for_window "^Vantorel version")
wait_for_messages 100 20

close_window "$main"
expect_exit 7 1
[ "$(captured_messages)" -lt 1031 ] || fail "the upload was not interrupted"
check_capture --mode fast --prefix
