#!/usr/bin/env bash
# Command lines the program may meet: empty, only blanks, very long, non-ASCII, options in any
# letter case, words that are not options. Each gives its specified outcome and nothing crashes.
source "$(dirname "$0")/lib.sh"

# How quickly a close ends the program is close-cases.sh's business; here it only has to end.
close_main() {
    local main
    main=$(wait_for_window "$1")
    close_window "$main"
    expect_exit 30
}

start_zentrix "Vantorel MIDI 1" ""
close_main "^Vantorel version 1\.3\.02 - R376$"

start_zentrix "Vantorel MIDI 1" "   " "	"
close_main "^Vantorel version 1\.3\.02 - R376$"

# A non-ASCII file name: the title shows it without its extension.
name=$'p\xc3\xa9dale-\xc3\xbc'
printf '\xF0\x01\x02\xF7' >"$work/$name.syx"
start_zentrix "Vantorel MIDI 1" --FiLe "$work/$name.syx"
close_main "^$name version $"

# A window launch with a word that is not an option opens all the same, and says so.
start_zentrix "Vantorel MIDI 1" --frobnicate
close_main "^Vantorel version 1\.3\.02 - R376$"
grep -q '"--frobnicate" is not an option' "$errors" || fail "no warning about --frobnicate: $(cat "$errors")"

# Windows takes command lines of at most 32767 characters, so the Windows program gets 32000
# characters where the Linux program gets 100 KB.
length=100000
[ "${ZENTRIX_UNDER_WINE:-0}" != 1 ] || length=32000

# An unattended run whose command line is not understood: the box, then the end, nothing sent,
# and standard error names where to look. Never output 1 in place of what was meant.
refused_command_line() {
    local case=$1
    echo "case: $case"
    shift
    rm -f "$capture"
    start_zentrix "A,B" "$@"
    box=$(wait_for_window "^Command line not understood$")
    screenshot "$box" "box-command-line-${case// /-}"
    dismiss_box "$box"
    expect_exit 10 2
    nothing_sent
    grep -q "zentrix --list .*zentrix --help" "$errors" || fail "standard error said: $(cat "$errors")"
}

refused_command_line "a word for the output id" --autoupdate --outputid two
refused_command_line "a misspelt option" --autoupdate --ouputid 2
refused_command_line "100 KB of text before the options" "$(head -c "$length" /dev/zero | tr '\0' 'x')" --AutoUpdate --OutputId 2

# 100 KB of options: an unattended update of the second device, named on standard output.
long=$(printf -- '--autoupdate %.0s' $(seq $((length / 13))))
start_zentrix "A,B" "$long" --AutoUpdate --OutputId=2
expect_exit 60
check_capture --mode fast --pedal --device B
# Wine names the device after its client and its port.
grep -qE "Writing .* to output 2 \(B( - B)?\)" "$log" || fail "the run did not name output 2: $(cat "$log")"
