#!/usr/bin/env bash
# The main window: its title, its icon, its fixed 650 x 400 size, the help window, and the title
# of a loaded image file.
source "$(dirname "$0")/lib.sh"

# pointer_window: the top-level window under the pointer (the window manager's frame around it).
pointer_window() {
    xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'
}

pointer_over_main() {
    [ "$(pointer_window)" = "$main_frame" ]
}

# press_help: the centred help window covers the Help button, so the main window comes first.
press_help() {
    xdotool windowactivate --sync "$main"
    point_at "$main" "$HELP_X" "$HELP_Y"
    within 3 pointer_over_main || echo "the main window did not come to the front"
    xdotool click 1
}

help_hidden() {
    ! shown "^Firmware Update Help$"
}

start_zentrix "Vantorel MIDI 1"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
# The window is shown before the application gives it its size, and the framework sends the
# resize to the X server with its next batch of requests: on a loaded machine that can come
# after the window appears. A few seconds are allowed; a window that keeps another size fails.
main_is_650x400() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    [ "$WIDTH" -eq 650 ] && [ "$HEIGHT" -eq 400 ]
}
if ! main_is_650x400; then
    echo "the window appeared at ${WIDTH}x${HEIGHT}"
    within 5 main_is_650x400 || fail "the window is ${WIDTH}x${HEIGHT}"
fi
xprop -id "$main" _NET_WM_ICON | grep -q "Icon (" || fail "the main window carries no icon"

# Dragging the right border outwards leaves the size as it is.
xdotool mousemove $((X + 648)) $((Y + 200)) mousedown 1 mousemove $((X + 800)) $((Y + 300)) mouseup 1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -eq 650 ] && [ "$HEIGHT" -eq 400 ] || fail "dragging the border resized the window to ${WIDTH}x${HEIGHT}"

! shown "^Firmware Update Help$" || fail "the help window is visible at start"
point_at "$main" "$HELP_X" "$HELP_Y"
main_frame=$(pointer_window)
with_retries "the help button" shown "^Firmware Update Help$" -- press_help
help=$(wait_for_window "^Firmware Update Help$" 5)
eval "$(xdotool getwindowgeometry --shell "$help")"
[ "$WIDTH" -eq 550 ] && [ "$HEIGHT" -eq 400 ] || fail "the help window is ${WIDTH}x${HEIGHT}"
screenshot "$help" help-window
with_retries "the help button, a second time" help_hidden -- press_help

close_window "$main"
expect_exit 7

# A loaded file names the window after itself, with an empty version and no revision.
printf '\xF0\x01\x02\xF7' >"$work/pedal.fw.syx"
start_zentrix "Vantorel MIDI 1" --file "$(program_path "$work/pedal.fw.syx")"
main=$(wait_for_window "^pedal\.fw version $")
close_window "$main"
expect_exit 7
