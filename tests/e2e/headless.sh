#!/usr/bin/env bash
# Without a display: the unattended update works with no window, prints its progress and ends
# with an exit code a script can trust; every problem, a command line not understood too, ends
# the run before anything is sent; a console that goes away ends no update; --list, --help and
# --version answer; a plain start says how to update and ends with 2.
source "$(dirname "$0")/lib.sh"
unset DISPLAY

# The update: byte-exact and paced, a line per whole percent at most, the final status last.
start_zentrix "Pedal A,Pedal B" --autoupdate --outputid 2
expect_exit 60 0
check_capture --mode fast --pedal --device "Pedal B"
! grep -q "Pedal A" "$capture" || fail "messages reached the device that was not chosen"
[ "$(tail -n 1 "$log")" = "Update completed" ] || fail "the last line is not the final status"
grep -qx "Uploading firmware: 50%" "$log" || fail "no progress line for 50 %"
[ "$(grep -c "^Uploading firmware: " "$log")" -le 101 ] || fail "more than one line per percent"
[ -z "$(grep "^Uploading firmware: " "$log" | sort | uniq -d)" ] || fail "a percentage was printed twice"

# expect_nothing_sent CASE MESSAGE-REGEX OUTPUTS ARGS...: the run ends within seconds with exit
# code 2, says why on standard error and sends nothing.
expect_nothing_sent() {
    local case=$1 message=$2
    shift 2
    echo "case: $case"
    rm -f "$capture"
    start_zentrix "$@"
    expect_exit 5 2
    nothing_sent
    grep -q -- "$message" "$errors" || fail "$case: no message '$message' on standard error"
}

printf '\xF0\x01\x02\xF7\x00' >"$work/malformed.syx"
expect_nothing_sent "no output device" "no MIDI output was found" "" --autoupdate
ZENTRIX_VMIDI_REFUSE="Pedal A" \
    expect_nothing_sent "a device that refuses to open" "output 1 (Pedal A) could not be opened" "Pedal A" --autoupdate
expect_nothing_sent "an output id past the last" "there is no output 3" "Pedal A,Pedal B" --autoupdate --outputid 3
expect_nothing_sent "a missing file" "missing.syx not found" "Pedal A" --autoupdate --file "$work/missing.syx"
expect_nothing_sent "a malformed file" "malformed.syx not used" "Pedal A" --autoupdate --file "$work/malformed.syx"
expect_nothing_sent "a plain start" "no display.*--autoupdate" "Pedal A"

# A command line not understood never writes to output 1 in its place: the message names where
# to look (--list, --help).
expect_nothing_sent "a word for the output id" "--outputid needs a whole number, not \"two\" (zentrix --list .*zentrix --help" \
    "Pedal A,Pedal B" --autoupdate --outputid two
expect_nothing_sent "a misspelt option" "\"--ouputid\" is not an option (zentrix --list .*zentrix --help" \
    "Pedal A,Pedal B" --autoupdate --ouputid 2
expect_nothing_sent "two output ids" "--outputid is given twice, as 1 and 2" \
    "Pedal A,Pedal B" --autoupdate --outputid 1 --outputid 2
# A question asked with --autoupdate answers and, having sent nothing, ends with 2, not 0.
expect_nothing_sent "an unattended run that only asks" "--autoupdate with --help, --list or --version only answers" \
    "Pedal A,Pedal B" --autoupdate --outputid 2 --list

# The output is the device listed at start-up, by its identifier, even when another device has
# gone since (Synth now stands where Pedal stood second); a device gone itself cannot be opened.
rm -f "$capture"
ZENTRIX_VMIDI_LATER_OUTPUTS="Synth,Pedal" start_zentrix "Keys,Synth,Pedal" --autoupdate --outputid 2
expect_exit 60 0
check_capture --mode fast --pedal --device Synth
ZENTRIX_VMIDI_LATER_OUTPUTS="Keys,Pedal" \
    expect_nothing_sent "the chosen device unplugged since start-up" "output 2 (Synth) could not be opened" "Keys,Synth,Pedal" --autoupdate --outputid 2

# A path with blanks, passed as one argument: the file is found, without quotation marks.
mkdir -p "$work/my files"
head -c 329 "$ZENTRIX_IMAGE" >"$work/my files/small.syx"
rm -f "$capture"
start_zentrix "Pedal" --autoupdate --file "$work/my files/small.syx"
expect_exit 30 0
"$ZENTRIX_CHECK" --capture "$capture" --image "$work/my files/small.syx" --mode normal || fail "the file with blanks in its path did not arrive"

# --outputid=N is --outputid N.
rm -f "$capture"
start_zentrix "Pedal A,Pedal B" --autoupdate --outputid=2 --file "$work/my files/small.syx"
expect_exit 30 0
"$ZENTRIX_CHECK" --capture "$capture" --image "$work/my files/small.syx" --mode normal --device "Pedal B" || fail "--outputid=2 did not write to output 2"
grep -qx "Writing .* to output 2 (Pedal B)" "$log" || fail "the run did not name output 2: $(head -n 1 "$log")"

# A reader that has gone (head, once it has its line) ends no update: the whole image, exit code 0.
rm -f "$capture"
with_devices "Pedal" timeout 60 "$ZENTRIX" --autoupdate --outputid 1 2>"$errors" | head -n 1 >"$work/first-line" &&
    codes=("${PIPESTATUS[@]}") || codes=("${PIPESTATUS[@]}")
[ "${codes[0]}" -eq 0 ] || fail "the run into head -n 1 ended with exit code ${codes[0]}"
check_capture --mode fast --pedal
grep -qx "Writing .* to output 1 (Pedal)" "$work/first-line" || fail "head read: $(cat "$work/first-line")"

# A terminal that hangs up (SIGHUP) asks for no stop, as under nohup: the update goes on to its end.
rm -f "$capture"
start_zentrix "Pedal" --autoupdate --outputid 1
wait_for_messages 100 20
kill -HUP "$zpid"
expect_exit 60 0
check_capture --mode fast --pedal
[ "$(tail -n 1 "$log")" = "Update completed" ] || fail "the last line is: $(tail -n 1 "$log")"

# The pedal gone just as its last message went out: no success is claimed.
rm -f "$capture"
ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES=329 start_zentrix "Pedal" --autoupdate --file "$work/my files/small.syx"
expect_exit 30 1
[ "$(tail -n 1 "$log")" = "Update failed: the output device was disconnected" ] || fail "the last line is: $(tail -n 1 "$log")"

# The pedal restarting 20 ms after it has taken its last message, inside that message's 63 ms
# pause: it was there to take the whole image, so the update completed (as the web page says).
rm -f "$capture"
ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES=329 ZENTRIX_VMIDI_UNPLUG_DELAY_MS=20 start_zentrix "Pedal" --autoupdate --file "$work/my files/small.syx"
expect_exit 30 0
[ "$(tail -n 1 "$log")" = "Update completed" ] || fail "the last line is: $(tail -n 1 "$log")"
"$ZENTRIX_CHECK" --capture "$capture" --image "$work/my files/small.syx" --mode normal

# SIGTERM in the pause after the last message (a single message of 2048 bytes, the longest an
# image may hold, pauses 692 ms): every byte was sent, so the update completed.
{ printf '\xF0'; head -c 2046 /dev/zero | tr '\0' '\001'; printf '\xF7'; } >"$work/one.syx"
rm -f "$capture"
start_zentrix "Pedal" --autoupdate --file "$work/one.syx"
wait_for_messages 1 10
kill -TERM "$zpid"
expect_exit 5 0
[ "$(tail -n 1 "$log")" = "Update completed" ] || fail "the last line is: $(tail -n 1 "$log")"

# SIGTERM during the upload: it stops between two messages, the port closes, exit code 1.
rm -f "$capture"
start_zentrix "Pedal A" --autoupdate
wait_for_messages 100 20
kill -TERM "$zpid"
expect_exit 5 1
check_capture --mode fast --prefix
[ "$(captured_messages)" -lt 1031 ] || fail "the upload was not interrupted"
[ "$(tail -n 1 "$log")" = "Update interrupted" ] || fail "the last line is not 'Update interrupted'"

# --list: the ids --outputid takes, in the selector's order; nothing at all without devices.
# --help: the usage with the exit codes.
with_devices "Pedal A,VirMIDI 0-0" "$ZENTRIX" --list >"$work/list" || fail "--list ended with $?"
[ "$(cat "$work/list")" = $'1 Pedal A\n2 VirMIDI 0-0' ] || fail "--list printed: $(cat "$work/list")"
with_devices "" "$ZENTRIX" --list >"$work/list" || fail "--list without devices ended with $?"
[ ! -s "$work/list" ] || fail "--list without devices printed: $(cat "$work/list")"
"$ZENTRIX" --help >"$work/help" || fail "--help ended with $?"
grep -q "^Exit codes:" "$work/help" && grep -q "^  2  nothing was sent" "$work/help" || fail "--help printed: $(cat "$work/help")"
expect_version_line
