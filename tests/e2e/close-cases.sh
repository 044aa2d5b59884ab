#!/usr/bin/env bash
# Closing always ends the program within the close wait (5 s) and the upload thread's own stop
# (2 s), without the thread being killed by force: during a slow send, and while a message box
# is open.
source "$(dirname "$0")/lib.sh"

# expect_quick_exit SECONDS: as expect_exit, and says how long the close took.
expect_quick_exit() {
    local started=$SECONDS
    expect_exit "$1"
    echo "ended $((SECONDS - started)) s after the close request"
}

# During a slow send: each 160-byte message takes 51 ms on a MIDI DIN cable, longer than the pause.
ZENTRIX_VMIDI_BYTES_PER_SECOND=3125 start_zentrix "Vantorel MIDI 1" --autoupdate --outputid 1
main=$(wait_for_window "^Vantorel version")
wait_for_messages 20 20
wmctrl -i -c "$main"
expect_quick_exit 7
check_capture --mode fast --prefix

# While a message box is open: the box raised at start-up by an unattended run without an
# output is closed through the window manager, the program goes on to its main window, and
# closing that ends it.
start_zentrix "" --autoupdate
box=$(wait_for_window "^$")
wmctrl -i -c "$box"
main=$(wait_for_window "^Vantorel version")
wmctrl -i -c "$main"
expect_quick_exit 7
