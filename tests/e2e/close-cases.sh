#!/usr/bin/env bash
# Closing always ends the program within the close wait (5 s) and the upload thread's own stop
# (2 s), without the thread being killed by force: during a slow send, and while a message box
# is open. The unattended run's exit code says how far it got.
source "$(dirname "$0")/lib.sh"

# During a slow send: each 160-byte message takes 51 ms on a MIDI DIN cable, longer than the pause.
ZENTRIX_VMIDI_BYTES_PER_SECOND=3125 start_zentrix "Vantorel MIDI 1" --autoupdate --outputid 1
main=$(wait_for_window "^Vantorel version")
wait_for_messages 20 20
wmctrl -i -c "$main"
expect_exit 7 1
check_capture --mode fast --prefix

# While a message box is open: the box raised at start-up by an unattended run without an
# output is closed through the window manager, the program goes on to its main window, and
# closing that ends it.
rm -f "$capture"
start_zentrix "" --autoupdate
box=$(wait_for_window "^$")
wmctrl -i -c "$box"
main=$(wait_for_window "^Vantorel version")
# The framework reads X events only when its connection becomes readable, so an event that another
# X call has already read waits for the next one. Once, under ThreadSanitizer, the close request
# waited so (the program idle, the window open); a user would ask again, and so does this.
with_retries "closing the window" gone "$main" -- wmctrl -i -c "$main"
expect_exit 7 2
nothing_sent
