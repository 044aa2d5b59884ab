#!/usr/bin/env bash
# Without a display, --output NAME chooses the output whose shown name is NAME in any letter case,
# or else the one output whose name contains NAME; twins are "Name", "Name (2)", ... as --list
# shows them. A name that fits no output or more than one, or --output with --outputid, ends the
# run with 2 before anything is sent and says why.
source "$(dirname "$0")/lib.sh"
unset DISPLAY

# only_to DEVICE: every message reached that device and no other.
only_to() {
    local devices
    devices=$(cut -f 3 "$capture" | sort -u)
    [ "$devices" = "$1" ] || fail "messages reached: ${devices//$'\n'/, }"
}

# The pedal listed after other outputs, chosen by a part of its name: the whole built-in image,
# byte-exact and paced, to the pedal alone.
start_zentrix "Midi Through,Keys,Vantorel MIDI 1" --autoupdate --output Vantorel
expect_exit 60 0
check_capture --mode fast --pedal --device "Vantorel MIDI 1"
only_to "Vantorel MIDI 1"
grep -qx "Writing .* to output 3 (Vantorel MIDI 1)" "$log" || fail "the run did not name output 3: $(head -n 1 "$log")"

# The image's first three messages, for the cases below.
small="$work/small.syx"
head -c 329 "$ZENTRIX_IMAGE" >"$small"

# expect_chosen CASE OUTPUTS CHOSEN DEVICE ARGS...: the run writes the small image to the device
# and names the output on its start line as CHOSEN ("3 (Pedal (2))"). The stand-in's capture
# names a device by its name, so only the start line tells twins apart.
expect_chosen() {
    local case=$1 outputs=$2 chosen=$3 device=$4
    shift 4
    echo "case: $case"
    rm -f "$capture"
    start_zentrix "$outputs" --autoupdate "$@" --file "$small"
    expect_exit 30 0
    grep -qxF "Writing $small to output $chosen" "$log" || fail "$case: the start line is: $(head -n 1 "$log")"
    "$ZENTRIX_CHECK" --capture "$capture" --image "$small" --mode normal --device "$device" || fail "$case: the image did not arrive"
    only_to "$device"
}

expect_chosen "the whole name after =, one argument with blanks, another letter case" \
    "Midi Through,Keys,Vantorel MIDI 1" "3 (Vantorel MIDI 1)" "Vantorel MIDI 1" "--OutPut=vantorel midi 1"
expect_chosen "a whole name also inside a name listed before it" \
    "Vantorel MIDI 10,Vantorel MIDI 1" "2 (Vantorel MIDI 1)" "Vantorel MIDI 1" --output "VANTOREL MIDI 1"
expect_chosen "the second twin" "Pedal,Keys,Pedal" "3 (Pedal (2))" "Pedal" --output "pedal (2)"
expect_chosen "the first twin, whose name is in the second's" "Pedal,Keys,Pedal" "1 (Pedal)" "Pedal" --output Pedal

# --list numbers twins as --output matches them.
with_devices "Pedal,Keys,Pedal" "$ZENTRIX" --list >"$work/list" || fail "--list ended with $?"
[ "$(cat "$work/list")" = $'1 Pedal\n2 Keys\n3 Pedal (2)' ] || fail "--list printed: $(cat "$work/list")"

# expect_refused CASE MESSAGE OUTPUTS ARGS...: exit code 2 within seconds, nothing sent, and the
# message, word for word, on standard error.
expect_refused() {
    local case=$1 message=$2 outputs=$3
    shift 3
    echo "case: $case"
    rm -f "$capture"
    start_zentrix "$outputs" --autoupdate "$@"
    expect_exit 5 2
    nothing_sent
    grep -qF -- "$message" "$errors" || fail "$case: standard error said: $(cat "$errors")"
}

expect_refused "a name in more than one name" \
    '"vantorel" is in the names of more than one output (2 Vantorel A, 3 Vantorel B); give the whole name, as zentrix --list shows it.' \
    "Midi Through,Vantorel A,Vantorel B" --output vantorel
expect_refused "a name in both twins' names" \
    '"eda" is in the names of more than one output (1 Pedal, 3 Pedal (2)); give the whole name, as zentrix --list shows it.' \
    "Pedal,Keys,Pedal" --output eda
expect_refused "a name in no name" \
    'no MIDI output is named "X" or has it in its name (the outputs: 1 A, 2 B).' "A,B" --output X
expect_refused "--output with --outputid" "--output and --outputid both choose the output" "A,B" --output B --outputid 2
