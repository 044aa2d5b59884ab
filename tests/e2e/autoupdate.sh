#!/usr/bin/env bash
# Unattended: --autoupdate --outputid 2 with two devices sends the whole built-in image to the
# second one in fast mode and quits by itself with exit code 0.
source "$(dirname "$0")/lib.sh"

start_zentrix "Pedal A,Pedal B" --autoupdate --outputid 2
expect_exit 60

check_capture --mode fast --pedal --device "Pedal B"
! grep -q "Pedal A" "$capture" || fail "messages reached the device that was not chosen"
