#!/usr/bin/env bash
# Message boxes raised while the panel is built appear before the main window, are dismissed
# with a key, and the program then starts normally with the built-in image. An unattended run
# that found no usable output and updated nothing ends with exit code 2.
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
