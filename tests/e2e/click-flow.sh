#!/usr/bin/env bash
# A user's update by clicks only: choose the device, see the update button turn green, press
# it, and the pedal receives the whole image with the length-dependent pauses.
source "$(dirname "$0")/lib.sh"

start_zentrix "Vantorel MIDI 1"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
screenshot "$main" main-window

read -r r g b < <(pixel "$main" "$UPDATE_X" "$UPDATE_Y")
[ "$r" -gt $((g + 40)) ] || fail "the update button is not red before a device is chosen ($r $g $b)"

click "$main" "$SELECTOR_X" "$SELECTOR_Y"
menu=$(wait_for_window "^menu$" 5)
eval "$(xdotool getwindowgeometry --shell "$menu")"
click "$menu" 60 $((HEIGHT - 15))    # the last entry: the device
sleep 0.5

read -r r g b < <(pixel "$main" "$UPDATE_X" "$UPDATE_Y")
[ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 40)) ] || fail "the update button did not turn green ($r $g $b)"
screenshot "$main" main-window-connected

click "$main" "$UPDATE_X" "$UPDATE_Y"
wait_for_messages 1031 120
sleep 0.5
screenshot "$main" main-window-completed
check_capture --mode normal --pedal --device "Vantorel MIDI 1"

close_window "$main"
expect_exit 7
