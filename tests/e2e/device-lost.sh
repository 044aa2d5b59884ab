#!/usr/bin/env bash
# The pedal unplugged during an update: the stand-in's device vanishes once it has received a
# given number of bytes. Unattended, the run ends with exit code 1 within seconds; in a window,
# a box tells the user what to do and the status line says why. Either way the device got whole
# messages of the image from its start.
source "$(dirname "$0")/lib.sh"

received_bytes() {
    [ -f "$capture" ] && awk -F'\t' '{ n += $4 } END { print n + 0 }' "$capture" || echo 0
}

unplugged() {
    [ "$(received_bytes)" -ge "$ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES" ]
}

monotonic_ns() {
    /usr/bin/python3 -c 'import time; print(time.monotonic_ns())'
}

# The time from the unplug (the end of the last delivery, on the capture's steady clock) to now.
ms_since_unplug() {
    echo $((($(monotonic_ns) - $(tail -n 1 "$capture" | cut -f 2)) / 1000000))
}

# Unattended, after about a third of the built-in image's 164658 bytes.
export ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES=55000
start_zentrix "Vantorel MIDI 1" --autoupdate --outputid 1
within 30 unplugged || fail "the device was not unplugged: $(received_bytes) bytes arrived"
expect_exit 10 1
echo "figures: unattended: ended $(ms_since_unplug) ms after the unplug (polled every 50 ms);" \
     "$(captured_messages) of 1031 messages, $(received_bytes) bytes, reached the device"
check_capture --mode fast --prefix --device "Vantorel MIDI 1"

# A window session, after about 60 messages at the length-dependent pace.
rm -f "$capture"
export ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES=10000
start_zentrix "Vantorel MIDI 1"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
with_retries "choosing the device" update_button_is "$main" green -- choose_the_device "$main"
with_retries "the update button" messages_arrived 1 -- click "$main" "$UPDATE_X" "$UPDATE_Y"
within 30 unplugged || fail "the device was not unplugged: $(received_bytes) bytes arrived"
box=$(wait_for_window "^Update failed$" 10)
echo "figures: window: the box appeared $(ms_since_unplug) ms after the unplug (polled every 50 ms);" \
     "$(captured_messages) messages reached the device"
screenshot "$box" box-device-lost
dismiss_box "$box"
within 5 update_button_is "$main" red || {
    import -window root "$ZENTRIX_ARTEFACTS/screen-device-lost.png"
    fail "the update button does not show the lost connection (its pixel: $(pixel "$main" "$UPDATE_X" "$UPDATE_Y"))"
}
screenshot "$main" main-window-device-lost
check_capture --mode normal --prefix --device "Vantorel MIDI 1"
close_window "$main"
expect_exit 7
