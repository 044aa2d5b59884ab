#!/usr/bin/env bash
# The window's output selector: --output chooses the output in it (a name that fits none is told
# in a box and leaves "(Disconnected)"), and a pedal plugged in after start-up is added to it and
# takes the update.
source "$(dirname "$0")/lib.sh"

# menu_height: opens the selector's menu, prints its height and closes it again.
menu_height() {
    local menu
    shown "^menu$" || click "$main" "$SELECTOR_X" "$SELECTOR_Y"
    within 5 shown "^menu$" || { echo 0; return; }
    menu=$(find_window "^menu$")
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    echo "$HEIGHT"
    xdotool key Escape
    within 5 menu_closed
}

menu_closed() {
    ! shown "^menu$"
}

# The image's first 30 messages (a first message of 9 bytes, then 160 bytes each): a short update.
first="$work/first-messages.syx"
head -c $((9 + 29 * 160)) "$ZENTRIX_IMAGE" >"$first"
readonly FIRST_TITLE="^first-messages version $"

# update_the_pedal: the update button sends the short image to the pedal alone, byte-exact and
# paced, and the progress bar fills.
update_the_pedal() {
    rm -f "$capture"
    with_retries "the update button" messages_arrived 1 -- click "$main" "$UPDATE_X" "$UPDATE_Y"
    wait_for_messages 30 30
    within 5 progress_bar_full "$main" || fail "the progress bar does not show the completed update ($(pixel "$main" "$BAR_END_X" "$UPDATE_Y"))"
    "$ZENTRIX_CHECK" --capture "$capture" --image "$first" --mode normal --device "Vantorel MIDI 1" || fail "the image did not reach the pedal"
    [ "$(cut -f 3 "$capture" | sort -u)" = "Vantorel MIDI 1" ] || fail "messages reached another output"
}

# A name in the command line chooses the output: the button is green without a click, and the
# update goes to the pedal.
start_zentrix "Midi Through,Vantorel MIDI 1" --output vantorel --file "$(program_path "$first")"
main=$(wait_for_window "$FIRST_TITLE")
within 5 update_button_is "$main" green || fail "--output did not choose the pedal ($(pixel "$main" "$UPDATE_X" "$UPDATE_Y"))"
# What the menu looks like with both devices, for the last case.
both_listed=$(menu_height)
echo "the menu with both devices is $both_listed pixels high"
update_the_pedal
close_window "$main"
expect_exit 7

# A name that fits no output: the box first, then the window with no output chosen.
start_zentrix "Midi Through,Vantorel MIDI 1" --output Keys
box=$(wait_for_window "^$")
[ -z "$(find_window '^Vantorel version')" ] || fail "the main window is shown before the box"
screenshot "$box" box-output-not-found
dismiss_box "$box"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
within 5 update_button_is "$main" red || fail "an output is chosen ($(pixel "$main" "$UPDATE_X" "$UPDATE_Y"))"
close_window "$main"
expect_exit 7

# The pedal plugged in after start-up: the selector lists it once the window has looked at the
# outputs again (every second), and it takes the update.
ZENTRIX_VMIDI_LATER_OUTPUTS="Midi Through,Vantorel MIDI 1" start_zentrix "Midi Through" --file "$(program_path "$first")"
main=$(wait_for_window "$FIRST_TITLE")

pedal_listed() {
    [ "$(menu_height)" -ge "$both_listed" ]
}
within 10 pedal_listed || fail "the selector did not list the pedal plugged in after start-up"
click "$main" "$SELECTOR_X" "$SELECTOR_Y"
within 5 shown "^menu$" && sleep 0.3 && import -window root "$ZENTRIX_ARTEFACTS/selector-pedal-plugged-in.png"
with_retries "choosing the pedal" update_button_is "$main" green -- choose_the_device "$main"
update_the_pedal
close_window "$main"
expect_exit 7
