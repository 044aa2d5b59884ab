#!/usr/bin/env bash
# A firmware file the user may not read: run as an unprivileged user (root reads anything), the
# program says the file could not be used and starts with the built-in image.
source "$(dirname "$0")/lib.sh"

chmod 1777 "$work"
printf '\xF0\x01\x02\xF7' >"$work/secret.syx"
chmod 000 "$work/secret.syx"
cp "${XAUTHORITY:?}" "$work/xauthority"
chmod 644 "$work/xauthority"
prepare_as_nobody

HOME="$work" XAUTHORITY="$work/xauthority" ZENTRIX_VMIDI_OUTPUTS="Vantorel MIDI 1" ZENTRIX_VMIDI_CAPTURE="$capture" \
    LD_PRELOAD="$nobody_preload" "${as_nobody[@]}" "$nobody_zentrix" --file "$work/secret.syx" >"$log" 2>&1 &
zpid=$!

box=$(wait_for_window "^File .*/secret\.syx not used$")
screenshot "$box" box-unreadable-file
dismiss_box "$box"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
close_window "$main"
expect_exit 7
[ "$(captured_messages)" -eq 0 ] || fail "something was sent"
