#!/usr/bin/env bash
# Command lines the program may meet: empty, only blanks, very long, non-ASCII, options in any
# letter case. Each gives its specified outcome and nothing crashes.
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

# 100 KB of text before the options: an unattended update of the second device. Windows takes
# command lines of at most 32767 characters, so the Windows program gets 32000.
length=100000
[ "${ZENTRIX_UNDER_WINE:-0}" != 1 ] || length=32000
long=$(head -c "$length" /dev/zero | tr '\0' 'x')
start_zentrix "A,B" "$long" --AutoUpdate --OutputId 2
expect_exit 60
check_capture --mode fast --pedal --device B
