#!/usr/bin/env bash
# A user's update by clicks only: choose the device, see the update button turn green, press
# it, and the pedal receives the whole image with the length-dependent pauses while the
# progress bar fills.
source "$(dirname "$0")/lib.sh"

# update_button_is red|green: the colour of the update button.
update_button_is() {
    local r g b
    read -r r g b < <(pixel "$main" "$UPDATE_X" "$UPDATE_Y")
    case $1 in
        red) [ "$r" -gt $((g + 40)) ] ;;
        green) [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 40)) ] ;;
    esac
}

# progress_bar_full: the right end of the progress bar is filled.
readonly BAR_END_X=$((CONTENT_X + PANEL_W - 130))
progress_bar_full() {
    [ "$(pixel "$main" "$BAR_END_X" "$UPDATE_Y")" != "255 255 255" ]
}

# choose_the_device: opens the selector's menu (unless it is open) and clicks its last entry,
# once the menu has had time to see the pointer over it.
choose_the_device() {
    local menu
    shown "^menu$" || click "$main" "$SELECTOR_X" "$SELECTOR_Y"
    within 5 shown "^menu$" || return 0
    menu=$(find_window "^menu$")
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    point_at "$menu" 60 $((HEIGHT - 15))
    sleep 0.3
    xdotool click 1
}

start_zentrix "Vantorel MIDI 1"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
screenshot "$main" main-window
within 5 update_button_is red || fail "the update button is not red before a device is chosen ($(pixel "$main" "$UPDATE_X" "$UPDATE_Y"))"

with_retries "choosing the device" update_button_is green -- choose_the_device
screenshot "$main" main-window-connected

with_retries "the update button" messages_arrived 1 -- click "$main" "$UPDATE_X" "$UPDATE_Y"
wait_for_messages 1031 120
# The bar is full once the last message is out: its right end is no longer the white background.
within 5 progress_bar_full || fail "the progress bar does not show the completed update ($(pixel "$main" "$BAR_END_X" "$UPDATE_Y"))"
screenshot "$main" main-window-completed
check_capture --mode normal --pedal --device "Vantorel MIDI 1"

close_window "$main"
expect_exit 7
