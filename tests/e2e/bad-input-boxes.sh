#!/usr/bin/env bash
# Message boxes raised while the panel is built appear before the main window, are dismissed
# with a key, and the program then starts normally with the built-in image. An unattended run
# that found no usable output and updated nothing ends with exit code 2; one whose file gives no
# image sends nothing at all (never the built-in image) and ends with 2 once its box is closed.
source "$(dirname "$0")/lib.sh"

# dismiss_box_then_expect_main BOX-NAME-REGEX SCREENSHOT [EXIT-CODE]
dismiss_box_then_expect_main() {
    local box
    box=$(wait_for_window "$1")
    [ -z "$(find_window '^Vantorel version')" ] || fail "the main window is shown before the box '$1'"
    screenshot "$box" "$2"
    dismiss_box "$box"
    main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
    close_window "$main"
    expect_exit 7 "${3:-0}"
}

# The boxes name the file as it was given: a Windows path under Wine.
start_zentrix "Vantorel MIDI 1" --file "$(program_path "$work/missing.syx")"
dismiss_box_then_expect_main "^File .*[/\\]missing\.syx not found$" box-missing-file

printf '\xF0\x01\x02\xF7\x00' >"$work/trailing.syx"
start_zentrix "Vantorel MIDI 1" --file "$(program_path "$work/trailing.syx")"
dismiss_box_then_expect_main "^File .*[/\\]trailing\.syx not used$" box-malformed-file

# Unattended with no usable output: the warning, then a normal start, and nothing sent.
start_zentrix "" --autoupdate
dismiss_box_then_expect_main "^$" box-no-output 2
nothing_sent

# Unattended with a file that gives no image: the box, then the end, and nothing sent.
# unattended_file_box CASE FILE BOX-NAME-REGEX
unattended_file_box() {
    echo "case: $1"
    rm -f "$capture"
    start_zentrix "Vantorel MIDI 1" --autoupdate --outputid 1 --file "$(program_path "$2")"
    box=$(wait_for_window "$3")
    screenshot "$box" "box-unattended-$1-file"
    dismiss_box "$box"
    expect_exit 10 2
    nothing_sent
}

unattended_file_box "missing" "$work/missing.syx" "^File .*[/\\]missing\.syx not found$"
: >"$work/empty.syx"
unattended_file_box "empty" "$work/empty.syx" "^File .*[/\\]empty\.syx not used$"
