#!/usr/bin/env bash
# A user's update by clicks only: choose the device, see the update button turn green, press
# it, and the pedal receives the whole image with the length-dependent pauses while the
# progress bar fills.
source "$(dirname "$0")/lib.sh"

start_zentrix "Vantorel MIDI 1"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
screenshot "$main" main-window
within 5 update_button_is "$main" red || fail "the update button is not red before a device is chosen ($(pixel "$main" "$UPDATE_X" "$UPDATE_Y"))"

with_retries "choosing the device" update_button_is "$main" green -- choose_the_device "$main"
screenshot "$main" main-window-connected

with_retries "the update button" messages_arrived 1 -- click "$main" "$UPDATE_X" "$UPDATE_Y"
wait_for_messages 1031 120
# The bar is full once the last message is out: its right end is no longer the white background.
within 5 progress_bar_full "$main" || fail "the progress bar does not show the completed update ($(pixel "$main" "$BAR_END_X" "$UPDATE_Y"))"
screenshot "$main" main-window-completed
check_capture --mode normal --pedal --device "Vantorel MIDI 1"

close_window "$main"
expect_exit 7
