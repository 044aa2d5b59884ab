#!/usr/bin/env bash
# The main window: its title, its icon, its fixed 650 x 400 size, the help window, and the title
# of a loaded image file.
source "$(dirname "$0")/lib.sh"

start_zentrix "Vantorel MIDI 1"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -eq 650 ] && [ "$HEIGHT" -eq 400 ] || fail "the window is ${WIDTH}x${HEIGHT}"
xprop -id "$main" _NET_WM_ICON | grep -q "Icon (" || fail "the main window carries no icon"

# Dragging the right border outwards leaves the size as it is.
xdotool mousemove $((X + 648)) $((Y + 200)) mousedown 1 mousemove $((X + 800)) $((Y + 300)) mouseup 1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -eq 650 ] && [ "$HEIGHT" -eq 400 ] || fail "dragging the border resized the window to ${WIDTH}x${HEIGHT}"

[ -z "$(find_window '^Firmware Update Help$')" ] || fail "the help window is visible at start"
click "$main" "$HELP_X" "$HELP_Y"
help=$(wait_for_window "^Firmware Update Help$" 5)
eval "$(xdotool getwindowgeometry --shell "$help")"
[ "$WIDTH" -eq 550 ] && [ "$HEIGHT" -eq 400 ] || fail "the help window is ${WIDTH}x${HEIGHT}"
screenshot "$help" help-window
# The centred help window covers the Help button: bring the main window to the front first.
xdotool windowactivate --sync "$main"
click "$main" "$HELP_X" "$HELP_Y"
sleep 0.5
[ -z "$(find_window '^Firmware Update Help$')" ] || fail "the help button did not hide the help window"

close_window "$main"
expect_exit 7

# A loaded file names the window after itself, with an empty version and no revision.
printf '\xF0\x01\x02\xF7' >"$work/pedal.fw.syx"
start_zentrix "Vantorel MIDI 1" --file "$work/pedal.fw.syx"
main=$(wait_for_window "^pedal\.fw version $")
close_window "$main"
expect_exit 7
